#pragma once

#include "service/Request.h"
#include "service/RequestCallback.h"

#include <QJsonObject>
#include <QNetworkReply>
#include <QObject>
#include <QSharedPointer>
#include <QVariantList>
#include <QVariantMap>

// The one client of the service's API: posts JSON envelopes, retries, notices an
// expired session, shows failure tips and reports server failures.
class RequestService : public QObject
{
    Q_OBJECT
public:
    static RequestService* instance();
    ~RequestService() override;

    static QSharedPointer<QVariantMap> pairsToSharedMap(const QVariantList& pairs);
    static QSharedPointer<QJsonObject> buildJson(const QVariantList& valuePairs,
                                                 const QVariantList& headerPairs = QVariantList());
    static QSharedPointer<QJsonObject> buildJsonOfValue(const QVariant& value,
                                                        const QVariantList& headerPairs = QVariantList());

    // Envelope paths: the reply's "status" decides.
    QSharedPointer<QNetworkReply> postJson(const QString& path, const QJsonObject& body, RequestCallback callback,
                                           const QString& tipWindow, bool report, int attempts);
    // The translation path: the reply's "header"."ret_code" decides.
    QSharedPointer<QNetworkReply> postJsonForTrans(const QString& path, const QJsonObject& body,
                                                   RequestCallback callback, const QString& tipWindow, int attempts);

    // A failure map carries this flag, true, when a dialog about that failure has been
    // shown (or is shown right after the callback); callers that show their own
    // dialog do so only when it is not set.
    static const QString TipShownKey;
    static bool tipShown(const QVariantMap& failure) { return failure.value(TipShownKey).toBool(); }

    struct Failure
    {
        QString title;
        QString message;
    };
    // The tip of a transport failure: "no answer" only when none came, else the HTTP
    // status (and the service's own words when its error page carries them).
    static Failure describeFailure(int code, const Request::ReplyPtr& reply);

    Request* request() const { return m_request; }
    QString baseUrl() const { return m_baseUrl; }

    // How long one attempt of a request may take.
    static constexpr int AttemptTimeoutMs = 60000;
    // Tests only: another per-attempt time-out.
    static void setAttemptTimeoutForTesting(int timeoutMs);

private:
    RequestService();

    QSharedPointer<QNetworkReply> postJsonLoop(const QString& url, QSharedPointer<QJsonObject> body,
                                               RequestCallback callback, const QString& tipWindow, bool report,
                                               int attempts);
    QSharedPointer<QNetworkReply> postJsonForTransLoop(const QString& url, QSharedPointer<QJsonObject> body,
                                                       RequestCallback callback, const QString& tipWindow,
                                                       int attempts);
    // True when it told the user (the session was live).
    static bool sessionExpired();
    // The text of a refusal; a generic one when the service gave none.
    static QString refusal(const QVariantMap& reply, bool errorFirst);

    Request* m_request;
    QString m_baseUrl;
};
