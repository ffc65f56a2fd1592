#include "service/Request.h"

#include "service/LowDelay.h"
#include "service/QReplyTimeout.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTimer>
#include <QUrlQuery>

namespace {

// Replies and time-outs may lose their last holder while they are delivering one of
// their own signals, so they are deleted from the event loop, never on the spot.
void deleteLaterObject(QObject* object)
{
    object->deleteLater();
}

// Our watchers of the reply and of its time-out go once an outcome is delivered. Only
// ours: Qt's own connections on the reply carry an abort to the network thread.
void release(const Request::ReplyPtr& reply, const QSharedPointer<QReplyTimeout>& timeout)
{
    if (!timeout)
        return;
    if (reply)
        QObject::disconnect(reply.data(), nullptr, timeout.data(), nullptr);
    timeout->disconnect();
}

} // namespace

Request::Request()
    : QObject(nullptr)
    , m_manager(new QNetworkAccessManager(), deleteLaterObject)
{
}

Request::~Request()
{
    m_manager->disconnect();
    for (const QPointer<QNetworkReply>& reply : qAsConst(m_live)) {
        // The abort's cancel reaches our watcher, which lets go and calls nothing.
        if (reply && reply->isRunning())
            reply->abort();
    }
    m_manager.reset();
}

QSharedPointer<QNetworkRequest> Request::makeRequest(const QString& url, const QVariantMap* query,
                                                     const QVariantMap* headers)
{
    QUrl target(url, QUrl::TolerantMode);
    if (query) {
        // Values go in fully percent-encoded: a "%", "&", "+" or "#" in a value must reach
        // the server as that character, not as a delimiter or an escape.
        QUrlQuery items;
        for (auto it = query->cbegin(); it != query->cend(); ++it)
            items.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(it.key())),
                               QString::fromLatin1(QUrl::toPercentEncoding(it.value().toString())));
        target.setQuery(items);
    }
    auto request = QSharedPointer<QNetworkRequest>::create(target);
    if (headers) {
        for (auto it = headers->cbegin(); it != headers->cend(); ++it) {
            if (it.key() == QLatin1String("content-type"))
                request->setHeader(QNetworkRequest::ContentTypeHeader, it.value().toString());
            else
                request->setRawHeader(it.key().toLocal8Bit(), it.value().toString().toLocal8Bit());
        }
    }
    return request;
}

Request::ReplyPtr Request::adopt(QNetworkReply* reply)
{
    // The handle decides the reply's lifetime, not the manager.
    reply->setParent(nullptr);
    m_live.removeAll(QPointer<QNetworkReply>());
    for (int i = m_live.size() - 1; i >= 0; --i) {
        if (!m_live.at(i)->isRunning())
            m_live.removeAt(i);
    }
    m_live.append(reply);
    QSharedPointer<QNetworkAccessManager> manager = m_manager;
    return ReplyPtr(reply, [manager](QNetworkReply* object) mutable {
        object->deleteLater();
        manager.reset();
    });
}

Request::ReplyPtr Request::asyncGet(const QString& url, const QVariantMap* query, int timeoutMs,
                                    SuccessCallback onSuccess, ErrorCallback onError)
{
    const auto request = makeRequest(url, query, nullptr);
    return hanleReply(adopt(m_manager->get(*request)), timeoutMs, std::move(onSuccess), std::move(onError));
}

Request::ReplyPtr Request::asyncPostJson(const QString& url, const QJsonObject* body, int timeoutMs,
                                         SuccessCallback onSuccess, ErrorCallback onError)
{
    const QByteArray bytes = body ? QJsonDocument(*body).toJson(QJsonDocument::Indented) : QByteArray();
    return asyncPost(url, bytes, QStringLiteral("application/json"), timeoutMs, std::move(onSuccess),
                     std::move(onError));
}

Request::ReplyPtr Request::asyncPost(const QString& url, const QByteArray& body, const QString& contentType,
                                     int timeoutMs, SuccessCallback onSuccess, ErrorCallback onError)
{
    const QVariantMap headers{{QStringLiteral("content-type"), contentType}};
    const auto request = makeRequest(url, nullptr, &headers);
    return hanleReply(adopt(LowDelay::post(m_manager.data(), *request, body)), timeoutMs, std::move(onSuccess),
                      std::move(onError));
}

QVariantMap Request::decodeBody(const QByteArray& body, const QString& contentType)
{
    const QString type = contentType.toLower();
    if (type.contains(QLatin1String("application/json")))
        return QJsonDocument::fromJson(body).object().toVariantMap();
    if (type.contains(QLatin1String("text/plain"))) {
        const int nul = body.indexOf('\0');
        return {{QStringLiteral("text"), QString::fromUtf8(nul < 0 ? body : body.left(nul))}};
    }
    return {{QStringLiteral("bytes"), body}};
}

Request::ReplyPtr Request::hanleReply(ReplyPtr reply, int timeoutMs, SuccessCallback onSuccess,
                                      ErrorCallback onError)
{
    QSharedPointer<QReplyTimeout> timeout(new QReplyTimeout(reply, timeoutMs), deleteLaterObject);

    // The time-out handler is connected to the time-out object itself; holding it weakly
    // keeps the object from owning itself.
    QWeakPointer<QReplyTimeout> weakTimeout = timeout;
    connect(timeout.data(), &QReplyTimeout::timeout, timeout.data(), [reply, weakTimeout, onError]() {
        const auto self = weakTimeout.toStrongRef();
        if (onError)
            onError(RequestTimeout, -100, reply);
        release(reply, self);
    });

    if (!reply) {
        // Nothing to watch; still one outcome, and never before the caller has returned.
        QTimer::singleShot(0, this, [onError]() {
            if (onError)
                onError(RequestReplyError, -300, ReplyPtr());
        });
        release(reply, timeout);
        return reply;
    }

    // The time-out object is the context of every watcher, so that it can drop them alone.
    connect(reply.data(), &QNetworkReply::finished, timeout.data(), [reply, timeout, onSuccess, onError]() {
        if (reply->error() != QNetworkReply::NoError) {
            if (onError)
                onError(RequestReplyError, -302, reply);
        } else {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status < 200 || status >= 300) {
                if (onError)
                    onError(RequestReplyError, -301, reply);
            } else if (onSuccess) {
                const QVariantMap body = decodeBody(reply->readAll(),
                                                    reply->header(QNetworkRequest::ContentTypeHeader).toString());
                onSuccess(body, reply);
            }
        }
        release(reply, timeout);
    });
    connect(reply.data(), &QNetworkReply::errorOccurred, timeout.data(),
            [reply, timeout, onError](QNetworkReply::NetworkError code) {
                if (code != QNetworkReply::OperationCanceledError && onError)
                    onError(RequestNetworkError, code, reply);
                release(reply, timeout);
            });
    connect(reply.data(), &QNetworkReply::sslErrors, timeout.data(), [reply, timeout, onError](const QList<QSslError>&) {
        // Never ignored: the request fails.
        if (onError)
            onError(RequestNetworkError, -200, reply);
        release(reply, timeout);
    });
    return reply;
}
