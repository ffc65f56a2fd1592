/*
 * Drives the reference service's /test endpoints over HTTP. Every request goes through wait(),
 * which blocks in a local event loop until the reply finishes or two minutes pass, then returns
 * the reply's JSON object. fault() posts a path, a count and a fault description to /test/fault;
 * reply(), delay(), envelopeStatus() and retCode() build the descriptions it sends. The remaining
 * methods each post to or get one endpoint and pick one field of the answer.
 */
#include "RefServiceControl.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrlQuery>

// The manager belongs to this object and is deleted in the destructor.
RefServiceControl::RefServiceControl(const QString& baseUrl)
    : m_baseUrl(baseUrl)
    , m_manager(new QNetworkAccessManager())
{
}

RefServiceControl::~RefServiceControl()
{
    delete m_manager;
}

static QJsonObject wait(QNetworkReply* reply)
{
    // The TLS tests' certificate is a throw-away one; the controls trust it on loopback.
    reply->ignoreSslErrors();
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A ceiling only: a busy machine may take many seconds over a request of megabytes.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    // A failed or unfinished reply, or one that is not a JSON object, yields an empty object, so
    // callers read empty strings, false or empty arrays.
    const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return object;
}

QJsonObject RefServiceControl::get(const QString& pathAndQuery)
{
    return wait(m_manager->get(QNetworkRequest(QUrl(m_baseUrl + pathAndQuery))));
}

QJsonObject RefServiceControl::post(const QString& path, const QJsonObject& body)
{
    QNetworkRequest request(QUrl(m_baseUrl + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    return wait(m_manager->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
}

void RefServiceControl::fault(const QString& path, const QJsonObject& fault, int count)
{
    QJsonObject body = fault;
    body.insert(QStringLiteral("path"), path);
    // The fault's own keys are kept, with path and count added, replacing any keys of those names.
    body.insert(QStringLiteral("count"), count);
    post(QStringLiteral("/test/fault"), body);
}

void RefServiceControl::envelopeStatus(const QString& path, int status, const QString& error,
                                       const QString& message, int count)
{
    // The canned envelope answers with this status, error and message, a null value, and a request
    // id built from the status, for example req-503.
    reply(path,
          QJsonObject{{"status", status},
                      {"error", error},
                      {"message", message},
                      {"value", QJsonValue::Null},
                      {"header", QJsonObject{{"request_id", QStringLiteral("req-%1").arg(status)}}}},
          count);
}

void RefServiceControl::retCode(const QString& path, const QString& retCode, const QString& message, int count)
{
    // Only the header carries the code, and the request id is req- followed by that code.
    reply(path,
          QJsonObject{{"header", QJsonObject{{"ret_code", retCode}, {"request_id", QStringLiteral("req-") + retCode}}},
                      {"message", message}},
          count);
}

void RefServiceControl::reply(const QString& path, const QJsonObject& reply, int count)
{
    fault(path, QJsonObject{{"reply", reply}}, count);
}

void RefServiceControl::delay(const QString& path, int delayMs, int count)
{
    fault(path, QJsonObject{{"delay_ms", delayMs}}, count);
}

void RefServiceControl::reset()
{
    post(QStringLiteral("/test/reset"), {});
}

QString RefServiceControl::addUser(const QString& name, const QString& email, const QString& password, bool enabled)
{
    // Returns the new user's id, or an empty string when the answer has none.
    return post(QStringLiteral("/test/addUser"),
                {{"name", name}, {"email", email}, {"password", password}, {"enabled", enabled}})
        .value(QStringLiteral("user_id"))
        .toString();
}

QString RefServiceControl::loginCode(const QString& userName)
{
    return post(QStringLiteral("/test/loginCode"), {{"user_name", userName}}).value(QStringLiteral("code")).toString();
}

static QString queryOf(const QString& key, const QString& value)
{
    QUrlQuery query;
    // Builds ?key=value with the value percent-encoded, for the GET endpoints below.
    query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    return QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
}

QString RefServiceControl::verifyCode(const QString& email)
{
    return get(QStringLiteral("/test/verifyCode") + queryOf(QStringLiteral("email"), email))
        .value(QStringLiteral("code"))
        .toString();
}

void RefServiceControl::expireSession(const QString& session)
{
    post(QStringLiteral("/test/expireSession"), {{"session", session}});
}

bool RefServiceControl::sessionValid(const QString& session)
{
    // A missing or unreadable answer reads as not valid.
    return get(QStringLiteral("/test/session") + queryOf(QStringLiteral("session"), session))
        .value(QStringLiteral("valid"))
        .toBool();
}

QJsonArray RefServiceControl::received(const QString& path)
{
    // The requests the service logged for that path, as it returns them; an empty array when there
    // are none or the request fails.
    return get(QStringLiteral("/test/received") + queryOf(QStringLiteral("path"), path))
        .value(QStringLiteral("requests"))
        .toArray();
}

QString RefServiceControl::masked(const QString& secret)
{
    return post(QStringLiteral("/test/masked"), {{"text", secret}}).value(QStringLiteral("masked")).toString();
}

QJsonArray RefServiceControl::telemetry()
{
    return get(QStringLiteral("/test/telemetry")).value(QStringLiteral("uploads")).toArray();
}
