#pragma once

#include <QtGlobal>

class TimeUtil
{
public:
    // Milliseconds since 1970-01-01 UTC.
    static qint64 currentMSecs();
    // Whole seconds since 1970-01-01 UTC, the form stored in stamps and records.
    static quint32 currentSecs();
};
