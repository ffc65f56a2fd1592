#include "platform/x11/X11Platform.h"

#include "platform/x11/X11HotkeyGrabber.h"
#include "platform/x11/X11MouseMonitor.h"
#include "platform/x11/X11SelectionReader.h"
#include "util/WindowPlacement.h"

#include <QClipboard>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QX11Info>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

// After the Qt headers: X11 macros clash with Qt names.
#include <xcb/xcb.h>

X11Platform::X11Platform(QObject* parent)
    : Platform(parent)
{
}

X11Platform::~X11Platform() = default;

QString X11Platform::name() const
{
    return QStringLiteral("x11");
}

void X11Platform::styleWindow(WId window)
{
    qCDebug(lcPlatform) << "styleWindow" << window;
}

namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The window manager's answer in a property reply: four CARDINALs (left, right, top,
// bottom) in device pixels, as X gives them; none until it is there. All zero is an
// answer: no frame.
using FrameExtents = std::array<uint32_t, 4>;
std::optional<FrameExtents> frameExtentsIn(xcb_get_property_reply_t* reply)
{
    std::optional<FrameExtents> extents;
    if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32
        && xcb_get_property_value_length(reply) == 16) {
        extents.emplace();
        std::memcpy(extents->data(), xcb_get_property_value(reply), sizeof(FrameExtents));
    }
    std::free(reply);
    return extents;
}

// The answer in the window's own pixels, checked first as X gave it, against the screen
// in device pixels: once scaled, a value no frame can have may look like one (-1 is 0 at
// twice the pixels). None where there is no answer or it can be no frame.
std::optional<QMargins> frameIn(const std::optional<FrameExtents>& extents, const QSize& screen, qreal ratio)
{
    if (!extents)
        return std::nullopt;
    const FrameExtents& e = *extents;
    return WindowPlacement::reportedFrame(e[0], e[2], e[1], e[3], screen, ratio);
}

xcb_atom_t frameExtentsAtom(xcb_connection_t* connection)
{
    // Atoms stay for the connection's life: asked once.
    static const xcb_atom_t extents = internAtom(connection, "_NET_FRAME_EXTENTS");
    return extents;
}

xcb_get_property_cookie_t askFrameExtents(xcb_connection_t* connection, xcb_window_t window)
{
    return xcb_get_property(connection, 0, window, frameExtentsAtom(connection), XCB_ATOM_CARDINAL, 0, 4);
}

// Whether an atom is among those a _NET_SUPPORTED reply lists.
bool listed(xcb_get_property_reply_t* reply, xcb_atom_t atom)
{
    bool found = false;
    if (reply && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        found = std::find(atoms, atoms + count, atom) != atoms + count;
    }
    std::free(reply);
    return found;
}

} // namespace

std::optional<QMargins> X11Platform::frameExtentsAhead(QWindow* window, const QSize& screen)
{
    if (!window || !QX11Info::isPlatformX11())
        return std::nullopt;
    xcb_connection_t* connection = QX11Info::connection();
    const xcb_window_t root = QX11Info::appRootWindow();
    const xcb_window_t id = xcb_window_t(window->winId());
    const qreal ratio = window->devicePixelRatio();
    // Atoms stay for the connection's life: asked once.
    static const xcb_atom_t request = internAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    static const xcb_atom_t supported = internAtom(connection, "_NET_SUPPORTED");
    // A second question about a window finds the first answer. Both questions travel
    // together, in one round trip.
    const xcb_get_property_cookie_t known = askFrameExtents(connection, id);
    const xcb_get_property_cookie_t offered = xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096);
    std::optional<FrameExtents> answer = frameExtentsIn(xcb_get_property_reply(connection, known, nullptr));
    const bool supports = listed(xcb_get_property_reply(connection, offered, nullptr), request);
    if (answer || !supports || m_frameQuestionsUnanswered)
        return frameIn(answer, screen, ratio);
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = request;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
    // The window manager answers at once as a rule. One that is slow leaves the caller
    // to its own estimate, now and for the rest of the run: each window that opens
    // would stand still as long again.
    QElapsedTimer waited;
    waited.start();
    while (!(answer = frameExtentsIn(
                 xcb_get_property_reply(connection, askFrameExtents(connection, id), nullptr)))
           && waited.elapsed() < 250)
        QThread::usleep(500);
    if (!answer) {
        m_frameQuestionsUnanswered = true;
        qCInfo(lcPlatform) << "frameExtentsAhead: no answer from the window manager within 250 ms; not asked again";
        return std::nullopt;
    }
    // An answer no frame can have is an answer all the same: the next window is asked too.
    return frameIn(answer, screen, ratio);
}

std::optional<QMargins> X11Platform::frameExtentsDrawn(const QWindow* window, const QSize& screen)
{
    if (!window || !QX11Info::isPlatformX11())
        return Platform::frameExtentsDrawn(window, screen);
    // Qt reads the same answer, but scales it before anything checks it.
    xcb_connection_t* connection = QX11Info::connection();
    const std::optional<FrameExtents> told = frameExtentsIn(
        xcb_get_property_reply(connection, askFrameExtents(connection, xcb_window_t(window->winId())), nullptr));
    // A window manager that does not tell: Qt measures the frame from the windows
    // around ours.
    if (!told)
        return Platform::frameExtentsDrawn(window, screen);
    return frameIn(told, screen, window->devicePixelRatio());
}

X11SelectionReader* X11Platform::selectionReader()
{
    if (!m_selectionReader)
        m_selectionReader = new X11SelectionReader(this);
    return m_selectionReader;
}

void X11Platform::beginSelectionGesture(quint32 serverTime)
{
    // Owner reports start here at the latest: a selection made during this gesture
    // is reported after this press.
    selectionReader()->watchesOwner();
    m_inGesture = true;
    m_gestureTime = serverTime;
}

void X11Platform::captureSelection(Selection which)
{
    cancelCapture();
    const bool fresh = which == Selection::Fresh;
    selectionReader()->read([this, fresh](const QString& text) {
        // The answer follows every owner report sent before the owner had it, so by
        // now the reports tell whether this selection is new.
        X11SelectionReader* reader = m_selectionReader;
        if (fresh && reader->watchesOwner() && !(m_inGesture && reader->ownerChangedSince(m_gestureTime))) {
            qCDebug(lcPlatform) << "captureSelection: nothing selected since the press";
            landCapture(QString());
            return;
        }
        if (text.isEmpty())
            qCDebug(lcPlatform) << "captureSelection: no selection";
        landCapture(text);
    });
}

void X11Platform::cancelCapture()
{
    if (m_selectionReader)
        m_selectionReader->cancel();
    Platform::cancelCapture();
}

bool X11Platform::isCapturePending() const
{
    return m_selectionReader && m_selectionReader->isPending();
}

std::unique_ptr<GlobalMouseMonitor> X11Platform::createGlobalMouseMonitor()
{
    // Owner reports start with the watching: the press of the first gesture may reach
    // us a few ms after the application under it has taken PRIMARY.
    selectionReader()->watchesOwner();
    return std::make_unique<X11MouseMonitor>();
}

std::unique_ptr<HotkeyGrabber> X11Platform::createHotkeyGrabber()
{
    return std::make_unique<X11HotkeyGrabber>();
}

bool X11Platform::readClipboard(ClipboardFormats* formats)
{
    formats->clear();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !QX11Info::isPlatformX11())
        return Platform::readClipboard(formats);
    if (clipboard->ownsClipboard())
        return Platform::readClipboard(formats);
    xcb_connection_t* connection = QX11Info::connection();
    if (!m_clipboardAtom) {
        m_clipboardAtom = internAtom(connection, "CLIPBOARD");
        if (!m_clipboardAtom)
            return false;
    }
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, m_clipboardAtom), nullptr);
    if (!owner)
        return false;
    const bool owned = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    // Nobody owns it: empty.
    if (!owned)
        return true;
    // An owner that offers nothing we can read has not answered.
    return Platform::readClipboard(formats) && !formats->isEmpty();
}

void X11Platform::writeClipboard(const ClipboardFormats& formats)
{
    if (QX11Info::isPlatformX11())
        QX11Info::setAppTime(QX11Info::getTimestamp());
    Platform::writeClipboard(formats);
}

bool X11Platform::hasCompositor() const
{
    return QX11Info::isPlatformX11() && QX11Info::isCompositingManagerRunning();
}

QImage X11Platform::grabScreen(const QRect& rect)
{
    QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QImage();
    const QPoint topLeft = rect.topLeft() - screen->geometry().topLeft();
    return screen->grabWindow(0, topLeft.x(), topLeft.y(), rect.width(), rect.height()).toImage();
}

bool X11Platform::isAccessibilityTrusted()
{
    if (m_recordAvailable < 0) {
        m_recordAvailable = 0;
        xcb_connection_t* connection = QX11Info::isPlatformX11() ? QX11Info::connection() : nullptr;
        auto present = [connection](const char* name) {
            const xcb_query_extension_cookie_t cookie =
                xcb_query_extension(connection, static_cast<uint16_t>(std::strlen(name)), name);
            xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookie, nullptr);
            const bool found = reply && reply->present;
            std::free(reply);
            return found;
        };
        // The permission stands for watching global input, which RECORD gives; no
        // input is ever posted.
        if (connection)
            m_recordAvailable = present("RECORD") ? 1 : 0;
        qCDebug(lcPlatform) << "RECORD extension" << (m_recordAvailable ? "present" : "absent");
    }
    return m_recordAvailable == 1;
}

void X11Platform::openAccessibilitySettings()
{
    qCDebug(lcPlatform) << "openAccessibilitySettings: nothing to open on X11";
}

QPoint X11Platform::cursorPos() const
{
    return QCursor::pos();
}

QRect X11Platform::screenGeometryAt(const QPoint& point) const
{
    if (QScreen* screen = QGuiApplication::screenAt(point))
        return screen->geometry();
    return primaryScreenGeometry();
}

QRect X11Platform::primaryScreenGeometry() const
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}
