#include "app/TrayIcon.h"

#include "ctrl/GlobalCtrl.h"

#include <QIcon>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent)
    , m_icon(new QSystemTrayIcon(QIcon(QStringLiteral(":/assets/icon_macbar.png")), this))
{
    m_icon->setToolTip(QStringLiteral("Glossamer"));
    connect(m_icon, &QSystemTrayIcon::activated, this,
            []() { GlobalCtrl::instance()->raiseWindow(QStringLiteral("main")); });
    m_icon->show();
}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::isVisible() const
{
    return m_icon->isVisible();
}
