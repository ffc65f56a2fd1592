#pragma once

#include <QObject>

class QSystemTrayIcon;
class QWindow;

// The status icon of the desktop's tray; a click brings the main window back. Made in
// native code so that it has its picture before it is shown: a tray icon shown without
// one may never appear, leaving a hidden main window with no way back.
class TrayIcon : public QObject
{
public:
    explicit TrayIcon(QObject* parent);
    ~TrayIcon() override;

    // The icon asks the desktop for a tray over D-Bus, which the window's first frame
    // need not wait for: made once a Qt Quick window has drawn it (at once otherwise).
    static void createAfterFirstFrame(QWindow* window, QObject* parent);

private:
    QSystemTrayIcon* m_icon;
};
