/*
 * Maps hot-key types to system-wide key combinations held by a HotkeyGrabber obtained from the
 * Platform, and turns the grabber's presses back into hotkeyTrigger signals. registerHotkey
 * converts a key name and modifier flags into a key code and modifier mask and gives each attempt
 * a fresh id. It records the result in three maps: type to grab id, grab id to type, and type to
 * an info map. unregisterHotkey and the destructor undo those entries and release the grab, while
 * handleHotkeyPressed finds the type through the id map. A failed registration tries to take the
 * type's earlier combination again under its earlier id.
 */
#include "platform/GlobalHotkeys.h"

#include "platform/HotkeyGrabber.h"
#include "platform/Platform.h"

#include <utility>

namespace {
// Key names in the order of comparison, with their virtual key codes.
const std::pair<const char*, int> kKeyTable[] = {
    { "a", 0 }, { "s", 1 }, { "d", 2 }, { "f", 3 }, { "h", 4 }, { "g", 5 }, { "z", 6 },
    { "x", 7 }, { "c", 8 }, { "v", 9 }, { "b", 11 }, { "q", 12 }, { "w", 13 }, { "e", 14 },
    { "r", 15 }, { "y", 16 }, { "t", 17 }, { "1", 18 }, { "2", 19 }, { "3", 20 }, { "4", 21 },
    { "6", 22 }, { "5", 23 }, { "equal", 24 }, { "9", 25 }, { "7", 26 }, { "minus", 27 },
    { "8", 28 }, { "0", 29 }, { "rightbracket", 30 }, { "o", 31 }, { "u", 32 },
    { "leftbracket", 33 }, { "i", 34 }, { "p", 35 }, { "l", 37 }, { "j", 38 }, { "quote", 39 },
    { "k", 40 }, { "semicolon", 41 }, { "backslash", 42 }, { "comma", 43 }, { "slash", 44 },
    { "n", 45 }, { "m", 46 }, { "period", 47 }, { "grave", 50 }, { "keypaddecimal", 65 },
    { "keypadmultiply", 67 }, { "keypadplus", 69 }, { "keypadclear", 71 },
    { "keypaddivide", 75 }, { "keypadenter", 76 }, { "keypadminus", 78 },
    { "keypadequals", 81 }, { "keypad0", 82 }, { "keypad1", 83 }, { "keypad2", 84 },
    { "keypad3", 85 }, { "keypad4", 86 }, { "keypad5", 87 }, { "keypad6", 88 },
    { "keypad7", 89 }, { "keypad8", 91 }, { "keypad9", 92 }, { "f18", 79 }, { "f19", 80 },
    { "f20", 90 }, { "f5", 96 }, { "f6", 97 }, { "f7", 98 }, { "f3", 99 }, { "f8", 100 },
    { "f9", 101 }, { "f11", 103 }, { "f13", 105 }, { "f16", 106 }, { "f14", 107 },
    { "f10", 109 }, { "f12", 111 }, { "f15", 113 }, { "f4", 118 }, { "f2", 120 },
    { "f1", 122 }, { "space", 49 }, { "return", 36 }, { "tab", 48 },
};
// Adding or removing an entry breaks the build until this count is updated.
static_assert(sizeof(kKeyTable) / sizeof(kKeyTable[0]) == 87, "87 key names");

// Points at the last-constructed object; handleHotkeyPressed drops presses while it is null.
GlobalHotkeys* g_hotkeysInstance = nullptr;
}

GlobalHotkeys::GlobalHotkeys()
    : QObject(nullptr)
{
    // Lets HotkeyType travel as a signal argument through queued connections.
    qRegisterMetaType<GlobalHotkeys::HotkeyType>();
    g_hotkeysInstance = this;
    m_grabber = Platform::instance()->createHotkeyGrabber();
    // Without a grabber no press is ever reported and every registration fails.
    if (m_grabber) {
        connect(m_grabber.get(), &HotkeyGrabber::pressed, this,
                [this](int id) { handleHotkeyPressed(Signature, id); });
    }
}

GlobalHotkeys::~GlobalHotkeys()
{
    if (g_hotkeysInstance == this)
        g_hotkeysInstance = nullptr;
    // The combinations would otherwise stay taken for the rest of the session.
    const QList<int> types = m_typeToRef.keys();
    // Loops over a copy of the keys because unregisterHotkey removes entries from m_typeToRef.
    for (int type : types)
        unregisterHotkey(type);
    m_grabber.reset();
}

bool GlobalHotkeys::registerHotkey(int type, QString keyName, bool ctrl, bool shift, bool cmd, bool alt)
{
    // Copied before unregistering, which erases the type's info, so the old combination can be
    // grabbed again on failure.
    const QVariantMap previous = m_typeToInfo.value(type);
    if (m_typeToRef.contains(type))
        unregisterHotkey(type);
    const int keyCode = keyCodeForName(keyName);
    // Each attempt takes a new id, failed ones too, so ids are never reused.
    const int id = ++m_lastId;
    const QVariantMap info { { "key", keyCode }, { "cmd", cmd }, { "ctrl", ctrl },
                             { "shift", shift }, { "alt", alt }, { "id", id } };

    // The desktop lets a program grab its own combination twice, but one press can
    // only do one thing: the other type's combination counts as taken.
    bool ownTaken = false;
    // The type's own entry is already gone here, so only other types are compared: if type 1 holds
    // ctrl+shift "c" (key 8, mask 3), the same request for type 0 gives StatusTaken without asking
    // the grabber.
    for (auto it = m_typeToInfo.cbegin(); it != m_typeToInfo.cend(); ++it) {
        ownTaken = ownTaken
            || (it.value().value("key").toInt() == keyCode && modifiersOf(it.value()) == modifiersOf(info));
    }
    if (ownTaken)
        m_lastStatus = HotkeyGrabber::StatusTaken;
    else
        m_lastStatus = m_grabber ? m_grabber->grab(id, keyCode, modifiersOf(info)) : HotkeyGrabber::StatusFailed;
    // Any nonzero status is a failure, and the new info is not stored.
    if (m_lastStatus != 0) {
        qCInfo(lcPlatform, "全局快捷键 注册失败？？~~!!!!： %d", m_lastStatus);
        // The earlier key comes back under its own id, so that what the user sees
        // as the key in force really is. Another client may have taken it in the
        // meantime: then the type has none.
        if (!previous.isEmpty() && m_grabber) {
            const int previousId = previous.value("id").toInt();
            // If this grab fails, the type stays unregistered and registeredInfo returns an empty
            // map.
            if (m_grabber->grab(previousId, previous.value("key").toInt(), modifiersOf(previous)) == 0) {
                m_typeToInfo.insert(type, previous);
                m_typeToRef.insert(type, previousId);
                m_idToType.insert(previousId, type);
            }
        }
        return false;
    }
    qCInfo(lcPlatform, "全局快捷键 注册成功! keyCode:%d，ctrl:%d, shift:%d, cmd:%d, alt:%d", keyCode,
           ctrl ? 1 : 0, shift ? 1 : 0, cmd ? 1 : 0, alt ? 1 : 0);
    m_typeToInfo.insert(type, info);
    m_typeToRef.insert(type, id);
    m_idToType.insert(id, type);
    return true;
}

// With cmd and alt set, the mask is Super|Alt = 0x4|0x8 = 12; a missing key reads as false.
int GlobalHotkeys::modifiersOf(const QVariantMap& info)
{
    int modifiers = 0;
    if (info.value("cmd").toBool())
        modifiers |= HotkeyGrabber::Super;
    if (info.value("shift").toBool())
        modifiers |= HotkeyGrabber::Shift;
    if (info.value("ctrl").toBool())
        modifiers |= HotkeyGrabber::Control;
    if (info.value("alt").toBool())
        modifiers |= HotkeyGrabber::Alt;
    return modifiers;
}

void GlobalHotkeys::unregisterHotkey(int type)
{
    // An unknown type changes nothing; the id mapping is removed through the id stored in the info
    // map.
    if (m_typeToRef.contains(type) && m_grabber)
        m_grabber->release(m_typeToRef.value(type));
    if (m_typeToInfo.contains(type)) {
        m_idToType.remove(m_typeToInfo.value(type).value("id").toInt());
        m_typeToInfo.remove(type);
    }
    m_typeToRef.remove(type);
}

int GlobalHotkeys::keyCodeForName(QString name)
{
    // Matching is case-insensitive and the first match wins: "Keypad5" becomes "keypad5" and gives
    // 87.
    const QString lower = name.toLower();
    qCDebug(lcPlatform) << "exkeyCode:" << name << lower;
    for (const auto& entry : kKeyTable) {
        if (lower == QLatin1String(entry.first))
            return entry.second;
    }
    // An unknown name such as "home" gives the code of "1", so it registers as that key.
    return DefaultKeyCode;
}

QVariantMap GlobalHotkeys::registeredInfo(int type) const
{
    return m_typeToInfo.value(type);
}

int GlobalHotkeys::lastStatus() const
{
    return m_lastStatus;
}

void GlobalHotkeys::handleHotkeyPressed(quint32 signature, int id)
{
    // Presses from the grabber always carry Signature, so this check only rejects other callers.
    if (!g_hotkeysInstance) {
        qCInfo(lcPlatform) << "GlobalHotKeyHandler~hotkeysInstance NULL";
        return;
    }
    if (signature != Signature) {
        qCInfo(lcPlatform) << "GlobalHotKeyHandler~signature-error";
        return;
    }
    // An id that is no longer mapped, such as one released or replaced, is ignored.
    if (!m_idToType.contains(id)) {
        qCInfo(lcPlatform, "GlobalHotKeyHandler~not contains key,id:%d", id);
        return;
    }
    const int type = m_idToType.value(id);
    qCInfo(lcPlatform, "GlobalHotKeyHandler~hotkeyTrigger,id:%d,type:%d", id, type);
    emit hotkeyTrigger(static_cast<HotkeyType>(type));
}
