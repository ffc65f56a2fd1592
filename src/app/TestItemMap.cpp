#include "app/TestItemMap.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QFile>
#include <QSaveFile>

namespace {

// `clip` is the part of the scene that the clipping items around this one let show.
void collect(QQuickItem* item, const QString& prefix, const QRectF& clip, QJsonArray& out)
{
    if (!item->isVisible())
        return;
    QString path = prefix;
    const QString name = item->objectName();
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (!name.isEmpty()) {
        path = prefix.isEmpty() ? name : prefix + QLatin1Char('/') + name;
        // What shows of it: the part of a row scrolled half out of its view, for example.
        const QRectF shown = r.intersected(clip);
        QJsonObject entry{{"path", path},
                          {"x", r.x()}, {"y", r.y()}, {"w", r.width()}, {"h", r.height()},
                          {"shown", QJsonArray{shown.x(), shown.y(), shown.width(), shown.height()}},
                          {"enabled", item->isEnabled()}};
        // Only display items and editors: a one-line input may hold a password.
        if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit"))
            entry.insert("text", item->property("text").toString());
        if (item->hasActiveFocus())
            entry.insert("focus", true);
        out.append(entry);
    }
    const QRectF childClip = item->clip() ? clip.intersected(r) : clip;
    for (QQuickItem* child : item->childItems())
        collect(child, path, childClip, out);
}

} // namespace

void TestItemMap::installIfRequested(QObject* parent)
{
    const QString path = qEnvironmentVariable("GLOSSAMER_TEST_ITEM_MAP");
    if (!path.isEmpty())
        new TestItemMap(path, parent);
}

TestItemMap::TestItemMap(const QString& path, QObject* parent)
    : QObject(parent)
    , m_path(path)
{
    m_timer.setInterval(150);
    connect(&m_timer, &QTimer::timeout, this, &TestItemMap::write);
    m_timer.start();
}

void TestItemMap::write()
{
    if (m_written && !QFile::exists(m_path)) {
        m_timer.stop();
        return;
    }
    QJsonArray windows;
    ++m_serial;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (!quick || !quick->isVisible())
            continue;
        QJsonArray items;
        collect(quick->contentItem(), QString(), QRectF(-1e6, -1e6, 2e6, 2e6), items);
        // The size the items were laid out for.
        const QQuickItem* content = quick->contentItem();
        QJsonObject entry{{"window", quick->objectName()},
                          {"title", quick->title()},
                          {"active", quick->isActive()},
                          {"width", content->width()},
                          {"height", content->height()},
                          {"serial", m_serial},
                          {"items", items}};
        // The room the window opened with, where it was given one.
        const QVariant room = quick->property("room");
        if (room.canConvert<QSize>() && room.toSize().isValid())
            entry.insert("room", QJsonArray{room.toSize().width(), room.toSize().height()});
        windows.append(entry);
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(windows).toJson(QJsonDocument::Compact));
    if (file.commit())
        m_written = true;
}
