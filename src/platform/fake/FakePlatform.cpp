/*
 * A scripted Platform for tests: setters fix its answers, and each desktop-service call appends
 * its name to a record. The callers own the mouse monitors and hotkey grabbers it creates, but it
 * tracks them through QPointer, so postMouseEvent() and pressHotkey() reach only live ones. A
 * selection capture is a single-shot timer that lands the scripted text after the copy delay.
 * beginSelectionGesture() and setSelectionText() decide whether a fresh capture finds anything.
 */
#include "platform/fake/FakePlatform.h"

#include "platform/fake/FakeHotkeyGrabber.h"
#include "platform/fake/FakeMouseMonitor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

FakePlatform::FakePlatform(QObject* parent)
    : Platform(parent)
    , m_screens { QRect(0, 0, 1600, 900) }
{
}

FakePlatform::~FakePlatform() = default;

QString FakePlatform::name() const
{
    return QStringLiteral("fake");
}

void FakePlatform::styleWindow(WId window)
{
    m_calls << QStringLiteral("styleWindow");
    m_styledWindows << window;
}

void FakePlatform::beginSelectionGesture(quint32 serverTime)
{
    Q_UNUSED(serverTime)
    m_selectionFresh = false;
}

void FakePlatform::captureSelection(Selection which)
{
    m_calls << QStringLiteral("captureSelection");
    cancelCapture();
    // An owner that never answers: the capture never ends.
    if (m_copyDelay < 0)
        return;
    // The text is fixed now and held by the lambda, so later script changes do not affect it.
    // Example: setSelectionText("a"), then beginSelectionGesture(), then a Fresh capture lands
    // empty, while any other kind lands "a".
    const QString text = which == Selection::Fresh && !m_selectionFresh ? QString() : m_selectionText;
    m_pendingCopy = new QTimer(this);
    m_pendingCopy->setSingleShot(true);
    connect(m_pendingCopy, &QTimer::timeout, this, [this, text] {
        // deleteLater() is used because this runs inside the timer's own signal. The pointer is
        // cleared before landCapture(), so a capture started from there is kept.
        m_pendingCopy->deleteLater();
        m_pendingCopy = nullptr;
        landCapture(text);
    });
    m_pendingCopy->start(m_copyDelay);
}

void FakePlatform::cancelCapture()
{
    // Stops a capture in flight so its text never lands, then calls the base implementation as
    // well.
    if (m_pendingCopy) {
        m_pendingCopy->stop();
        m_pendingCopy->deleteLater();
        m_pendingCopy = nullptr;
    }
    Platform::cancelCapture();
}

bool FakePlatform::isAccessibilityTrusted()
{
    m_calls << QStringLiteral("isAccessibilityTrusted");
    return m_trusted;
}

void FakePlatform::openAccessibilitySettings()
{
    m_calls << QStringLiteral("openAccessibilitySettings");
}

QPoint FakePlatform::cursorPos() const
{
    return m_cursorPos;
}

QRect FakePlatform::screenGeometryAt(const QPoint& point) const
{
    // Overlapping screens resolve to the first one listed. A point on none falls back to the
    // primary screen; an empty list gives an empty QRect.
    for (const QRect& screen : m_screens) {
        if (screen.contains(point))
            return screen;
    }
    return primaryScreenGeometry();
}

QRect FakePlatform::primaryScreenGeometry() const
{
    return m_screens.isEmpty() ? QRect() : m_screens.first();
}

void FakePlatform::setTrusted(bool trusted)
{
    m_trusted = trusted;
}

void FakePlatform::setSelectionText(const QString& text)
{
    m_selectionText = text;
    m_selectionFresh = !text.isEmpty();
}

void FakePlatform::setCursorPos(const QPoint& pos)
{
    m_cursorPos = pos;
}

void FakePlatform::setScreens(const QList<QRect>& screens)
{
    m_screens = screens;
}

QStringList FakePlatform::calls() const
{
    return m_calls;
}

int FakePlatform::callCount(const QString& name) const
{
    return m_calls.count(name);
}

void FakePlatform::clearCalls()
{
    m_calls.clear();
    m_styledWindows.clear();
}

QList<WId> FakePlatform::styledWindows() const
{
    return m_styledWindows;
}

QRect FakePlatform::availableGeometryAt(const QPoint& point) const
{
    return screenGeometryAt(point);
}

std::unique_ptr<GlobalMouseMonitor> FakePlatform::createGlobalMouseMonitor()
{
    auto monitor = std::make_unique<FakeMouseMonitor>();
    // Only a QPointer is kept, since the caller owns the monitor; a destroyed monitor reads as
    // null.
    m_monitors << monitor.get();
    return monitor;
}

std::unique_ptr<HotkeyGrabber> FakePlatform::createHotkeyGrabber()
{
    auto grabber = std::make_unique<FakeHotkeyGrabber>(this);
    m_grabbers << grabber.get();
    return grabber;
}

bool FakePlatform::readClipboard(ClipboardFormats* formats)
{
    m_calls << QStringLiteral("readClipboard");
    // An unreadable clipboard empties the caller's formats and reports failure without consulting
    // the base class.
    if (!m_clipboardReadable) {
        formats->clear();
        return false;
    }
    return Platform::readClipboard(formats);
}

void FakePlatform::writeClipboard(const ClipboardFormats& formats)
{
    m_calls << QStringLiteral("writeClipboard");
    Platform::writeClipboard(formats);
}

void FakePlatform::makeFloatingPanel(QWindow* window)
{
    m_calls << QStringLiteral("makeFloatingPanel");
    Platform::makeFloatingPanel(window);
}

bool FakePlatform::hasCompositor() const
{
    return m_compositor;
}

QImage FakePlatform::grabScreen(const QRect& rect)
{
    // An opaque picture of the rectangle's size in the scripted colour; the rectangle's position
    // is ignored.
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(m_screenColor);
    return image;
}

void FakePlatform::postMouseEvent(const GlobalMouseEvent& event)
{
    // Loops over a copy, so monitors created during delivery do not disturb the loop. A monitor
    // destroyed meanwhile reads as null and is skipped.
    const QList<QPointer<FakeMouseMonitor>> monitors = m_monitors;
    for (const QPointer<FakeMouseMonitor>& monitor : monitors) {
        if (monitor)
            monitor->deliver(event);
    }
}

void FakePlatform::pressHotkey(int keyCode, int modifiers)
{
    const QList<QPointer<FakeHotkeyGrabber>> grabbers = m_grabbers;
    for (const QPointer<FakeHotkeyGrabber>& grabber : grabbers) {
        if (grabber)
            grabber->deliver(keyCode, modifiers);
    }
}

void FakePlatform::setCombinationTaken(int keyCode, int modifiers, bool taken)
{
    if (taken)
        m_taken.insert({ keyCode, modifiers });
    else
        m_taken.remove({ keyCode, modifiers });
}

bool FakePlatform::isCombinationTaken(int keyCode, int modifiers) const
{
    return m_taken.contains({ keyCode, modifiers });
}

void FakePlatform::setCopyDelay(int ms)
{
    m_copyDelay = ms;
}

void FakePlatform::setClipboardReadable(bool readable)
{
    m_clipboardReadable = readable;
}

void FakePlatform::setCompositor(bool running)
{
    m_compositor = running;
}

void FakePlatform::setScreenColor(const QColor& color)
{
    m_screenColor = color;
}

QList<QPair<int, int>> FakePlatform::grabbedCombinations() const
{
    return m_grabbed;
}

void FakePlatform::setCombinationGrabbed(int keyCode, int modifiers, bool grabbed)
{
    // This is a list, not a set: two grabs of one combination appear twice, and each release
    // removes one.
    if (grabbed)
        m_grabbed.append({ keyCode, modifiers });
    else
        m_grabbed.removeOne({ keyCode, modifiers });
}

int FakePlatform::liveMouseMonitors() const
{
    int count = 0;
    // Destroyed monitors stay in the list as null pointers and are not counted.
    for (const QPointer<FakeMouseMonitor>& monitor : m_monitors)
        count += monitor ? 1 : 0;
    return count;
}

bool FakePlatform::isCapturePending() const
{
    // True from captureSelection() until the capture lands or is cancelled. With a delay of -1 no
    // timer is made, so this reads false.
    return m_pendingCopy != nullptr;
}
