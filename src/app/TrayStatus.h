#pragma once

#include <QObject>

// Whether the desktop has a system tray now ("$tray" in QML). Asked when the main
// window closes: hiding a window is only safe where a tray icon can bring it back.
class TrayStatus : public QObject
{
    Q_OBJECT

public:
    enum class Tray { Ask, Present, Absent };

    // `tray` other than Ask fixes the answer (tests stand in for a desktop).
    explicit TrayStatus(QObject* parent, Tray tray = Tray::Ask);

    Q_INVOKABLE bool available() const;

private:
    Tray m_tray;
};
