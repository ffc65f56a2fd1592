/*
 * Builds the identity fields of the current User for translation requests: one named object for a
 * request header, and one flat key-value list for history requests.
 */
#include "service/TransRequest.h"

#include "state/User.h"

const QString TransRequest::Path = QStringLiteral("/api/imt");

QJsonObject TransRequest::header(const QString& fn)
{
    const User* user = User::instance();
    return QJsonObject{{QStringLiteral("fn"), fn},
                       {QStringLiteral("session"), user->session},
                       {QStringLiteral("client_key"), user->clientKey},
                       {QStringLiteral("user"), user->userName}};
}

// The same three values as header, but the name goes under user_name and the entries alternate
// key, value, value.
QVariantList TransRequest::historyHeader()
{
    const User* user = User::instance();
    return {QStringLiteral("session"), user->session, QStringLiteral("client_key"), user->clientKey,
            QStringLiteral("user_name"), user->userName};
}
