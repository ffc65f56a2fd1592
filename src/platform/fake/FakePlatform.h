#pragma once

#include "platform/Platform.h"

#include "platform/GlobalMouseMonitor.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QStringList>

class FakeHotkeyGrabber;
class FakeMouseMonitor;
class QTimer;

// In-process platform for offscreen runs and tests. Its answers are set by the
// caller, and every call to a desktop service is recorded by name.
class FakePlatform : public Platform
{
    Q_OBJECT
public:
    explicit FakePlatform(QObject* parent = nullptr);
    ~FakePlatform() override;

    QString name() const override;

    void styleWindow(WId window) override;
    void beginSelectionGesture(quint32 serverTime) override;
    // Ends after the capture delay with the scripted selection text (for a fresh capture
    // only when it was selected since the gesture began; else with nothing).
    void captureSelection(Selection which) override;
    void cancelCapture() override;
    bool isAccessibilityTrusted() override;
    void openAccessibilitySettings() override;

    QPoint cursorPos() const override;
    QRect screenGeometryAt(const QPoint& point) const override;
    QRect primaryScreenGeometry() const override;
    // The scripted screens have no panels: the whole screen.
    QRect availableGeometryAt(const QPoint& point) const override;

    std::unique_ptr<GlobalMouseMonitor> createGlobalMouseMonitor() override;
    std::unique_ptr<HotkeyGrabber> createHotkeyGrabber() override;
    bool readClipboard(ClipboardFormats* formats) override;
    void writeClipboard(const ClipboardFormats& formats) override;
    void makeFloatingPanel(QWindow* window) override;
    bool hasCompositor() const override;
    QImage grabScreen(const QRect& rect) override;

    // Script.
    void setTrusted(bool trusted);
    // Another application selects this text now (empty: nothing selected).
    void setSelectionText(const QString& text);
    void setCursorPos(const QPoint& pos);
    // The first screen is the primary one.
    void setScreens(const QList<QRect>& screens);
    // Delivers a mouse event of another application to every live monitor.
    void postMouseEvent(const GlobalMouseEvent& event);
    // Presses a combination (key code and HotkeyGrabber modifiers) on the desktop.
    void pressHotkey(int keyCode, int modifiers);
    // A combination that another application holds.
    void setCombinationTaken(int keyCode, int modifiers, bool taken);
    bool isCombinationTaken(int keyCode, int modifiers) const;
    // A capture lands this many ms after it was asked for (0: from the event loop at
    // once; -1: never, as with an owner that does not answer).
    void setCopyDelay(int ms);
    void setClipboardReadable(bool readable);
    void setCompositor(bool running);
    // What grabScreen() shows.
    void setScreenColor(const QColor& color);

    // Combinations grabbed by this program's grabbers.
    QList<QPair<int, int>> grabbedCombinations() const;
    void setCombinationGrabbed(int keyCode, int modifiers, bool grabbed);
    int liveMouseMonitors() const;
    bool isCapturePending() const;

    // Record: service names in call order ("styleWindow", "captureSelection",
    // "isAccessibilityTrusted", "openAccessibilitySettings", "readClipboard",
    // "writeClipboard", "makeFloatingPanel").
    QStringList calls() const;
    int callCount(const QString& name) const;
    void clearCalls();
    QList<WId> styledWindows() const;

private:
    bool m_trusted = false;
    QString m_selectionText;
    // The selection was made since the gesture began.
    bool m_selectionFresh = false;
    QPoint m_cursorPos;
    QList<QRect> m_screens;
    QStringList m_calls;
    QList<WId> m_styledWindows;
    QList<QPointer<FakeMouseMonitor>> m_monitors;
    QList<QPointer<FakeHotkeyGrabber>> m_grabbers;
    QSet<QPair<int, int>> m_taken;
    QList<QPair<int, int>> m_grabbed;
    int m_copyDelay = 0;
    QTimer* m_pendingCopy = nullptr;
    bool m_clipboardReadable = true;
    bool m_compositor = false;
    QColor m_screenColor = Qt::white;
};
