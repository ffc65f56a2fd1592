/*
 * Turns a portable key code plus modifier flags into passive X key grabs on the root window, and
 * reports matching presses as pressed(id). grab maps the code to a keysym through a fixed table,
 * finds every keycode producing it, and grabs each under four lock-key variants; m_grabs keeps per
 * id exactly what was grabbed, for release and the destructor. nativeEventFilter, installed in the
 * constructor, reads raw xcb key events, drops auto-repeat using m_held and m_releaseTime, and
 * consumes the first press whose modifiers match a grab.
 */
#include "platform/x11/X11HotkeyGrabber.h"

#include "platform/Platform.h"

#include <QCoreApplication>
#include <QX11Info>

#include <cstdlib>
#include <utility>

// After the Qt headers: X11 macros clash with Qt names.
#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {
// The modifiers grab can request; lock bits are masked off in nativeEventFilter, so Control with
// NumLock on (state Control|Mod2) still compares equal to a plain Control grab.
constexpr quint16 RelevantMask = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1
    | XCB_MOD_MASK_4;
// Compared with a failed grab's error_code to tell a key already grabbed by another client
// (StatusTaken) from other failures.
constexpr quint8 BadAccess = 10;

const std::pair<int, quint32> kKeysyms[] = {
    { 0, XK_a }, { 1, XK_s }, { 2, XK_d }, { 3, XK_f }, { 4, XK_h }, { 5, XK_g }, { 6, XK_z },
    { 7, XK_x }, { 8, XK_c }, { 9, XK_v }, { 11, XK_b }, { 12, XK_q }, { 13, XK_w },
    { 14, XK_e }, { 15, XK_r }, { 16, XK_y }, { 17, XK_t }, { 18, XK_1 }, { 19, XK_2 },
    { 20, XK_3 }, { 21, XK_4 }, { 22, XK_6 }, { 23, XK_5 }, { 24, XK_equal }, { 25, XK_9 },
    { 26, XK_7 }, { 27, XK_minus }, { 28, XK_8 }, { 29, XK_0 }, { 30, XK_bracketright },
    { 31, XK_o }, { 32, XK_u }, { 33, XK_bracketleft }, { 34, XK_i }, { 35, XK_p },
    { 37, XK_l }, { 38, XK_j }, { 39, XK_apostrophe }, { 40, XK_k }, { 41, XK_semicolon },
    { 42, XK_backslash }, { 43, XK_comma }, { 44, XK_slash }, { 45, XK_n }, { 46, XK_m },
    { 47, XK_period }, { 50, XK_grave }, { 65, XK_KP_Decimal }, { 67, XK_KP_Multiply },
    { 69, XK_KP_Add }, { 71, XK_Clear }, { 75, XK_KP_Divide }, { 76, XK_KP_Enter },
    { 78, XK_KP_Subtract }, { 81, XK_KP_Equal }, { 82, XK_KP_0 }, { 83, XK_KP_1 },
    { 84, XK_KP_2 }, { 85, XK_KP_3 }, { 86, XK_KP_4 }, { 87, XK_KP_5 }, { 88, XK_KP_6 },
    { 89, XK_KP_7 }, { 91, XK_KP_8 }, { 92, XK_KP_9 }, { 79, XK_F18 }, { 80, XK_F19 },
    { 90, XK_F20 }, { 96, XK_F5 }, { 97, XK_F6 }, { 98, XK_F7 }, { 99, XK_F3 }, { 100, XK_F8 },
    { 101, XK_F9 }, { 103, XK_F11 }, { 105, XK_F13 }, { 106, XK_F16 }, { 107, XK_F14 },
    { 109, XK_F10 }, { 111, XK_F12 }, { 113, XK_F15 }, { 118, XK_F4 }, { 120, XK_F2 },
    { 122, XK_F1 }, { 49, XK_space }, { 36, XK_Return }, { 48, XK_Tab },
};
}

X11HotkeyGrabber::X11HotkeyGrabber(QObject* parent)
    : HotkeyGrabber(parent)
{
    // Needs a QCoreApplication to exist already; from here on every native event passes through
    // nativeEventFilter.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotkeyGrabber::~X11HotkeyGrabber()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    // The ids are copied first because release removes entries from m_grabs during the loop.
    const QList<int> ids = m_grabs.keys();
    for (int id : ids)
        release(id);
}

quint32 X11HotkeyGrabber::keysymForKeyCode(int keyCode)
{
    for (const auto& entry : kKeysyms) {
        if (entry.first == keyCode)
            return entry.second;
    }
    return 0;
}

std::array<quint16, 4> X11HotkeyGrabber::Grab::lockVariants() const
{
    // Example: with NumLock on Mod2 (16) the variants are 0, 16, 2 and 18, each ORed onto the
    // requested modifiers, so one hot key works with NumLock and CapsLock in any on/off state.
    return { 0, numLock, XCB_MOD_MASK_LOCK, static_cast<quint16>(numLock | XCB_MOD_MASK_LOCK) };
}

quint16 X11HotkeyGrabber::numLockMask() const
{
    xcb_connection_t* connection = QX11Info::connection();
    // Mod2 is the fallback when the key symbols, the NumLock keycode or the modifier map cannot be
    // had.
    quint16 mask = XCB_MOD_MASK_2;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t* numLock = symbols ? xcb_key_symbols_get_keycode(symbols, XK_Num_Lock) : nullptr;
    xcb_get_modifier_mapping_reply_t* mapping = xcb_get_modifier_mapping_reply(
        connection, xcb_get_modifier_mapping(connection), nullptr);
    if (numLock && mapping) {
        const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(mapping);
        const int perModifier = mapping->keycodes_per_modifier;
        // The map holds keycodes_per_modifier slots for each of the eight modifiers in order; a
        // modifier whose slots list a NumLock keycode gives the mask 1 << modifier, the last such
        // modifier winning.
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int i = 0; i < perModifier; ++i) {
                const xcb_keycode_t keycode = keycodes[modifier * perModifier + i];
                // Zero slots are unused and skipped; the NumLock keycode list ends at
                // XCB_NO_SYMBOL.
                for (const xcb_keycode_t* k = numLock; keycode && *k != XCB_NO_SYMBOL; ++k) {
                    if (*k == keycode)
                        mask = static_cast<quint16>(1 << modifier);
                }
            }
        }
    }
    std::free(mapping);
    std::free(numLock);
    if (symbols)
        xcb_key_symbols_free(symbols);
    return mask;
}

int X11HotkeyGrabber::grab(int id, int keyCode, int modifiers)
{
    // An earlier grab under the same id is undone first, so it is gone even when this call fails.
    release(id);
    if (!QX11Info::isPlatformX11())
        return StatusFailed;
    xcb_connection_t* connection = QX11Info::connection();
    const quint32 keysym = keysymForKeyCode(keyCode);
    Grab grab;
    if (modifiers & Control)
        grab.modifiers |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Shift)
        grab.modifiers |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Super)
        grab.modifiers |= XCB_MOD_MASK_4;
    if (modifiers & Alt)
        grab.modifiers |= XCB_MOD_MASK_1;
    // A keysym may sit on several keycodes; each is grabbed once, duplicates being dropped.
    if (keysym) {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
        if (xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(symbols, keysym)) {
            for (const xcb_keycode_t* k = keycodes; *k != XCB_NO_SYMBOL; ++k) {
                if (!grab.keycodes.contains(*k))
                    grab.keycodes << *k;
            }
            std::free(keycodes);
        }
        xcb_key_symbols_free(symbols);
    }
    // Reached when the code is not in the table or no key of the current layout produces its
    // keysym.
    if (grab.keycodes.isEmpty()) {
        qCInfo(lcPlatform) << "X11HotkeyGrabber: no key for code" << keyCode;
        return StatusNoKey;
    }

    grab.numLock = numLockMask();
    const xcb_window_t root = QX11Info::appRootWindow();
    // All requests are sent before any is checked, so the errors come back in one round trip; two
    // keycodes give eight requests.
    QVector<xcb_void_cookie_t> cookies;
    for (quint8 keycode : qAsConst(grab.keycodes)) {
        for (quint16 variant : grab.lockVariants()) {
            cookies << xcb_grab_key_checked(connection, 1, root, grab.modifiers | variant, keycode,
                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        }
    }
    int status = 0;
    for (const xcb_void_cookie_t& cookie : qAsConst(cookies)) {
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            // The first error decides the status; later ones are only freed.
            if (status == 0)
                status = error->error_code == BadAccess ? StatusTaken : StatusFailed;
            std::free(error);
        }
    }
    if (status != 0) {
        // Only our own grabs are released; another client's stay as they are.
        ungrabAll(grab);
        return status;
    }
    m_grabs.insert(id, grab);
    return 0;
}

void X11HotkeyGrabber::release(int id)
{
    if (!m_grabs.contains(id))
        return;
    ungrabAll(m_grabs.take(id));
}

void X11HotkeyGrabber::ungrabAll(const Grab& grab)
{
    if (!QX11Info::isPlatformX11())
        return;
    xcb_connection_t* connection = QX11Info::connection();
    const xcb_window_t root = QX11Info::appRootWindow();
    // Goes through the stored numLock via lockVariants, so it removes the same requests grab made.
    for (quint8 keycode : grab.keycodes) {
        for (quint16 variant : grab.lockVariants())
            xcb_ungrab_key(connection, keycode, root, grab.modifiers | variant);
    }
    // Ungrab requests are unchecked and would otherwise wait in the output buffer.
    xcb_flush(connection);
}

bool X11HotkeyGrabber::nativeEventFilter(const QByteArray& eventType, void* message, long* result)
{
    Q_UNUSED(result)
    if (eventType != "xcb_generic_event_t" || m_grabs.isEmpty())
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit of response_type marks events sent by another client; clearing it lets those be
    // classified too.
    const quint8 type = event->response_type & 0x7f;
    // Releases are never consumed; the release time lets a following press with the same timestamp
    // be recognised as auto-repeat.
    if (type == XCB_KEY_RELEASE) {
        auto* key = reinterpret_cast<xcb_key_release_event_t*>(event);
        m_held.remove(key->detail);
        m_releaseTime.insert(key->detail, key->time);
        return false;
    }
    if (type != XCB_KEY_PRESS)
        return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    // Passive grabs on the root report the root as event window; presses for other windows are
    // left to Qt.
    if (key->event != QX11Info::appRootWindow())
        return false;
    // Auto-repeat: a press while held, or a release and press at the same time.
    const bool repeat = m_held.contains(key->detail)
        || (m_releaseTime.contains(key->detail) && m_releaseTime.value(key->detail) == key->time);
    // Inserted before the repeat check returns, so every later press of this key counts as repeat
    // until its release.
    m_held.insert(key->detail);
    if (repeat)
        return false;
    const quint16 state = key->state & RelevantMask;
    // Modifiers must match exactly: Control+Shift+key does not fire a Control+key grab. The first
    // matching id in key order wins and the press is consumed.
    for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it) {
        if (it.value().modifiers == state && it.value().keycodes.contains(key->detail)) {
            emit pressed(it.key());
            return true;
        }
    }
    return false;
}
