/*
 * Serves the version check, the configuration lookup and the configuration file itself, all from
 * state that two test controls set. install registers the routes. Those routes read the fields
 * that the "/test/version" and "/test/config" controls overwrite, and the controls exist only when
 * the router was built with test controls. The router runs both routes and controls under its one
 * mutex, so a control's writes never overlap a route's reads.
 */
#include "Resources.h"

#include "Router.h"

#include <httplib.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QVersionNumber>

namespace {

// Shared by the file route and the address findConfig hands out, so the two always agree.
const char kConfigPath[] = "/config/desktop";

} // namespace

Resources::Resources(const QString& scheme)
    : m_scheme(scheme)
{
}

void Resources::install(Router& router)
{
    router.envelope(QStringLiteral("/api/resourcemanageserver/checkVersion"), [this](Call& c) { return checkVersion(c); });
    router.envelope(QStringLiteral("/api/resourcemanageserver/findConfig"), [this](Call& c) { return findConfig(c); });
    router.raw(QStringLiteral("GET"), QString::fromLatin1(kConfigPath), [this](Call&, httplib::Response& response) {
        // Answers with the current bytes and type: the built-in JSON text as text/plain until a
        // config control replaces it.
        response.set_content(m_config.constData(), static_cast<size_t>(m_config.size()), m_configType.toStdString());
    });

    // {"version", "url", "desc", "bad_check_code"}: the newest version ("" for none newer).
    router.control(QStringLiteral("POST"), QStringLiteral("/test/version"), [this](Call& call, httplib::Response& response) {
        // Absent fields give empty strings and false, and an empty version turns offers off.
        m_version = call.json.value(QStringLiteral("version")).toString();
        m_url = call.json.value(QStringLiteral("url")).toString();
        m_desc = call.json.value(QStringLiteral("desc")).toString();
        m_badCheckCode = call.json.value(QStringLiteral("bad_check_code")).toBool();
        Router::sendJson(response, QJsonObject{{"ok", true}});
    });
    // {"text", "content_type"}: the configuration file.
    router.control(QStringLiteral("POST"), QStringLiteral("/test/config"), [this](Call& call, httplib::Response& response) {
        m_config = call.json.value(QStringLiteral("text")).toString().toUtf8();
        // Without a content type, text/plain is served.
        m_configType = call.json.value(QStringLiteral("content_type")).toString(QStringLiteral("text/plain"));
        Router::sendJson(response, QJsonObject{{"ok", true}});
    });
}

EnvelopeReply Resources::checkVersion(Call& call)
{
    const QJsonObject value = call.value().toObject();
    // Only a newer version is offered ("Alpha0.8.14(20230105)" is 0.8.14).
    const auto number = [](const QString& version) {
        static const QRegularExpression dotted(QStringLiteral("\\d+(?:\\.\\d+)*"));
        return QVersionNumber::fromString(dotted.match(version).captured());
    };
    // With m_version "0.9.0", an old_version of "0.8.14" is offered the update, while an equal or
    // newer one gets an empty successful reply.
    if (m_version.isEmpty() || number(m_version) <= number(value.value(QStringLiteral("old_version")).toString()))
        return EnvelopeReply::ok();
    // A missing request_time reads as 0 and still enters the code.
    const qint64 requestTime = value.value(QStringLiteral("request_time")).toVariant().toLongLong();
    const qint64 responseTime = QDateTime::currentSecsSinceEpoch();
    // The code is the hex MD5 of request time, version, url and response time joined in that
    // order, so request 100, version "0.9", url "u" and response 200 hash the text "1000.9u200".
    const QString text = QString::number(requestTime) + m_version + m_url + QString::number(responseTime);
    QString code = QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
    // Hashing the hex again yields a well-formed code that does not match the one built from the
    // reply's fields.
    if (m_badCheckCode)
        code = QString::fromLatin1(QCryptographicHash::hash(code.toUtf8(), QCryptographicHash::Md5).toHex());
    return EnvelopeReply::ok(QJsonObject{{"version", m_version},
                                         {"url", m_url},
                                         {"desc", m_desc},
                                         {"response_time", responseTime},
                                         {"check_code", code}});
}

EnvelopeReply Resources::findConfig(Call& call)
{
    // "desktop" is the only configuration name known.
    if (call.value().toString() != QLatin1String("desktop"))
        return EnvelopeReply::refuse(QStringLiteral("No such configuration"));
    const QString host = QString::fromStdString(call.http.get_header_value("Host"));
    return EnvelopeReply::ok(QStringLiteral("%1://%2%3").arg(m_scheme, host, QString::fromLatin1(kConfigPath)));
}
