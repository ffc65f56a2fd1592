/*
 * Turns the compiled-in defaults into strings. Each service address may be overridden by an
 * environment variable, which is trimmed and has its trailing slashes stripped. The other values
 * are fixed and are converted from Latin-1 as they stand.
 */
#include "util/AppConfig.h"

#include "util/AppDefaults.h"

// An unset, empty or blank variable falls back to the default. Every call reads the environment
// again, so a change made during the run shows at the next call. Example: "  host:8080//  " yields
// "host:8080".
QString AppConfig::address(const char* envName, const char* fallback)
{
    QString value = qEnvironmentVariable(envName).trimmed();
    if (value.isEmpty())
        value = QString::fromLatin1(fallback);
    // Paths are appended as they stand, so a trailing slash would double up.
    while (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return value;
}

QString AppConfig::apiBase()
{
    return address(AppDefaults::ApiBaseEnv, AppDefaults::ApiBase);
}

QString AppConfig::monitorBase()
{
    return address(AppDefaults::MonitorBaseEnv, AppDefaults::MonitorBase);
}

QString AppConfig::webBase()
{
    return address(AppDefaults::WebBaseEnv, AppDefaults::WebBase);
}

QString AppConfig::checkCodePrefix()
{
    return QString::fromLatin1(AppDefaults::CheckCodePrefix);
}

QString AppConfig::codeLoginD()
{
    return QString::fromLatin1(AppDefaults::CodeLoginD);
}

QString AppConfig::loginRecordWord()
{
    return QString::fromLatin1(AppDefaults::LoginRecordWord);
}

QString AppConfig::telemetryProjectId()
{
    return QString::fromLatin1(AppDefaults::TelemetryProjectId);
}

QString AppConfig::networkTestAccount()
{
    return QString::fromLatin1(AppDefaults::NetworkTestAccount);
}

QString AppConfig::networkTestPassword()
{
    return QString::fromLatin1(AppDefaults::NetworkTestPassword);
}

QString AppConfig::serviceMailDomain()
{
    return QString::fromLatin1(AppDefaults::ServiceMailDomain);
}
