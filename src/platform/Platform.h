#pragma once

#include "platform/ClipboardFormats.h"

#include <QImage>
#include <QLoggingCategory>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QWindow>

#include <memory>
#include <optional>

class GlobalMouseMonitor;
class HotkeyGrabber;
class UserDefaults;

// Diagnostic lines of the desktop layer (the system log of the original design).
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

// The desktop services the portable code needs and Qt does not give. One
// implementation talks to X11 (Qt on xcb); a scriptable in-process fake serves
// offscreen runs and tests. Services with a life of their own (global mouse
// monitors, global hot keys) come from factory methods as objects of their own.
class Platform : public QObject
{
    Q_OBJECT
public:
    enum class Folder { Documents, Library, Temporary };

    ~Platform() override;

    // The process-wide platform: X11 when Qt runs on xcb, otherwise the fake. One
    // taken before the application object exists is replaced by the right kind
    // once it does, so callers ask for the instance at each use.
    static Platform* instance();
    // Replaces the process-wide platform and takes ownership; nullptr drops it so
    // that the next instance() chooses again.
    static void install(Platform* platform);

    virtual QString name() const = 0;

    // User defaults: strings (and the odd list) that survive restarts, kept in an
    // INI file in the application's config folder and written at once.
    QVariant userDefaultValue(const QString& key);
    // False when the file could not be written.
    bool setUserDefaultValue(const QString& key, const QVariant& value);
    bool removeUserDefault(const QString& key);
    void setUserDefaultValueSoon(const QString& key, const QVariant& value);
    bool writePendingUserDefaults();
    QString userDefaultsFile();
    // Whether the desktop runs a dark appearance; answers "AppleInterfaceStyle"
    // when no value is stored.
    virtual bool prefersDarkAppearance() const;

    // Absolute folder paths; the library folder is the application's data folder
    // and is created when missing.
    virtual QString folder(Folder kind) const;

    // Applies the application's window look to a native window.
    virtual void styleWindow(WId window) = 0;
    // The frame the window manager will draw around a window that has not shown yet,
    // asked of it ahead, in the window's own (device-independent) pixels; none where the
    // desktop cannot tell in good time, or tells a frame no window can have on a screen
    // of `screen` (in the window's own pixels): one below zero or wider than a quarter
    // of the screen along it. No frame at all is an answer too.
    virtual std::optional<QMargins> frameExtentsAhead(QWindow* window, const QSize& screen);
    // The frame the window manager drew around a window it shows, in the window's own
    // pixels: as the window manager tells it, checked before it is scaled, or else as Qt
    // measures it; none where it can be no frame on a screen of `screen`, as above.
    virtual std::optional<QMargins> frameExtentsDrawn(const QWindow* window, const QSize& screen);
    // Which selection a capture takes: only one made since the current gesture began
    // (a selection translated on its own), or whatever is selected now (a quick search).
    enum class Selection { Fresh, Current };
    // A selection gesture (the first press of a drag or a double click) began at this
    // server time in ms: a fresh capture takes only a selection made since then.
    virtual void beginSelectionGesture(quint32 serverTime);
    // What the copy keystroke achieves in the frontmost application: its selected text
    // is read, without waiting on that application and without touching the
    // clipboard, into capturedSelection(); selectionCaptured() tells when it landed.
    // Nothing lands when nothing (or, for Fresh, nothing new) is selected; captureEnded()
    // tells either way.
    virtual void captureSelection(Selection which) = 0;
    // The text of the last capture; empty while it is under way and after cancelCapture().
    QString capturedSelection() const;
    // Ends a capture under way (its text never lands) and forgets the last one.
    virtual void cancelCapture();
    // Whether global input may be observed and the copy made.
    virtual bool isAccessibilityTrusted() = 0;
    virtual void openAccessibilitySettings() = 0;

    virtual QPoint cursorPos() const = 0;
    // The screen holding the point, else the primary screen.
    virtual QRect screenGeometryAt(const QPoint& point) const = 0;
    virtual QRect primaryScreenGeometry() const = 0;
    // The part of the screen holding the point that windows may use (without panels
    // and docks), else that of the primary screen.
    virtual QRect availableGeometryAt(const QPoint& point) const;

    // Global mouse events of other applications (none when the desktop cannot
    // deliver them: the monitor is then inactive).
    virtual std::unique_ptr<GlobalMouseMonitor> createGlobalMouseMonitor() = 0;
    // System-wide key combinations.
    virtual std::unique_ptr<HotkeyGrabber> createHotkeyGrabber() = 0;

    // Every format of the clipboard with its bytes; false when it cannot be read
    // (an owner that does not answer), true with no formats when it is empty.
    virtual bool readClipboard(ClipboardFormats* formats);
    // Puts exactly these formats on the clipboard; no formats clears it.
    virtual void writeClipboard(const ClipboardFormats& formats);

    // Makes a window float above the others without ever taking the keyboard focus
    // and keeps it out of the task bar. Call before the window is shown.
    virtual void makeFloatingPanel(QWindow* window);
    // Whether windows can be drawn translucent over what lies below.
    virtual bool hasCompositor() const = 0;
    // What the screen shows in this rectangle (Qt global coordinates).
    virtual QImage grabScreen(const QRect& rect) = 0;

signals:
    void selectionCaptured();
    // A capture is over (not cancelled): capturedSelection() holds all it will land,
    // perhaps nothing.
    void captureEnded();

protected:
    explicit Platform(QObject* parent = nullptr);
    // A capture has ended with this text (emits selectionCaptured when it is not empty,
    // then captureEnded).
    void landCapture(const QString& text);

private:
    std::unique_ptr<UserDefaults> m_defaults;
    QString m_captured;
};
