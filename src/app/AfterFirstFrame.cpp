#include "app/AfterFirstFrame.h"

#include <QPointer>
#include <QQuickWindow>

#include <memory>

void AfterFirstFrame::run(QWindow* window, QObject* context, std::function<void()> work)
{
    auto* quickWindow = qobject_cast<QQuickWindow*>(window);
    if (!quickWindow) {
        work();
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    QPointer<QObject> owner(context);
    // Queued: frameSwapped may come from the render thread, and the work belongs to
    // the context's thread.
    *connection = QObject::connect(
        quickWindow, &QQuickWindow::frameSwapped, context,
        [connection, owner, work]() {
            if (!*connection)
                return;
            QObject::disconnect(*connection);
            *connection = QMetaObject::Connection();
            if (owner)
                work();
        },
        Qt::QueuedConnection);
}
