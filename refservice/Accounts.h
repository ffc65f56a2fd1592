#pragma once

#include "Call.h"

#include <QString>
#include <QVariantMap>

class Router;
class Store;

// Accounts, sign-in and sessions.
class Accounts
{
public:
    explicit Accounts(Store& store);

    void install(Router& router);

    // The account the envelope's "header"."session" belongs to, or an empty map when the
    // session is unknown or expired. Paths that need a signed-in caller answer
    // EnvelopeReply::sessionOut() when this is empty.
    QVariantMap userForSession(const Call& call);
    QVariantMap userForToken(const QString& session);

    // Test-control helpers.
    QString addUser(const QString& name, const QString& email, const QString& password, bool enabled,
                    QString* error);
    QString latestVerifyCode(const QString& email);
    QString issueLoginCode(const QString& userName);
    int expireSessions(const QString& session, const QString& userName);

    // A new e-mailed code (printed to the log, readable through the test controls).
    QString issueVerifyCode(const QString& email);
    bool passwordMatches(const QString& userId, const QString& digest);
    void setPassword(const QString& userId, const QString& digest);

    // The check code that sign-in and session requests carry.
    static QString checkCode(const QString& a, const QString& b, const QString& c, bool autoLogin);
    static QString passwordDigest(const QString& password) { return sha256Hex(password); }

private:
    EnvelopeReply login(Call& call);
    EnvelopeReply loginByCode(Call& call);
    EnvelopeReply fetchUser(Call& call);
    EnvelopeReply updateSession(Call& call);
    EnvelopeReply logout(Call& call);
    EnvelopeReply addVerifyCode(Call& call);
    EnvelopeReply registerUser(Call& call);

    QString openSession(const QString& userId, const QString& clientKey, bool autoLogin);
    QString storedPassword(const QString& salt, const QString& digest) const;
    static bool timeIsFresh(const QString& millis);

    Store& m_store;
};
