/*
 * Builds the tray icon with its picture and tooltip before showing it, and raises the main window
 * on any activation.
 */
#include "app/TrayIcon.h"

#include "app/AfterFirstFrame.h"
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

void TrayIcon::createAfterFirstFrame(QWindow* window, QObject* parent)
{
    // The icon is owned by `parent`; nothing else keeps the pointer.
    AfterFirstFrame::run(window, parent, [parent]() { new TrayIcon(parent); });
}
