#pragma once

#include <QJsonObject>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QVariantMap>
#include <functional>

class QNetworkAccessManager;

// Sends GET and POST requests and turns every reply into exactly one outcome: the
// success callback with the decoded body, or the error callback with a kind and a code.
// A reply cancelled through a QSharedReply gets neither.
class Request : public QObject
{
    Q_OBJECT
public:
    enum RequestErrorType {
        RequestTimeout = 1,      // code -100
        RequestNetworkError = 3, // the QNetworkReply::NetworkError code, or -200 for SSL errors
        RequestReplyError = 4,   // -300 no reply, -302 reply error, -301 HTTP status outside 200..299
    };

    using ReplyPtr = QSharedPointer<QNetworkReply>;
    using SuccessCallback = std::function<void(const QVariantMap& body, ReplyPtr reply)>;
    using ErrorCallback = std::function<void(RequestErrorType kind, int code, ReplyPtr reply)>;

    Request();
    ~Request() override;

    static QSharedPointer<QNetworkRequest> makeRequest(const QString& url, const QVariantMap* query = nullptr,
                                                       const QVariantMap* headers = nullptr);

    ReplyPtr asyncGet(const QString& url, const QVariantMap* query, int timeoutMs, SuccessCallback onSuccess,
                      ErrorCallback onError);
    ReplyPtr asyncPostJson(const QString& url, const QJsonObject* body, int timeoutMs, SuccessCallback onSuccess,
                           ErrorCallback onError);
    ReplyPtr asyncPost(const QString& url, const QByteArray& body, const QString& contentType, int timeoutMs,
                       SuccessCallback onSuccess, ErrorCallback onError);
    ReplyPtr hanleReply(ReplyPtr reply, int timeoutMs, SuccessCallback onSuccess, ErrorCallback onError);

    // The body of a successful reply, chosen by its content type.
    static QVariantMap decodeBody(const QByteArray& body, const QString& contentType);

private:
    ReplyPtr adopt(QNetworkReply* reply);

    // Shared with every reply it made: a reply keeps its manager alive, so a handle that
    // outlives this object still points at a sound reply.
    QSharedPointer<QNetworkAccessManager> m_manager;
    // Replies not yet finished, so the destructor can stop them before the manager goes.
    QList<QPointer<QNetworkReply>> m_live;
};
