#pragma once

#include <QObject>

class QSystemTrayIcon;

// The status icon of the desktop's tray; a click brings the main window back. Made in
// native code so that it has its picture before it is shown: a tray icon shown without
// one may never appear, leaving a hidden main window with no way back.
class TrayIcon : public QObject
{
public:
    explicit TrayIcon(QObject* parent);
    ~TrayIcon() override;

    bool isVisible() const;

private:
    QSystemTrayIcon* m_icon;
};
