/*
 * Serves account-maintenance requests on top of Accounts and Store. install binds eight paths
 * under /api/accesscontrol/ to private handlers, and each handler reads its arguments from the
 * Call's JSON value and answers with an EnvelopeReply. Six of the handlers first resolve the
 * caller through Accounts::userForSession and reply sessionOut when that yields no user; several
 * then also require the request's user_id to be the caller's own id. Verification codes issued by
 * Accounts are checked with latestVerifyCode and deleted once used. API tokens live in an
 * api_tokens table this class creates, at most one row per user.
 */
#include "AccountSecurity.h"

#include "Accounts.h"
#include "Router.h"
#include "Store.h"

#include <QJsonObject>
#include <QRandomGenerator>

namespace {

// A missing key or a non-string value gives an empty string, so absent fields compare as empty.
QString str(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// Eight 32-bit words from the system generator give 32 random bytes, hex-encoded into 64 lowercase
// characters.
QString newToken()
{
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

EnvelopeReply forbidden()
{
    return EnvelopeReply::refuse(QStringLiteral("Not allowed for this account"));
}

EnvelopeReply wrongCode()
{
    return EnvelopeReply::refuse(QStringLiteral("Wrong verification code"));
}

} // namespace

// Because user_id is UNIQUE, each user holds at most one API token row; IF NOT EXISTS leaves an
// existing table and its rows in place on later construction.
AccountSecurity::AccountSecurity(Store& store, Accounts& accounts)
    : m_store(store)
    , m_accounts(accounts)
{
    m_store.execScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS api_tokens (id TEXT PRIMARY KEY, user_id TEXT UNIQUE, token TEXT, "
        "client_key TEXT);"));
}

// Each lambda captures this, so this object must outlive the router's use of these handlers.
void AccountSecurity::install(Router& router)
{
    const QString base = QStringLiteral("/api/accesscontrol/");
    router.envelope(base + "updateUserPassword", [this](Call& c) { return updatePassword(c); });
    router.envelope(base + "updateUserPasswordByVerifyCode", [this](Call& c) { return resetPassword(c); });
    router.envelope(base + "addEmailVerifyCode", [this](Call& c) { return addEmailCode(c); });
    router.envelope(base + "updateEmail", [this](Call& c) { return updateEmail(c); });
    router.envelope(base + "isExistUserByName", [this](Call& c) { return userExists(c); });
    router.envelope(base + "fetchUserToken", [this](Call& c) { return fetchToken(c); });
    router.envelope(base + "addUserToken", [this](Call& c) { return addToken(c); });
    router.envelope(base + "updateUserToken", [this](Call& c) { return updateToken(c); });
}

EnvelopeReply AccountSecurity::updatePassword(Call& call)
{
    const QVariantMap user = m_accounts.userForSession(call);
    if (user.isEmpty())
        return EnvelopeReply::sessionOut();
    const QJsonObject v = call.value().toObject();
    const QString userId = user.value("id").toString();
    // Only the caller's own password can be changed; a missing user_id reads as empty.
    if (str(v, "user_id") != userId)
        return forbidden();
    const QString digest = str(v, "new_password");
    // A new digest that is not 64 characters long and a wrong old password both answer ok(false)
    // rather than a refusal, so the client sees a plain failure flag.
    if (digest.size() != 64 || !m_accounts.passwordMatches(userId, str(v, "old_password")))
        return EnvelopeReply::ok(false);
    m_accounts.setPassword(userId, digest);
    return EnvelopeReply::ok(true);
}

EnvelopeReply AccountSecurity::resetPassword(Call& call)
{
    const QJsonObject v = call.value().toObject();
    const QString nameOrEmail = str(v, "name_or_email");
    // No session is needed here; the account is found by name or e-mail.
    const QVariantMap user = m_store.queryOne(QStringLiteral("SELECT id, email FROM users WHERE name = ? OR email = ?"),
                                              {nameOrEmail, nameOrEmail});
    const QString email = user.value("email").toString();
    // An unknown account, or one with no e-mail, yields an empty code, which fails the check
    // below, so it gets the same wrongCode reply as a mistyped code.
    const QString code = email.isEmpty() ? QString() : m_accounts.latestVerifyCode(email);
    if (code.isEmpty() || code != str(v, "verify_code"))
        return wrongCode();
    // The password length is checked only after the code, so a valid code sent with a short
    // password leaves the code in place for a retry.
    if (str(v, "password").size() != 64)
        return EnvelopeReply::refuse(QStringLiteral("Password is required"));
    m_accounts.setPassword(user.value("id").toString(), str(v, "password"));
    // Every code for the address is dropped, not just the one used.
    m_store.exec(QStringLiteral("DELETE FROM verify_codes WHERE email = ?"), {email});
    return EnvelopeReply::ok();
}

EnvelopeReply AccountSecurity::addEmailCode(Call& call)
{
    // Only an '@' is required; the code is issued for the trimmed address.
    const QString email = call.value().toString().trimmed();
    if (!email.contains(QLatin1Char('@')))
        return EnvelopeReply::refuse(QStringLiteral("Invalid e-mail address"));
    m_accounts.issueVerifyCode(email);
    return EnvelopeReply::ok();
}

EnvelopeReply AccountSecurity::updateEmail(Call& call)
{
    const QVariantMap user = m_accounts.userForSession(call);
    if (user.isEmpty())
        return EnvelopeReply::sessionOut();
    const QJsonObject v = call.value().toObject();
    const QString userId = user.value("id").toString();
    if (str(v, "user_id") != userId)
        return forbidden();
    const QString email = str(v, "email").trimmed();
    // The code must have been issued for the new address, not the current one.
    const QString code = m_accounts.latestVerifyCode(email);
    if (code.isEmpty() || code != str(v, "verify_code"))
        return wrongCode();
    // The address may already be the caller's own; only another account holding it blocks the
    // change.
    if (!m_store.queryOne(QStringLiteral("SELECT id FROM users WHERE email = ? AND id <> ?"), {email, userId}).isEmpty())
        return EnvelopeReply::refuse(QStringLiteral("The e-mail address is taken"));
    m_store.exec(QStringLiteral("UPDATE users SET email = ? WHERE id = ?"), {email, userId});
    m_store.exec(QStringLiteral("DELETE FROM verify_codes WHERE email = ?"), {email});
    return EnvelopeReply::ok();
}

EnvelopeReply AccountSecurity::userExists(Call& call)
{
    if (m_accounts.userForSession(call).isEmpty())
        return EnvelopeReply::sessionOut();
    // Any signed-in user may ask about any name; the reply is a boolean.
    const QString name = call.value().toString();
    return EnvelopeReply::ok(
        !m_store.queryOne(QStringLiteral("SELECT id FROM users WHERE name = ?"), {name}).isEmpty());
}

EnvelopeReply AccountSecurity::fetchToken(Call& call)
{
    const QVariantMap user = m_accounts.userForSession(call);
    if (user.isEmpty())
        return EnvelopeReply::sessionOut();
    const QJsonObject v = call.value().toObject();
    if (str(v, "user_id") != user.value("id").toString())
        return forbidden();
    // The UNIQUE user_id allows at most one row; with none, the reply is ok() without a value.
    const QVariantMap row = m_store.queryOne(QStringLiteral("SELECT id, token FROM api_tokens WHERE user_id = ?"),
                                             {user.value("id")});
    if (row.isEmpty())
        return EnvelopeReply::ok();
    return EnvelopeReply::ok(QJsonObject{{"id", row.value("id").toString()}, {"token", row.value("token").toString()}});
}

EnvelopeReply AccountSecurity::addToken(Call& call)
{
    const QVariantMap user = m_accounts.userForSession(call);
    if (user.isEmpty())
        return EnvelopeReply::sessionOut();
    const QJsonObject v = call.value().toObject();
    const QString nameOrEmail = str(v, "name_or_email");
    // An empty value is refused first so that it cannot match an account whose name or e-mail is
    // empty.
    if (nameOrEmail.isEmpty()
        || (nameOrEmail != user.value("name").toString() && nameOrEmail != user.value("email").toString()))
        return forbidden();
    const QString token = newToken();
    // Deleting first keeps the UNIQUE user_id constraint satisfied, so adding a token replaces any
    // earlier one.
    m_store.exec(QStringLiteral("DELETE FROM api_tokens WHERE user_id = ?"), {user.value("id")});
    m_store.exec(QStringLiteral("INSERT INTO api_tokens (id, user_id, token, client_key) VALUES (?, ?, ?, ?)"),
                 {newToken().left(16), user.value("id"), token, str(v, "client_key")});
    return EnvelopeReply::ok(token);
}

EnvelopeReply AccountSecurity::updateToken(Call& call)
{
    const QVariantMap user = m_accounts.userForSession(call);
    if (user.isEmpty())
        return EnvelopeReply::sessionOut();
    const QJsonObject v = call.value().toObject();
    if (str(v, "user_id") != user.value("id").toString())
        return forbidden();
    // id, token and user_id must all match, so a token is rotated only by its owner presenting its
    // current value.
    const QVariantMap row = m_store.queryOne(
        QStringLiteral("SELECT id FROM api_tokens WHERE id = ? AND token = ? AND user_id = ?"),
        {str(v, "id"), str(v, "token"), user.value("id")});
    if (row.isEmpty())
        return EnvelopeReply::refuse(QStringLiteral("Unknown API token"));
    const QString token = newToken();
    // The row id stays the same; only the token value changes, and the new one is returned.
    m_store.exec(QStringLiteral("UPDATE api_tokens SET token = ? WHERE id = ?"), {token, row.value("id")});
    return EnvelopeReply::ok(token);
}
