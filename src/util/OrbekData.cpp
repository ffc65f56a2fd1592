/*
 * Stores the four given values; sent starts false.
 */
#include "util/OrbekData.h"

OrbekData::OrbekData(int level, const QString& name, const QString& ext1, quint32 time)
    : QObject(nullptr)
    , level(level)
    , name(name)
    , ext1(ext1)
    , time(time)
{
}
