/*
 * Runs a private X server with a chosen window manager, and offers queries and actions on it by
 * talking to the server over short-lived XCB connections. start() must succeed before the rest
 * means anything: it launches the window manager on the server's display and waits until it really
 * manages windows. Each helper opens its own Connection, reads or writes EWMH and ICCCM properties
 * on the root or a window, and often polls with QTest::qWaitFor until the window manager reacts.
 * Only the bottom dock keeps a lasting connection, because its window lives only as long as that
 * connection.
 */
#include "TestDesktop.h"

#include "AppProcess.h"

#include <QStandardPaths>
#include <QTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Owns one XCB connection for the scope it lives in; the screen number named in the display string
// picks which root is used.
struct Connection
{
    explicit Connection(const QString& display)
        : c(xcb_connect(display.toLatin1().constData(), &screenNumber))
    {
    }
    ~Connection() { xcb_disconnect(c); }
    // xcb_connect hands back a connection in an error state rather than null, so callers check
    // this before sending any request.
    bool ok() const { return !xcb_connection_has_error(c); }
    xcb_window_t root() const
    {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        // Steps the screen iterator forward to the display's screen number; with screen 0 the
        // first root is used.
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        return it.data->root;
    }
    xcb_atom_t atom(const char* name) const
    {
        // only_if_exists is 1, so an atom no client has interned yet comes back as XCB_ATOM_NONE
        // instead of being created; callers treat that as the property being absent.
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(strlen(name)), name), nullptr), &free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    // The 32-bit values of a CARDINAL property; empty when it is not there.
    std::vector<uint32_t> cardinals(xcb_window_t window, const char* name) const
    {
        return values(window, name, XCB_ATOM_CARDINAL);
    }
    std::vector<uint32_t> values(xcb_window_t window, const char* name, xcb_atom_t type) const
    {
        const xcb_atom_t property = atom(name);
        if (property == XCB_ATOM_NONE)
            return {};
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 64), nullptr), &free);
        if (!reply || reply->format != 32)
            return {};
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        // The value length is in bytes, so dividing it by 4 gives the number of 32-bit values.
        return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }
    bool hasProperty(xcb_window_t window, const char* name) const
    {
        const xcb_atom_t property = atom(name);
        if (property == XCB_ATOM_NONE)
            return false;
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_ANY, 0, 1), nullptr),
            &free);
        return reply && reply->type != XCB_ATOM_NONE;
    }

    // Declared before c, so it is set to 0 before xcb_connect writes the display's screen number
    // into it.
    int screenNumber = 0;
    xcb_connection_t* c;
};

} // namespace

bool TestDesktop::windowManagerInstalled()
{
    // Looks only for an openbox executable on PATH; the tests' own window manager is not checked.
    return !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
}

TestDesktop::WindowManager TestDesktop::WindowManager::openbox()
{
    // tells is false: openbox's standard output is discarded in start().
    return WindowManager{QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}, false};
}

TestDesktop::WindowManager TestDesktop::WindowManager::frameAnswering(const QStringList& arguments)
{
    // The path is fixed at build time by GLOSSAMER_FRAME_ANSWER_WM_PATH; tells is true, so its
    // standard output is kept for frameQuestions().
    return WindowManager{QStringLiteral(GLOSSAMER_FRAME_ANSWER_WM_PATH), arguments, true};
}

TestDesktop::TestDesktop(const QSize& screen, const WindowManager& manager)
    : m_size(screen)
    , m_server({"-screen", "0", QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())})
    , m_manager(manager)
{
    // The window manager's error output goes straight to the test's own stderr.
    m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

TestDesktop::~TestDesktop()
{
    // DISPLAY is restored first. Closing the dock's connection then takes its window away, and the
    // window manager is stopped. m_server is destroyed after this body, so Xvfb stops last.
    leave();
    if (m_dock)
        xcb_disconnect(m_dock);
    if (m_windowManager.state() != QProcess::NotRunning) {
        // terminate asks the window manager to end; after 10 s it is killed and given 5 more
        // seconds.
        m_windowManager.terminate();
        if (!m_windowManager.waitForFinished(10000)) {
            m_windowManager.kill();
            m_windowManager.waitForFinished(5000);
        }
    }
}

bool TestDesktop::start()
{
    if (!m_server.isRunning()) {
        m_error = m_server.errorText();
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", m_server.display());
    m_windowManager.setProcessEnvironment(env);
    // Openbox's standard output says nothing a test needs; our own tells the questions.
    if (!m_manager.tells)
        m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.start(m_manager.program, m_manager.arguments);
    if (!m_windowManager.waitForStarted(10000)) {
        m_error = QStringLiteral("%1 could not be started").arg(m_manager.program);
        return false;
    }
    // A managing window manager names its check window on the root, and says what area
    // it leaves to windows.
    Connection x(m_server.display());
    if (!x.ok()) {
        m_error = QStringLiteral("cannot connect to the test's X server");
        return false;
    }
    // Polls for up to 30 s until the window manager is running, has set _NET_SUPPORTING_WM_CHECK
    // on the root and has published a work area. If it exits, the poll fails only after the full
    // 30 s.
    const bool annexed = QTest::qWaitFor([&] {
        return m_windowManager.state() == QProcess::Running && x.hasProperty(x.root(), "_NET_SUPPORTING_WM_CHECK")
               && !x.cardinals(x.root(), "_NET_WORKAREA").empty();
    }, 30000);
    // It says so before its start-up is over; until then a window asking to be shown
    // stays unshown for good (and a dock's strip is not counted). A probe window asks
    // again now and then until the window manager takes it.
    const xcb_window_t probe = xcb_generate_id(x.c);
    // A 1x1 input-output window at the root's origin with no attributes; it serves only the check
    // below and is destroyed whatever the outcome.
    xcb_create_window(x.c, XCB_COPY_FROM_PARENT, probe, x.root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    int looks = 0;
    // The && skips this wait entirely when the first one failed.
    const bool managing = annexed && QTest::qWaitFor([&] {
        // Map requests go out on the first poll and every 20th after it (polls 0, 20, 40), so a
        // request the window manager dropped early is repeated without flooding it.
        if (looks++ % 20 == 0) {
            xcb_map_window(x.c, probe);
            xcb_flush(x.c);
        }
        // The probe counts as managed once it appears in _NET_CLIENT_LIST on the root.
        const std::vector<uint32_t> managed = x.values(x.root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
        return std::find(managed.begin(), managed.end(), probe) != managed.end();
    }, 30000);
    // The probe is destroyed on success and failure alike, so it does not stay behind as a managed
    // window.
    xcb_destroy_window(x.c, probe);
    xcb_flush(x.c);
    if (!managing)
        m_error = QStringLiteral("%1 did not take over the screen").arg(m_manager.program);
    return managing;
}

void TestDesktop::enter()
{
    if (m_entered)
        return;
    // The m_entered guard keeps a second enter() from overwriting the saved DISPLAY with the test
    // display.
    m_oldDisplay = qgetenv("DISPLAY");
    qputenv("DISPLAY", m_server.display().toLatin1());
    m_entered = true;
}

void TestDesktop::leave()
{
    if (!m_entered)
        return;
    // A DISPLAY that was unset before enter() comes back set to an empty value, because qgetenv
    // returned an empty array.
    qputenv("DISPLAY", m_oldDisplay);
    m_entered = false;
}

QRect TestDesktop::workArea() const
{
    Connection x(m_server.display());
    // With no connection or fewer than four cardinals, the whole screen is returned; otherwise
    // only the first four values (x, y, width, height) are used.
    const std::vector<uint32_t> area = x.ok() ? x.cardinals(x.root(), "_NET_WORKAREA") : std::vector<uint32_t>();
    if (area.size() < 4)
        return QRect(QPoint(0, 0), m_size);
    return QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
}

QRect TestDesktop::frameGeometry(const QString& windowId) const
{
    // The client rectangle comes from AppProcess. The id is read as a decimal window number, and
    // an id that does not parse becomes 0.
    const QRect client = AppProcess::windowGeometry(windowId);
    Connection x(m_server.display());
    const std::vector<uint32_t> extents =
        x.ok() ? x.cardinals(windowId.toUInt(), "_NET_FRAME_EXTENTS") : std::vector<uint32_t>();
    // Without four extents the window is taken as unframed. Otherwise the rectangle grows on each
    // side: extents 1,1,20,1 on a 100x50 client at 10,30 give 102x71 at 9,10.
    if (extents.size() < 4)
        return client;
    // left, right, top, bottom
    return client.adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
}

QImage TestDesktop::grab() const
{
    Connection x(m_server.display());
    if (!x.ok())
        return {};
    // Requests the whole root in Z-pixmap format with every plane (~0u); the size comes from the
    // stored screen size, not from the server.
    std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> reply(
        xcb_get_image_reply(x.c,
                            xcb_get_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, x.root(), 0, 0, uint16_t(m_size.width()),
                                          uint16_t(m_size.height()), ~0u),
                            nullptr),
        &free);
    // Only depth 24 is accepted, matching the 24-bit screen the constructor asks for; the pixels
    // are read as 32-bit RGB.
    if (!reply || reply->depth != 24)
        return {};
    const uchar* data = xcb_get_image_data(reply.get());
    // The stride is taken from the returned data length rather than assumed: a 640x480 reply of
    // 1228800 bytes gives 2560 bytes per row.
    const int stride = xcb_get_image_data_length(reply.get()) / m_size.height();
    QImage image(data, m_size.width(), m_size.height(), stride, QImage::Format_RGB32);
    // The QImage only wraps the reply's buffer, which is freed when reply goes out of scope;
    // copy() is what makes the returned image own its pixels.
    return image.copy();
}

bool TestDesktop::maximise(const QString& windowId)
{
    Connection x(m_server.display());
    if (!x.ok())
        return false;
    const xcb_atom_t vertical = x.atom("_NET_WM_STATE_MAXIMIZED_VERT");
    const xcb_atom_t horizontal = x.atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    xcb_client_message_event_t event;
    memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = windowId.toUInt();
    event.type = x.atom("_NET_WM_STATE");
    // Add both states; the request comes from an application.
    event.data.data32[0] = 1;
    event.data.data32[1] = vertical;
    event.data.data32[2] = horizontal;
    event.data.data32[3] = 1;
    // Sent to the root with the substructure masks, where window managers listen for client
    // messages; propagate is 0.
    xcb_send_event(x.c, 0, x.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(x.c);
    // Succeeds once both maximised atoms appear in the window's _NET_WM_STATE, polling for up to
    // 30 s.
    return QTest::qWaitFor([&] {
        const std::vector<uint32_t> states = x.values(windowId.toUInt(), "_NET_WM_STATE", XCB_ATOM_ATOM);
        return std::count(states.begin(), states.end(), vertical) && std::count(states.begin(), states.end(), horizontal);
    }, 30000);
}

bool TestDesktop::setBottomDock(int height)
{
    // Any earlier dock goes first, since closing its connection destroys its window; calling again
    // with a new height replaces the dock rather than adding a second one.
    if (m_dock) {
        xcb_disconnect(m_dock);
        m_dock = nullptr;
    }
    Connection x(m_server.display());
    if (!x.ok())
        return false;
    // A height of zero or less adds no dock and only waits for the full-screen work area.
    if (height > 0) {
        // The dock gets a connection of its own, kept in m_dock, because windows vanish with the
        // connection that made them; x is used only for atoms and closes on return. A null screen
        // pointer means the first root is used.
        m_dock = xcb_connect(m_server.display().toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(m_dock))
            return false;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_dock)).data;
        const xcb_window_t dock = xcb_generate_id(m_dock);
        const uint32_t grey = 0x606060;
        // Placed flush with the bottom edge, full width, with a grey background: on a 640x480
        // screen a dock 30 high sits at y 450.
        xcb_create_window(m_dock, XCB_COPY_FROM_PARENT, dock, screen->root, 0, int16_t(m_size.height() - height),
                          uint16_t(m_size.width()), uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, &grey);
        const xcb_atom_t type = x.atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(m_dock, XCB_PROP_MODE_REPLACE, dock, x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                            &type);
        // left, right, top, bottom, then the start and end of each strip along its edge.
        const uint32_t strut[12] = {0, 0, 0, uint32_t(height), 0, 0, 0, 0, 0, 0, 0, uint32_t(m_size.width() - 1)};
        // With height 30 on a 640-wide screen, the bottom strip is 30 high and runs from x 0 to
        // 639.
        xcb_change_property(m_dock, XCB_PROP_MODE_REPLACE, dock, x.atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL,
                            32, 12, strut);
        // _NET_WM_STRUT takes only the first four values of the same array.
        xcb_change_property(m_dock, XCB_PROP_MODE_REPLACE, dock, x.atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4,
                            strut);
        // Where the dock itself goes is its own choice (the user's position and size),
        // not the window manager's.
        uint32_t hints[18] = {1 | 2, 0, uint32_t(m_size.height() - height), uint32_t(m_size.width()), uint32_t(height)};
        // WM_SIZE_HINTS is 18 values long; x, y, width and height follow the flags in the older
        // fields.
        xcb_change_property(m_dock, XCB_PROP_MODE_REPLACE, dock, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                            18, hints);
        xcb_map_window(m_dock, dock);
        xcb_flush(m_dock);
    }
    // The expected work area is the screen less the bottom strip (640x480 with a dock of 30 gives
    // 0,0 640x450); qMax makes 0 or a negative height mean the full screen.
    const QRect expected(0, 0, m_size.width(), m_size.height() - qMax(0, height));
    // workArea() opens a fresh connection on every poll.
    return QTest::qWaitFor([&] { return workArea() == expected; }, 30000);
}

bool TestDesktop::setWorkArea(const QRect& area)
{
    Connection x(m_server.display());
    if (!x.ok())
        return false;
    const uint32_t values[4] = {uint32_t(area.x()), uint32_t(area.y()), uint32_t(area.width()),
                                uint32_t(area.height())};
    xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, x.root(), x.atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 32, 4,
                        values);
    xcb_flush(x.c);
    // Succeeds as soon as the property reads back with four values; the values themselves are not
    // compared with area.
    return QTest::qWaitFor([&] { return x.cardinals(x.root(), "_NET_WORKAREA").size() == 4; }, 30000);
}

QSize TestDesktop::minimumSize(const QString& windowId) const
{
    Connection x(m_server.display());
    const std::vector<uint32_t> hints =
        x.ok() ? x.values(windowId.toUInt(), "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS) : std::vector<uint32_t>();
    // flags, four unused, then the least width and height when the flags say so.
    const uint32_t leastGiven = 1 << 4;
    // Needs at least seven values and bit 1<<4 in the flags: flags 0x10 with 300 and 200 at
    // indexes 5 and 6 give 300x200.
    if (hints.size() < 7 || !(hints[0] & leastGiven))
        return {};
    return QSize(int(hints[5]), int(hints[6]));
}

bool TestDesktop::isMinimised(const QString& windowId) const
{
    Connection x(m_server.display());
    if (!x.ok())
        return false;
    // The state, then the icon window.
    const std::vector<uint32_t> state = x.values(windowId.toUInt(), "WM_STATE", x.atom("WM_STATE"));
    const uint32_t iconic = 3;
    return !state.empty() && state[0] == iconic;
}

QStringList TestDesktop::frameQuestions()
{
    if (m_manager.tells) {
        // A zero wait pulls in only the output already available. Only whole lines are read, so a
        // partial last line stays buffered until a later call.
        m_windowManager.waitForReadyRead(0);
        while (m_windowManager.canReadLine()) {
            const QStringList words = QString::fromLatin1(m_windowManager.readLine()).split(' ', Qt::SkipEmptyParts);
            // Only two-word lines beginning with "asked" count, and the second word, trimmed of
            // its newline, is recorded. m_questions is never cleared, so each call returns every
            // question seen so far.
            if (words.size() == 2 && words.at(0) == QLatin1String("asked"))
                m_questions << words.at(1).trimmed();
        }
    }
    return m_questions;
}
