/*
 * Watches pointer buttons and motion of every client through the RECORD extension and reports them
 * as GlobalMouseEvents. The constructor opens a control and a data connection to Qt's display and
 * enables recording asynchronously on the data one; when its socket is readable, onReadable lets
 * the record library call recordCallback, which queues each event through handleRecorded, and
 * process then turns the queue into scroll, left down/up and drag events. While the left button is
 * held a timer syncs the control connection every FlushHeldMs. Any setup failure leaves m_control
 * null, so isActive is false and the destructor does nothing.
 */
#include "platform/x11/X11MouseMonitor.h"

#include "platform/Platform.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QStyleHints>
#include <QTimer>
#include <QWindow>
#include <QX11Info>

#include <cstdlib>
#include <utility>

// After the Qt headers: X11 macros clash with Qt names.
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <xcb/xcb.h>

namespace {
// Recorded events reach us in batches unless some client gets a reply: while the left
// button is held, a round trip on the control connection every few ms keeps the
// release's latency low.
constexpr int FlushHeldMs = 3;

// Runs inside XRecordProcessReplies with this monitor as closure; only server-originated records
// with data are queued, but every record, the others included, is handed back with
// XRecordFreeData.
void recordCallback(XPointer closure, XRecordInterceptData* data)
{
    auto* monitor = reinterpret_cast<X11MouseMonitor*>(closure);
    if (data->category == XRecordFromServer && data->data) {
        const auto* event = reinterpret_cast<const xEvent*>(data->data);
        // The top bit of the type marks sent events and is cleared; detail is the button number
        // for button events.
        monitor->handleRecorded(event->u.u.type & 0x7f, event->u.u.detail,
                                event->u.keyButtonPointer.rootX, event->u.keyButtonPointer.rootY,
                                event->u.keyButtonPointer.time);
    }
    XRecordFreeData(data);
}
}

X11MouseMonitor::X11MouseMonitor(QObject* parent)
    : GlobalMouseMonitor(parent)
{
    if (!QX11Info::isPlatformX11())
        return;
    // The display Qt runs on, which need not be $DISPLAY.
    const char* name = QX11Info::display() ? XDisplayString(QX11Info::display()) : nullptr;
    // Recorded data arrives on its own connection; the control connection issues every other
    // request, including creating and later disabling the context.
    Display* control = XOpenDisplay(name);
    Display* data = XOpenDisplay(name);
    int major = 0;
    int minor = 0;
    if (!control || !data || !XRecordQueryVersion(control, &major, &minor)) {
        qCWarning(lcPlatform) << "X11MouseMonitor: no RECORD extension; global mouse events unseen";
        if (control)
            XCloseDisplay(control);
        if (data)
            XCloseDisplay(data);
        return;
    }
    XRecordRange* range = XRecordAllocRange();
    // ButtonPress to MotionNotify spans press, release and motion; key events are not recorded.
    range->device_events.first = ButtonPress;
    range->device_events.last = MotionNotify;
    XRecordClientSpec clients = XRecordAllClients;
    const XRecordContext context = XRecordCreateContext(control, 0, &clients, 1, &range, 1);
    XFree(range);
    if (!context) {
        qCWarning(lcPlatform) << "X11MouseMonitor: cannot create a record context";
        XCloseDisplay(control);
        XCloseDisplay(data);
        return;
    }
    // The context is created on another connection, so it must reach the server before the data
    // connection enables it.
    XSync(control, False);
    if (!XRecordEnableContextAsync(data, context, recordCallback, reinterpret_cast<XPointer>(this))) {
        qCWarning(lcPlatform) << "X11MouseMonitor: cannot enable the record context";
        XRecordFreeContext(control, context);
        XCloseDisplay(control);
        XCloseDisplay(data);
        return;
    }
    // Members are set only once every step has succeeded, which is what isActive and the
    // destructor test.
    m_control = control;
    m_data = data;
    m_context = context;
    m_notifier = new QSocketNotifier(ConnectionNumber(data), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11MouseMonitor::onReadable);
    m_flushTimer = new QTimer(this);
    m_flushTimer->setTimerType(Qt::PreciseTimer);
    connect(m_flushTimer, &QTimer::timeout, this, &X11MouseMonitor::flush);
    m_flushTimer->setInterval(FlushHeldMs);
    // Handles anything already waiting in the data connection's buffer, which the socket notifier,
    // watching only the socket, would not report.
    onReadable();
}

X11MouseMonitor::~X11MouseMonitor()
{
    if (!m_control)
        return;
    // Notifier and timer go before the displays, so no slot runs on a closed connection.
    delete m_notifier;
    delete m_flushTimer;
    auto* control = static_cast<Display*>(m_control);
    auto* data = static_cast<Display*>(m_data);
    // Disabled from the control connection: from the data connection it hangs.
    XRecordDisableContext(control, m_context);
    // Waits until the server has disabled recording before the context is freed and both
    // connections closed.
    XSync(control, False);
    XRecordFreeContext(control, m_context);
    XCloseDisplay(data);
    XCloseDisplay(control);
}

bool X11MouseMonitor::isActive() const
{
    return m_control != nullptr;
}

void X11MouseMonitor::onReadable()
{
    XRecordProcessReplies(static_cast<Display*>(m_data));
    // Taken out whole before handling: the loop works on its own copy, and stops at once when
    // process reports that a receiver deleted the monitor.
    const QVector<Recorded> recorded = std::exchange(m_recorded, {});
    for (const Recorded& event : recorded) {
        if (!process(event))
            return;
    }
}

void X11MouseMonitor::flush()
{
    XSync(static_cast<Display*>(m_control), False);
    onReadable();
}

void X11MouseMonitor::handleRecorded(int type, int button, int rootX, int rootY, quint32 time)
{
    m_recorded.append({ type, button, QPoint(rootX, rootY), time });
}

bool X11MouseMonitor::process(const Recorded& recorded)
{
    const QPointer<X11MouseMonitor> alive(this);
    const int type = recorded.type;
    const int button = recorded.button;
    const QPoint pos = recorded.pos;
    const quint32 time = recorded.time;
    // Buttons 4 to 7 are wheel presses; their releases fall through to the button check below and
    // are dropped.
    if (type == ButtonPress && button >= 4 && button <= 7) {
        const quint32 window = topLevelAt(pos);
        if (ownTopLevels().contains(window))
            return true;
        GlobalMouseEvent event;
        event.type = GlobalMouseEvent::ScrollWheel;
        event.windowNumber = window;
        event.pos = pos;
        emit mouseEvent(event);
        return !alive.isNull();
    }
    if (type == MotionNotify) {
        if (!m_leftHeld)
            return true;
        // Example: last position (100,100), now (103,98) gives deltaX 3 and deltaY -2. The last
        // position is updated even when nothing is emitted, so a skipped motion does not add to
        // the next delta.
        const QPoint delta = pos - m_lastDragPos;
        m_lastDragPos = pos;
        if (delta.isNull() || m_heldOverOwn)
            return true;
        GlobalMouseEvent event;
        event.type = GlobalMouseEvent::LeftDragged;
        event.windowNumber = m_heldWindow;
        event.deltaX = delta.x();
        event.deltaY = delta.y();
        event.pos = pos;
        emit mouseEvent(event);
        return !alive.isNull();
    }
    if (button != 1 || (type != ButtonPress && type != ButtonRelease))
        return true;

    GlobalMouseEvent event;
    event.pos = pos;
    event.time = time;
    if (type == ButtonPress) {
        const QStyleHints* hints = QGuiApplication::styleHints();
        const bool near = m_hasLastPress
            && (pos - m_lastPressPos).manhattanLength() <= hints->mouseDoubleClickDistance();
        // Server times wrap after 49 days; the unsigned difference still holds.
        const bool soon = m_hasLastPress
            && quint32(time - m_lastPressTime) <= quint32(hints->mouseDoubleClickInterval());
        // Example: with a distance of 5 and an interval of 400, a press 3 px and 250 ms after the
        // previous one raises the count from 1 to 2; otherwise it restarts at 1. Across the wrap,
        // a press at 0x10 after one at 0xFFFFFF00 gives 0x110, that is 272.
        m_clickCount = (near && soon) ? m_clickCount + 1 : 1;
        m_lastPressTime = time;
        m_lastPressPos = pos;
        m_hasLastPress = true;
        m_leftHeld = true;
        m_lastDragPos = pos;
        // The pointer stays grabbed by the pressed window until the release: asked
        // once here, not at every motion.
        m_heldWindow = topLevelAt(pos);
        m_heldOverOwn = ownTopLevels().contains(m_heldWindow);
        if (m_flushTimer)
            m_flushTimer->start();
        event.type = GlobalMouseEvent::LeftDown;
    } else {
        // A release without a recorded press, such as one whose press came before recording
        // started, is dropped.
        if (!m_leftHeld)
            return true;
        m_leftHeld = false;
        if (m_flushTimer)
            m_flushTimer->stop();
        event.type = GlobalMouseEvent::LeftUp;
    }
    // Click counts and gesture state are updated even over our own windows; only the emission is
    // skipped.
    event.clickCount = m_clickCount;
    event.windowNumber = m_heldWindow;
    if (m_heldOverOwn)
        return true;
    emit mouseEvent(event);
    return !alive.isNull();
}

quint32 X11MouseMonitor::topLevelAt(const QPoint& pos) const
{
    xcb_connection_t* connection = QX11Info::connection();
    const xcb_window_t root = QX11Info::appRootWindow();
    // Translating a root point to the root itself yields in child the window directly below the
    // root at that point, 0 when there is none or the reply fails.
    const xcb_translate_coordinates_cookie_t cookie = xcb_translate_coordinates(
        connection, root, root, static_cast<int16_t>(pos.x()), static_cast<int16_t>(pos.y()));
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(connection, cookie, nullptr);
    if (!reply)
        return 0;
    const quint32 child = reply->child;
    std::free(reply);
    return child;
}

QSet<quint32> X11MouseMonitor::ownTopLevels() const
{
    // Our windows and, under a window manager, the frames around them: the frame is
    // what lies directly below the root.
    QSet<quint32> own;
    xcb_connection_t* connection = QX11Info::connection();
    const xcb_window_t root = QX11Info::appRootWindow();
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        if (!window->isVisible() || !window->handle())
            continue;
        xcb_window_t current = static_cast<xcb_window_t>(window->winId());
        own.insert(current);
        // Walks up at most eight levels, one round trip each, stopping below the root; every
        // window on the way counts as ours, so the frame topLevelAt returns is matched.
        for (int depth = 0; depth < 8; ++depth) {
            xcb_query_tree_reply_t* tree
                = xcb_query_tree_reply(connection, xcb_query_tree(connection, current), nullptr);
            if (!tree)
                break;
            const xcb_window_t parent = tree->parent;
            std::free(tree);
            if (parent == root || parent == XCB_WINDOW_NONE)
                break;
            current = parent;
            own.insert(current);
        }
    }
    return own;
}
