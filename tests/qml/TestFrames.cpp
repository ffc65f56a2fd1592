/*
 * Walks a Quick window's object tree to find anything still loading or in mid-transition, and
 * forces a frame that a test can wait on. Both entry points find the window through windowOf, so a
 * target outside any window is reported instead of walked. The walk follows both QObject children
 * and visual child items, and a seen set keeps an object that sits in both lists from being
 * visited twice.
 */
#include "TestFrames.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>

namespace {

// Gives the class name with the quoted objectName, or the bare class name when the objectName is
// empty.
QString describe(const QObject* object)
{
    const QString name = object->objectName();
    return QString::fromLatin1(object->metaObject()->className())
           + (name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(name));
}

// Image, AnimatedImage, BorderImage and Loader all say Loading with the value 2.
constexpr int Loading = 2;

QQuickWindow* windowOf(QObject* target)
{
    if (auto item = qobject_cast<QQuickItem*>(target))
        return item->window();
    return qobject_cast<QQuickWindow*>(target);
}

void walk(const QObject* object, QSet<const QObject*>& seen, QStringList& left)
{
    if (!object || seen.contains(object))
        return;
    seen.insert(object);
    const QVariant source = object->property("source");
    // Any object with a valid source property is checked. An object without a status property
    // reads as 0 and is skipped.
    if (source.isValid() && object->property("status").toInt() == Loading)
        left << describe(object) + QStringLiteral(" loads ") + source.toString();
    // A pop-up is visible from the start of its enter transition to the end of its exit
    // transition, and opened only between them.
    if (object->inherits("QQuickPopup")) {
        if (object->property("visible").toBool() != object->property("opened").toBool())
            left << describe(object) + QStringLiteral(" is opening or closing");
    }
    for (const QObject* child : object->children())
        walk(child, seen, left);
    if (auto item = qobject_cast<const QQuickItem*>(object))
        for (const QQuickItem* child : item->childItems())
            walk(child, seen, left);
}

} // namespace

TestFrames::TestFrames(QObject* parent)
    : QObject(parent)
{
}

QStringList TestFrames::unfinished(QObject* target) const
{
    QQuickWindow* window = windowOf(target);
    QStringList left;
    if (!window)
        return { QStringLiteral("no window shows the item") };
    QSet<const QObject*> seen;
    walk(window, seen, left);
    // The content item is walked on its own in case it is not among the window's QObject children;
    // the shared seen set keeps it from being reported twice.
    walk(window->contentItem(), seen, left);
    return left;
}

bool TestFrames::drawn(QObject* target, int timeout) const
{
    QQuickWindow* window = windowOf(target);
    if (!window)
        return false;
    // The spy exists before update() is called, so a swap that follows the request at once is
    // still caught. Returns false on timeout.
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->update();
    return swapped.wait(timeout);
}
