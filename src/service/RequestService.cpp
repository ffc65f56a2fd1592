/*
 * Posts JSON to the service and turns each reply into one RequestCallback outcome, with retries,
 * session-expiry handling, failure dialogs and error reports. postJson and postJsonForTrans prefix
 * the base URL, copy the body into a shared pointer and enter a loop that calls
 * Request::asyncPostJson. Each retry re-enters the same loop with one attempt fewer, from inside
 * the previous reply's handler. Only the first attempt's reply handle is returned to the caller.
 * Every failure map passes through failureData, so TipShownKey tells callers whether a dialog
 * already covered the failure.
 */
#include "service/RequestService.h"

#include "state/Hud.h"
#include "state/State.h"
#include "state/User.h"
#include "util/AppConfig.h"
#include "util/JsonUtil.h"
#include "util/OrbekService.h"

#include <QJsonValue>

namespace {

// Read when each attempt starts, so a change made through setAttemptTimeoutForTesting also applies
// to retries of requests already in flight.
int s_attemptTimeoutMs = RequestService::AttemptTimeoutMs;

// Marks an expired session: as "error" in a 401 envelope, and as "header"."ret_code" on the
// translation path.
const QString SessionOut = QStringLiteral("Session-Out");

// What the service said when it refused: its readable "message", else its "error".
QString refusalText(const QVariantMap& reply, bool errorFirst)
{
    // Both values are trimmed, so whitespace-only text counts as absent. With errorFirst true,
    // error "  " and message "bad", the result is "bad".
    const QString error = reply.value(QStringLiteral("error")).toString().trimmed();
    const QString message = reply.value(QStringLiteral("message")).toString().trimmed();
    if (errorFirst)
        return error.isEmpty() ? message : error;
    return message.isEmpty() ? error : message;
}

// The failure map handed to the callback, marked when a dialog told the user.
QVariantMap failureData(QVariantMap data, bool shown)
{
    // The flag is only ever inserted, never set to false, so tipShown reads a missing key as
    // false.
    if (shown)
        data.insert(RequestService::TipShownKey, true);
    return data;
}

} // namespace

// The flag's key is shared by both loops and by callers that read it through tipShown.
const QString RequestService::TipShownKey = QStringLiteral("tipShown");

RequestService* RequestService::instance()
{
    // Created on first use and kept for the rest of the process. C++11 makes this first
    // initialisation thread-safe.
    static RequestService* s_instance = new RequestService();
    return s_instance;
}

// The base URL is read once here, so later changes to AppConfig do not reach requests made through
// this object.
RequestService::RequestService()
    : QObject(nullptr)
    , m_request(new Request())
    , m_baseUrl(AppConfig::apiBase())
{
}

RequestService::~RequestService()
{
    // Request's destructor stops its unfinished replies; this object is the only owner of
    // m_request.
    delete m_request;
}

void RequestService::setAttemptTimeoutForTesting(int timeoutMs)
{
    s_attemptTimeoutMs = timeoutMs;
}

QSharedPointer<QVariantMap> RequestService::pairsToSharedMap(const QVariantList& pairs)
{
    auto map = QSharedPointer<QVariantMap>::create();
    JsonUtil::insertPairs(*map, pairs);
    return map;
}

QSharedPointer<QJsonObject> RequestService::buildJson(const QVariantList& valuePairs, const QVariantList& headerPairs)
{
    auto object = QSharedPointer<QJsonObject>::create();
    // "value" is always present, and is {} for an empty pair list. "header" is added only when
    // header pairs are given.
    object->insert(QStringLiteral("value"), QJsonObject::fromVariantMap(*pairsToSharedMap(valuePairs)));
    if (!headerPairs.isEmpty())
        object->insert(QStringLiteral("header"), QJsonObject::fromVariantMap(*pairsToSharedMap(headerPairs)));
    return object;
}

QSharedPointer<QJsonObject> RequestService::buildJsonOfValue(const QVariant& value, const QVariantList& headerPairs)
{
    auto object = QSharedPointer<QJsonObject>::create();
    object->insert(QStringLiteral("value"), QJsonValue::fromVariant(value));
    if (!headerPairs.isEmpty())
        object->insert(QStringLiteral("header"), QJsonObject::fromVariantMap(*pairsToSharedMap(headerPairs)));
    return object;
}

QString RequestService::refusal(const QVariantMap& reply, bool errorFirst)
{
    const QString said = refusalText(reply, errorFirst);
    // The generic text is used only when the reply has neither a non-blank "error" nor a non-blank
    // "message".
    return said.isEmpty() ? tr("服务器拒绝了该请求") : said;
}

RequestService::Failure RequestService::describeFailure(int code, const Request::ReplyPtr& reply)
{
    // A null reply, or one with no status or a status of 0 or less, means no HTTP answer arrived.
    // The code shown is then the one Request passed, for example -200 for SSL errors.
    const QVariant httpStatus = reply ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute) : QVariant();
    if (!httpStatus.isValid() || httpStatus.toInt() <= 0) {
        // No answer came: refused, unknown host, reset, TLS failure.
        return {tr("网络异常，请检查网络"), QStringLiteral("code:") + QString::number(code)};
    }
    // The server answered, with an HTTP error status; Qt's error code for it (401 for a
    // 500, 203 for a 404) would read as something else, so the HTTP status is shown.
    const QString statusLine = QStringLiteral("HTTP %1").arg(httpStatus.toInt());
    // An error page in the service's own form says why; the body has arrived by now.
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    QString said;
    if (contentType.contains(QLatin1String("json"), Qt::CaseInsensitive)) {
        // peek leaves the body unread for any other reader, and reads at most 1 << 20 = 1048576
        // bytes.
        const QByteArray body = reply->peek(qMin<qint64>(reply->bytesAvailable(), 1 << 20));
        // Only JSON bodies are decoded. The message is preferred over the error.
        said = refusalText(Request::decodeBody(body, contentType), false);
    }
    if (!said.isEmpty())
        return {said, statusLine};
    return {tr("服务器返回了错误"), statusLine};
}

bool RequestService::sessionExpired()
{
    // An empty session means it was already cleared, for example by an earlier Session-Out reply.
    // In that case nothing is cleared again and no second warning appears.
    User* user = User::instance();
    if (user->isSessionEmpty())
        return false;
    // The session and account data are cleared before the change signals are emitted, so listeners
    // see the logged-out state.
    user->clear();
    State::instance()->clearAccountData();
    State::instance()->emitUserInfoChange();
    emit State::instance()->userLoginedChange();
    Hud::warn(tr("登录态过期，请重新登录"), QString(), QStringLiteral("main"));
    return true;
}

QSharedPointer<QNetworkReply> RequestService::postJson(const QString& path, const QJsonObject& body,
                                                       RequestCallback callback, const QString& tipWindow,
                                                       bool report, int attempts)
{
    // The shared copy keeps the body alive across retries: every attempt's lambda captures it and
    // hands body.data() to Request.
    return postJsonLoop(m_baseUrl + path, QSharedPointer<QJsonObject>::create(body), std::move(callback), tipWindow,
                        report, attempts);
}

QSharedPointer<QNetworkReply> RequestService::postJsonForTrans(const QString& path, const QJsonObject& body,
                                                               RequestCallback callback, const QString& tipWindow,
                                                               int attempts)
{
    return postJsonForTransLoop(m_baseUrl + path, QSharedPointer<QJsonObject>::create(body), std::move(callback),
                                tipWindow, attempts);
}

QSharedPointer<QNetworkReply> RequestService::postJsonLoop(const QString& url, QSharedPointer<QJsonObject> body,
                                                           RequestCallback callback, const QString& tipWindow,
                                                           bool report, int attempts)
{
    // Captures attempts by value, so each retry carries its own remaining count.
    auto onReply = [this, url, body, callback, tipWindow, report, attempts](const QVariantMap& reply,
                                                                           Request::ReplyPtr) {
        // A reply with no "status" gets -1. This path treats that as unreadable and shows no
        // dialog for it.
        const int status = reply.value(QStringLiteral("status"), -1).toInt();
        if (status == 200) {
            // A missing "value" falls back to "", which is a string, so the callback gets
            // {"value": ""}. A JSON null instead gives "value" as the text "null" along with the
            // reply's error and message.
            const QVariant value = reply.value(QStringLiteral("value"), QString(""));
            if (value.userType() == QMetaType::Nullptr || !value.isValid()) {
                callback(true, QVariantMap{{QStringLiteral("value"), QStringLiteral("null")},
                                           {QStringLiteral("error"), reply.value(QStringLiteral("error"))},
                                           {QStringLiteral("message"), reply.value(QStringLiteral("message"))}});
            } else if (value.userType() == QMetaType::QVariantMap) {
                // A map value becomes the callback data itself. Lists and scalars are wrapped
                // under "value", so the data is always a map.
                callback(true, value.toMap());
            } else if (value.userType() == QMetaType::QVariantList) {
                callback(true, QVariantMap{{QStringLiteral("value"), value.toList()}});
            } else {
                callback(true, QVariantMap{{QStringLiteral("value"), value}});
            }
            return;
        }
        // Only status 500 is retried, and silently, with no callback for this attempt. With
        // attempts = 3 there are up to three posts, and only the third 500 reaches the branch
        // below.
        if (status == 500 && attempts > 1) {
            postJsonLoop(url, body, callback, tipWindow, report, attempts - 1);
            return;
        }
        if (status == 500) {
            const QString message = reply.value(QStringLiteral("message")).toString();
            // The dialog needs both a message and a tip window. The report needs only a message
            // and report set.
            const bool shown = !message.isEmpty() && !tipWindow.isEmpty();
            if (!message.isEmpty()) {
                if (shown)
                    Hud::warn(message, QString(), tipWindow);
                if (report) {
                    // The request id comes from the reply's own "header", so the report can be
                    // matched to the service's logs.
                    const QString requestId =
                        reply.value(QStringLiteral("header")).toMap().value(QStringLiteral("request_id")).toString();
                    OrbekService::instance()->error(
                        QStringLiteral("post[%1]:%2").arg(requestId, url),
                        QStringLiteral("%1:%2").arg(reply.value(QStringLiteral("error")).toString(), message));
                }
            }
            // The whole 500 reply is passed on, so callers can still read its status, error and
            // message.
            callback(false, failureData(reply, shown));
            return;
        }
        if (status == 401) {
            const QString error = reply.value(QStringLiteral("error")).toString();
            // An expired session gets an empty failure map. The dialog flag is whatever
            // sessionExpired returned.
            if (error == SessionOut) {
                const bool shown = sessionExpired();
                callback(false, failureData(QVariantMap(), shown));
                return;
            }
            // The refusal's dialog follows the callback.
            callback(false, failureData(QVariantMap(), !tipWindow.isEmpty()));
            if (!tipWindow.isEmpty())
                Hud::warn(refusal(reply, true), QString(), tipWindow);
            return;
        }
        // Any other envelope status is a refusal too: the service's own words, not a silent false.
        const bool shown = status != -1 && !tipWindow.isEmpty();
        callback(false, failureData(reply, shown));
        if (shown)
            Hud::warn(refusal(reply, false), QString(), tipWindow);
    };
    // Transport failures are never retried, whatever attempts remains. The callback is called on
    // every path through this lambda.
    auto onError = [callback, tipWindow](Request::RequestErrorType kind, int code, Request::ReplyPtr reply) {
        // Time-outs and unreadable replies stay silent here: the caller decides.
        const bool shown = !tipWindow.isEmpty() && kind == Request::RequestNetworkError;
        if (shown) {
            const Failure failure = describeFailure(code, reply);
            Hud::warn(failure.title, failure.message, tipWindow);
        }
        callback(false, failureData(QVariantMap(), shown));
    };
    // Each attempt gets the full per-attempt time-out, so three attempts can take up to three
    // time-outs in all.
    return m_request->asyncPostJson(url, body.data(), s_attemptTimeoutMs, onReply, onError);
}

QSharedPointer<QNetworkReply> RequestService::postJsonForTransLoop(const QString& url,
                                                                   QSharedPointer<QJsonObject> body,
                                                                   RequestCallback callback,
                                                                   const QString& tipWindow, int attempts)
{
    auto onReply = [this, url, body, callback, tipWindow, attempts](const QVariantMap& reply, Request::ReplyPtr) {
        // A reply without "header" is not retried. A dialog shows only when there is a tip window
        // and the reply had words to show.
        if (!reply.contains(QStringLiteral("header"))) {
            // An envelope refusal on this path still carries words worth showing.
            const QString said = refusalText(reply, false);
            const bool shown = !said.isEmpty() && !tipWindow.isEmpty();
            callback(false, failureData(reply, shown));
            if (shown)
                Hud::liteError(said, QString(), nullptr, tipWindow);
            return;
        }
        const QVariantMap header = reply.value(QStringLiteral("header")).toMap();
        const QString retCode = header.value(QStringLiteral("ret_code")).toString();
        // Success passes the whole reply, header included, not just a value.
        if (retCode == QLatin1String("succ")) {
            callback(true, reply);
            return;
        }
        // An expired session is not retried; the reply itself becomes the failure data.
        if (retCode == SessionOut) {
            const bool shown = sessionExpired();
            callback(false, failureData(reply, shown));
            return;
        }
        // Any other ret_code is retried while attempts remain; the envelope path retries only
        // status 500.
        if (attempts > 1) {
            postJsonForTransLoop(url, body, callback, tipWindow, attempts - 1);
            return;
        }
        if (!tipWindow.isEmpty()) {
            QString message = reply.value(QStringLiteral("message")).toString();
            // The busy message is swapped for a Chinese one only when the UI language is Chinese.
            if (message.startsWith(QLatin1String("Server is busy now")) && State::instance()->isZhLanguage())
                message = QStringLiteral("服务器现在有点忙，请稍后重试哟");
            if (message.isEmpty()) {
                // An empty message gets the generic tip and is not reported. A non-empty one is
                // both shown and reported, with no report flag on this path.
                Hud::liteError(tr("服务器异常，请稍后重试"), QString(), nullptr, tipWindow);
            } else {
                Hud::liteError(message, QString(), nullptr, tipWindow);
                OrbekService::instance()->error(
                    QStringLiteral("post[%1]:%2").arg(header.value(QStringLiteral("request_id")).toString(), url),
                    QStringLiteral("%1:%2").arg(retCode, message));
            }
        }
        // A tip window always gets one of the two tips above, so its presence alone sets the flag.
        callback(false, failureData(reply, !tipWindow.isEmpty()));
    };
    auto onError = [callback, tipWindow](Request::RequestErrorType kind, int code, Request::ReplyPtr reply) {
        const bool shown = !tipWindow.isEmpty() && kind == Request::RequestNetworkError;
        if (shown) {
            const Failure failure = describeFailure(code, reply);
            Hud::liteError(failure.title, failure.message, nullptr, tipWindow);
        }
        callback(false, failureData(QVariantMap(), shown));
    };
    return m_request->asyncPostJson(url, body.data(), s_attemptTimeoutMs, onReply, onError);
}
