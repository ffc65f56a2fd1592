#include "app/MenuRelayout.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

void MenuRelayout::install(QObject* parent)
{
    new MenuRelayout(parent);
}

MenuRelayout::MenuRelayout(QObject* parent)
    : QObject(parent)
{
    for (QScreen* screen : QGuiApplication::screens())
        follow(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &MenuRelayout::follow);
}

void MenuRelayout::follow(QScreen* screen)
{
    connect(screen, &QScreen::availableGeometryChanged, this, &MenuRelayout::relayoutMenus);
}

void MenuRelayout::relayoutMenus()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        QMenu* menu = qobject_cast<QMenu*>(widget);
        if (!menu)
            continue;
        // One opened while there was no work area has no size and never showed, yet it
        // would take the next click: it goes, rather than spring up in a corner now.
        if (menu->isVisible() && menu->size().isEmpty())
            menu->hide();
        // A menu lays itself out again after a change of its font, as it must after one
        // of its room; nothing else about it changes.
        QEvent changed(QEvent::FontChange);
        QCoreApplication::sendEvent(menu, &changed);
    }
}
