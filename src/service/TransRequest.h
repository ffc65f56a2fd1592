#pragma once

#include "service/QSharedReply.h"
#include "service/RequestCallback.h"
#include "service/RequestService.h"
#include "util/TransUtil.h"

#include <QJsonObject>
#include <QNetworkReply>
#include <QSharedPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// What the translation services share: the user headers, the held request on the
// translation path and the cached language list.
class TransRequest
{
public:
    TransRequest() = delete;

    static const QString Path;

    // {"fn", "session", "client_key", "user"}.
    static QJsonObject header(const QString& fn);
    // "session", "client_key", "user_name" as key-value pairs: the header of the
    // history and repository requests.
    static QVariantList historyHeader();

    // Posts body on the translation path, its reply held by service->*holder: a newer
    // request through the holder silences it. handler(Service* self, bool ok, reply)
    // gets a null self once the service is gone.
    template <typename Service, typename Handler>
    static void postHeld(Service* service, QSharedReply* Service::*holder, const QJsonObject& body,
                         const QString& tipWindow, int attempts, Handler handler)
    {
        QWeakPointer<Service> weak = service->sharedFromThis();
        (service->*holder)->hold(
            [&](RequestCallback onReply) {
                return RequestService::instance()->postJsonForTrans(Path, body, std::move(onReply), tipWindow,
                                                                    attempts);
            },
            [weak, handler](bool ok, const QVariantMap& reply) {
                const QSharedPointer<Service> self = weak.toStrongRef();
                handler(self.data(), ok, reply);
            });
    }

    // The language map kept under cacheKey while fresh (unless force); else asked for
    // with body, held by service->*holder, and kept.
    template <typename Service>
    static void supportLang(Service* service, QSharedReply* Service::*holder, const QString& cacheKey,
                            const QJsonObject& body, const QString& tipWindow, int attempts,
                            const RequestCallback& callback, bool force)
    {
        (service->*holder)->clear(true);
        QVariantMap cached;
        if (!force && TransUtil::cachedLangMap(cacheKey, &cached)) {
            callback(true, cached);
            return;
        }
        postHeld(service, holder, body, tipWindow, attempts,
                 [cacheKey, callback](Service* self, bool ok, const QVariantMap& reply) {
                     if (!self) {
                         callback(false, QVariantMap());
                         return;
                     }
                     if (!ok) {
                         callback(false, reply);
                         return;
                     }
                     callback(true, TransUtil::storeLangMap(cacheKey, reply));
                 });
    }
};
