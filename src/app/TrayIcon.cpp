#include "app/TrayIcon.h"

#include "ctrl/GlobalCtrl.h"

#include <QIcon>
#include <QPointer>
#include <QQuickWindow>
#include <QSystemTrayIcon>

#include <memory>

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

void TrayIcon::createAfterFirstFrame(QWindow* window, QObject* parent)
{
    auto* quickWindow = qobject_cast<QQuickWindow*>(window);
    if (!quickWindow) {
        new TrayIcon(parent);
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    QPointer<QObject> owner(parent);
    *connection = QObject::connect(quickWindow, &QQuickWindow::frameSwapped, parent, [connection, owner]() {
        QObject::disconnect(*connection);
        if (owner)
            new TrayIcon(owner);
    }, Qt::QueuedConnection);
}
