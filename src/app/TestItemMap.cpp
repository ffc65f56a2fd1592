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

void collect(QQuickItem* item, const QString& prefix, QJsonArray& out)
{
    if (!item->isVisible())
        return;
    QString path = prefix;
    const QString name = item->objectName();
    if (!name.isEmpty()) {
        path = prefix.isEmpty() ? name : prefix + QLatin1Char('/') + name;
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        QJsonObject entry{{"path", path},
                          {"x", r.x()}, {"y", r.y()}, {"w", r.width()}, {"h", r.height()},
                          {"enabled", item->isEnabled()}};
        // Only display items and editors: a one-line input may hold a password.
        if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit"))
            entry.insert("text", item->property("text").toString());
        out.append(entry);
    }
    for (QQuickItem* child : item->childItems())
        collect(child, path, out);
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
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (!quick || !quick->isVisible())
            continue;
        QJsonArray items;
        collect(quick->contentItem(), QString(), items);
        windows.append(QJsonObject{{"window", quick->objectName()},
                                   {"title", quick->title()},
                                   {"active", quick->isActive()},
                                   {"items", items}});
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(windows).toJson(QJsonDocument::Compact));
    if (file.commit())
        m_written = true;
}
