#pragma once

#include "Call.h"

#include <QString>

class Router;

// "/api/resourcemanageserver/": the newest client version with its check code, and
// the address of a named configuration, whose file the service serves itself.
class Resources
{
public:
    explicit Resources(const QString& scheme);

    void install(Router& router);

private:
    EnvelopeReply checkVersion(Call& call);
    EnvelopeReply findConfig(Call& call);

    QString m_scheme;
    // Set through the test controls; no version means the client is current.
    QString m_version;
    QString m_url;
    QString m_desc;
    bool m_badCheckCode = false;
    QByteArray m_config = "{\"blackwhite\": false}";
    QString m_configType = QStringLiteral("text/plain");
};
