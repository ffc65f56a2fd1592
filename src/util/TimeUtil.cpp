/*
 * Reads the clock as milliseconds or whole seconds since the epoch.
 */
#include "util/TimeUtil.h"

#include <QDateTime>

qint64 TimeUtil::currentMSecs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

quint32 TimeUtil::currentSecs()
{
    return static_cast<quint32>(QDateTime::currentSecsSinceEpoch());
}
