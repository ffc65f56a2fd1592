#include "app/TrayStatus.h"

#include <QSystemTrayIcon>

TrayStatus::TrayStatus(QObject* parent, Tray tray)
    : QObject(parent)
    , m_tray(tray)
{
}

bool TrayStatus::available() const
{
    if (m_tray != Tray::Ask)
        return m_tray == Tray::Present;
    // A tray may come or go with the desktop's panel: asked each time.
    return QSystemTrayIcon::isSystemTrayAvailable();
}
