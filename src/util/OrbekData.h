/*
 * Holds one queued telemetry record: its level, its name, an extra text and its time in seconds.
 * The sent flag marks a record already written into a batch.
 */
#pragma once

#include <QObject>
#include <QString>

// One telemetry record waiting for its batch.
class OrbekData : public QObject
{
    Q_OBJECT
public:
    enum Level {
        Info = 2,
        Error = 4,
        Crash = 32,
        Event = 8192,
    };

    OrbekData(int level, const QString& name, const QString& ext1, quint32 time);

    int level;
    QString name;
    QString ext1;
    quint32 time;
    bool sent = false;
};
