#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QWindow>

#include <memory>

class UserDefaults;

// Diagnostic lines of the desktop layer (the system log of the original design).
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

// The desktop services the portable code needs and Qt does not give. One
// implementation talks to X11 (Qt on xcb); a scriptable in-process fake serves
// offscreen runs and tests. Further services (global mouse monitors, pasteboard
// copies, floating panels, global hot keys) join as factory methods returning
// their own service objects, so this class only grows.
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
    void setUserDefaultValue(const QString& key, const QVariant& value);
    void removeUserDefault(const QString& key);
    QString userDefaultsFile();
    // Whether the desktop runs a dark appearance; answers "AppleInterfaceStyle"
    // when no value is stored.
    virtual bool prefersDarkAppearance() const;

    // Absolute folder paths; the library folder is the application's data folder
    // and is created when missing.
    virtual QString folder(Folder kind) const;

    // Applies the application's window look to a native window.
    virtual void styleWindow(WId window) = 0;
    // What the copy keystroke achieves in the frontmost application: its current
    // selection lands on the clipboard. Nothing changes when nothing is selected.
    virtual void copySelectionToClipboard() = 0;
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

protected:
    explicit Platform(QObject* parent = nullptr);

private:
    std::unique_ptr<UserDefaults> m_defaults;
};
