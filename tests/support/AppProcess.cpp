/*
 * Runs the application's executable with a home directory of its own. HOME and the XDG config,
 * data and cache folders all point into a QTemporaryDir, and a random instance key keeps its
 * single-instance channel apart from other runs. start launches the main process with this
 * environment plus any extra variables set beforehand. runSecond runs a short second process of
 * the same profile and reports how it ended, and stop ends the main one. The static helpers each
 * open their own xcb connection to find a window's screen place, ask it to close, or check that it
 * is mapped. waitForWindow finds window ids through xdotool.
 */
#include "AppProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QUuid>

#include <xcb/xcb.h>

#include <cstring>

AppProcess::AppProcess()
    : m_instanceKey(QUuid::createUuid().toString(QUuid::Id128).left(12))
{
    // The application's output and errors go straight to the test's own.
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
}

AppProcess::~AppProcess()
{
    // The destructor body runs before the members are destroyed, so the process is ended before
    // its temporary home is deleted.
    stop();
}

QString AppProcess::settingsPath() const
{
    return m_home.path() + "/config/Glossamer/UserDefaults.ini";
}

QProcessEnvironment AppProcess::environment() const
{
    // Starting from the test's own environment carries over variables such as DISPLAY; the
    // profile's variables then override them.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_home.path());
    env.insert("XDG_CONFIG_HOME", m_home.path() + "/config");
    env.insert("XDG_DATA_HOME", m_home.path() + "/data");
    env.insert("XDG_CACHE_HOME", m_home.path() + "/cache");
    env.insert("GLOSSAMER_INSTANCE_KEY", m_instanceKey);
    // Extra values are inserted last, so they override the profile's own, even HOME if it is
    // named.
    for (const QString& name : m_extra.keys())
        env.insert(name, m_extra.value(name));
    return env;
}

void AppProcess::start(const QStringList& arguments, const QString& program)
{
    m_process.setProcessEnvironment(environment());
    m_process.start(program.isEmpty() ? QStringLiteral(GLOSSAMER_APP_PATH) : program, arguments);
    // A start that fails shows up later as a process in the NotRunning state.
    m_process.waitForStarted();
}

int AppProcess::runSecond(const QStringList& arguments, int timeoutMs)
{
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.setProcessEnvironment(environment());
    second.start(QStringLiteral(GLOSSAMER_APP_PATH), arguments);
    // Keep our own event loop turning: the test process may be the one receiving.
    QElapsedTimer timer;
    timer.start();
    // Events are handled in 20 ms slices between 10 ms waits for the exit, up to timeoutMs.
    while (second.state() != QProcess::NotRunning && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        second.waitForFinished(10);
    }
    if (second.state() != QProcess::NotRunning) {
        second.kill();
        second.waitForFinished();
        // -999 means it was still running at the deadline and was killed; -998 means it crashed.
        // Real exit codes are never negative, so these cannot clash with them.
        return -999;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -998;
}

void AppProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // terminate asks the process to end and gives it 5 s before it is killed.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QString AppProcess::waitForWindow(const QString& namePattern, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs && m_process.state() != QProcess::NotRunning) {
        QProcess xdotool;
        // --all makes xdotool list only windows that match both the process id and the name
        // pattern.
        xdotool.start("xdotool", {"search", "--all", "--onlyvisible", "--pid",
                                  QString::number(m_process.processId()), "--name", namePattern});
        xdotool.waitForFinished();
        const QString out = QString::fromLocal8Bit(xdotool.readAllStandardOutput()).trimmed();
        if (!out.isEmpty())
            return out.split('\n').first();
        // The pause between looks; a process that ends meanwhile shows nothing more.
        if (m_process.waitForFinished(100))
            break;
    }
    return QString();
}

namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    // If there is no reply, the result is XCB_ATOM_NONE.
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

} // namespace

// Asked of the X server itself: under a window manager the window lies inside its
// frame, and the position must be the window's own on the screen.
QRect AppProcess::windowGeometry(const QString& windowId)
{
    // A null display name uses DISPLAY. The returned connection must be disconnected even when it
    // has an error, which is why every path reaches xcb_disconnect.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    QRect geometry;
    if (!xcb_connection_has_error(connection)) {
        // xdotool prints window ids in decimal; text that is not a number gives 0.
        const xcb_window_t window = windowId.toUInt();
        xcb_get_geometry_reply_t* size =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
        // The window's own (0, 0) is translated into root-window coordinates, which gives its
        // top-left on the screen inside any frame. If either reply is missing, the result is an
        // empty QRect.
        xcb_translate_coordinates_reply_t* origin = size ? xcb_translate_coordinates_reply(
                                                               connection,
                                                               xcb_translate_coordinates(connection, window, size->root, 0, 0),
                                                               nullptr)
                                                         : nullptr;
        if (size && origin)
            geometry = QRect(origin->dst_x, origin->dst_y, size->width, size->height);
        free(origin);
        free(size);
    }
    xcb_disconnect(connection);
    return geometry;
}

bool AppProcess::closeWindow(const QString& windowId)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    // A WM_PROTOCOLS client message carrying WM_DELETE_WINDOW: a request to close that the
    // application may handle like a user's close.
    xcb_client_message_event_t event;
    memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = windowId.toUInt();
    event.type = internAtom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = internAtom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the window itself with no event mask, so it reaches the client that created the
    // window. The checked request reports only whether the X server rejected the send, not whether
    // the window closed.
    const xcb_void_cookie_t cookie = xcb_send_event_checked(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                                                            reinterpret_cast<const char*>(&event));
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    free(error);
    xcb_disconnect(connection);
    return !error;
}

bool AppProcess::isWindowShown(const QString& windowId)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    bool shown = false;
    if (!xcb_connection_has_error(connection)) {
        xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, windowId.toUInt()), nullptr);
        // Viewable means the window and all its ancestors are mapped.
        shown = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        free(reply);
    }
    xcb_disconnect(connection);
    return shown;
}
