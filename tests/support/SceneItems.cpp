/*
 * Walks a window's scene breadth first from its content item and returns the first visible item
 * with that object name.
 */
#include "SceneItems.h"

#include <QQuickItem>
#include <QQuickWindow>

QQuickItem* SceneItems::visible(QQuickWindow* window, const QString& name)
{
    QList<QQuickItem*> todo{window->contentItem()};
    while (!todo.isEmpty()) {
        QQuickItem* item = todo.takeFirst();
        if (item->objectName() == name && item->isVisible())
            return item;
        todo += item->childItems();
    }
    return nullptr;
}
