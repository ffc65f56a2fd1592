#pragma once

#include <QString>

// The one place the client reads its service addresses and built-in keys from.
class AppConfig
{
public:
    // Scheme and host (and port), no trailing slash.
    static QString apiBase();
    static QString monitorBase();
    static QString webBase();

    static QString checkCodePrefix();
    static QString codeLoginD();
    static QString loginRecordWord();
    static QString telemetryProjectId();
    static QString networkTestAccount();
    static QString networkTestPassword();
    static QString serviceMailDomain();

private:
    static QString address(const char* envName, const char* fallback);
};
