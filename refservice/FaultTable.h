#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// A scripted misbehaviour for the next requests on one path.
struct Fault
{
    QString path;
    int count = 1;          // how many requests it applies to; below 0 means forever
    int delayMs = 0;        // wait before answering
    int httpStatus = 200;
    QString contentType = QStringLiteral("application/json");
    QByteArray body;        // sent instead of the path's own answer
    QString location;       // Location header (redirects)
    bool replaces = false;  // false: only the delay applies, the path answers as usual

    static Fault fromJson(const QJsonObject& object);
};

// Faults queued per path, used in the order they were added. Not thread-safe; the
// router serialises access.
class FaultTable
{
public:
    void add(const Fault& fault);
    // Takes one use of the first fault queued for the path.
    bool take(const QString& path, Fault* fault);
    void clear();

private:
    QList<Fault> m_faults;
};
