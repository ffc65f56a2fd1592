/*
 * Asks the server whether a newer client version exists and checks its answer, and resolves a
 * named remote configuration in two steps: a POST returns an address, then a GET fetches the body
 * there. Both POSTs go through RequestService with three attempts and no tip window.
 */
#include "service/GlobalService.h"

#include "service/RequestService.h"
#include "state/State.h"
#include "util/JsonUtil.h"
#include "util/TimeUtil.h"

#include <QUrl>

namespace {

constexpr int kAttempts = 3;
// Sixty seconds for the configuration body's GET, which goes straight through Request.
constexpr int kConfigTimeoutMs = 60000;

} // namespace

QString GlobalService::versionCheckCode(quint32 requestTime, const QString& version, const QString& url,
                                        qint64 responseTime)
{
    const QString text = QString::number(requestTime) + version + url + QString::number(responseTime);
    return JsonUtil::md5Hex(text).toUpper();
}

bool GlobalService::isWebAddress(const QString& address)
{
    // Strict mode makes a malformed address invalid. The lowered scheme lets "HTTPS" pass, and the
    // host check rejects forms such as "http:path".
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void GlobalService::checkVersion(RequestCallback callback)
{
    State* state = State::instance();
    // Captured by the callback, so the expected check code is recomputed with the time actually
    // sent.
    const quint32 now = TimeUtil::currentSecs();
    const QJsonObject body = *RequestService::buildJson(
        {QStringLiteral("name"), QStringLiteral("Glossamer"), QStringLiteral("system_type"),
         state->updateInfo().value(QStringLiteral("type")).toString(), QStringLiteral("old_version"),
         state->version(), QStringLiteral("request_time"), now});
    RequestService::instance()->postJson(
        QStringLiteral("/api/resourcemanageserver/checkVersion"), body,
        [callback, now](bool ok, const QVariantMap& answer) {
            if (!ok) {
                callback(false, answer);
                return;
            }
            // A "version" key means a newer version is offered. The result is true only when the
            // received code, upper-cased, equals the expected one.
            if (answer.contains(QStringLiteral("version"))) {
                const QString expected = versionCheckCode(
                    now, answer.value(QStringLiteral("version")).toString(),
                    answer.value(QStringLiteral("url")).toString(),
                    answer.value(QStringLiteral("response_time")).toLongLong());
                callback(answer.value(QStringLiteral("check_code")).toString().toUpper() == expected, answer);
                return;
            }
            // The up-to-date case: "value" is the string "null" and there is no message. It is
            // reported on a copy of the answer flagged "isLastest".
            if (answer.value(QStringLiteral("value")).toString() == QLatin1String("null")
                && answer.value(QStringLiteral("message")).toString().isEmpty()) {
                QVariantMap latest = answer;
                latest.insert(QStringLiteral("isLastest"), true);
                callback(true, latest);
                return;
            }
            // Any other answer, such as one with a message, fails and is passed on as it is.
            callback(false, answer);
        },
        QString(), true, kAttempts);
}

void GlobalService::findConfig(const QString& key, RequestCallback callback)
{
    RequestService::instance()->postJson(
        QStringLiteral("/api/resourcemanageserver/findConfig"), *RequestService::buildJsonOfValue(key),
        [callback](bool ok, const QVariantMap& answer) {
            const QString address = answer.value(QStringLiteral("value")).toString();
            // Only a web address is fetched: a file: or other scheme from the server is ignored.
            if (!ok || !isWebAddress(address)) {
                callback(false, QVariantMap());
                return;
            }
            // The body arrives decoded by Request as a map. Any error or time-out gives (false,
            // {}).
            RequestService::instance()->request()->asyncGet(
                address, nullptr, kConfigTimeoutMs,
                [callback](const QVariantMap& body, Request::ReplyPtr) { callback(true, body); },
                [callback](Request::RequestErrorType, int, Request::ReplyPtr) { callback(false, QVariantMap()); });
        },
        QString(), true, kAttempts);
}
