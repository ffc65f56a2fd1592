#pragma once

#include "platform/Platform.h"

class X11SelectionReader;

// The platform on an X11 desktop (Qt on xcb). X11 headers stay in the .cpp.
class X11Platform : public Platform
{
    Q_OBJECT
public:
    explicit X11Platform(QObject* parent = nullptr);
    ~X11Platform() override;

    QString name() const override;

    // The window manager decorates X11 windows; nothing to apply.
    void styleWindow(WId window) override;
    // Where the window manager answers _NET_REQUEST_FRAME_EXTENTS (0,0,0,0 from one that
    // draws no frame), checked in device pixels as X gives it before it is scaled; one
    // that let a question go unanswered is not asked again.
    std::optional<QMargins> frameExtentsAhead(QWindow* window, const QSize& screen) override;
    // Where the window manager tells the frame it drew (_NET_FRAME_EXTENTS), checked as
    // it tells it.
    std::optional<QMargins> frameExtentsDrawn(const QWindow* window, const QSize& screen) override;
    // Starts following who takes PRIMARY, if not yet.
    void beginSelectionGesture(quint32 serverTime) override;
    // Reads the PRIMARY selection (what X11 programs offer as soon as text is
    // selected) instead of sending Ctrl+C, which a terminal would take as an
    // interrupt; the clipboard stays as the user left it. A fresh capture takes
    // PRIMARY only when a client took it since the gesture's first press.
    void captureSelection(Selection which) override;
    void cancelCapture() override;
    bool isCapturePending() const;
    // True when the X server offers the RECORD extension.
    bool isAccessibilityTrusted() override;
    // X11 has no permission pane.
    void openAccessibilitySettings() override;

    QPoint cursorPos() const override;
    QRect screenGeometryAt(const QPoint& point) const override;
    QRect primaryScreenGeometry() const override;

    // RECORD on connections of its own.
    std::unique_ptr<GlobalMouseMonitor> createGlobalMouseMonitor() override;
    // Key grabs on the root window.
    std::unique_ptr<HotkeyGrabber> createHotkeyGrabber() override;
    // Tells an owner that does not answer from an empty clipboard.
    bool readClipboard(ClipboardFormats* formats) override;
    void writeClipboard(const ClipboardFormats& formats) override;
    bool hasCompositor() const override;
    QImage grabScreen(const QRect& rect) override;

private:
    int m_recordAvailable = -1; // -1 not yet asked
    // Set once the window manager let a frame question go unanswered within the wait.
    bool m_frameQuestionsUnanswered = false;
    X11SelectionReader* selectionReader();

    X11SelectionReader* m_selectionReader = nullptr;
    bool m_inGesture = false;
    quint32 m_gestureTime = 0;
    // Interned on first use; Qt keeps one connection for the whole run.
    quint32 m_clipboardAtom = 0;
};
