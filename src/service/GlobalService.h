#pragma once

#include "service/RequestCallback.h"

#include <QString>

// What concerns the client as a whole: is there a newer version, and the value of a
// named remote configuration.
class GlobalService
{
public:
    // (true, answer) for a newer version whose check code matches, (false, answer) when
    // it does not; (true, answer with "isLastest") when there is no newer version.
    static void checkVersion(RequestCallback callback);
    // (true, the decoded body found at the configuration's address) or (false, {}).
    static void findConfig(const QString& key, RequestCallback callback);

    // The check code the service computes over a version answer (upper case).
    static QString versionCheckCode(quint32 requestTime, const QString& version, const QString& url,
                                    qint64 responseTime);
    // Addresses from the server are only followed over http or https.
    static bool isWebAddress(const QString& address);

private:
    GlobalService() = delete;
};
