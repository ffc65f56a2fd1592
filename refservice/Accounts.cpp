/*
 * Keeps user accounts, sessions, e-mail verification codes and one-time sign-in codes in four
 * Store tables that the constructor creates, and serves seven routes bound by install. login and
 * loginByCode check a request's check code, then its time against the service clock, then the
 * credential, and only then open a session row; updateSession runs the same checks after finding
 * its session. The session token goes back to the client, and userForSession turns it into the
 * user's row when it arrives as the session header. latestVerifyCode, issueVerifyCode,
 * passwordMatches and setPassword are shared steps that AccountSecurity builds on. Passwords
 * arrive as client digests and are stored as a hash of a per-user salt joined with that digest.
 */
#include "Accounts.h"

#include "Router.h"
#include "Store.h"
#include "util/AppDefaults.h"

#include <QDateTime>
#include <QJsonObject>
#include <QRandomGenerator>
#include <cstdio>

namespace {

// Seven days, 604800 seconds, added to the current time when a session opens.
constexpr qint64 SessionLifetimeSecs = 7 * 24 * 3600;
// Ten minutes; used both as the age limit for e-mail codes and as the lifetime of sign-in codes.
constexpr qint64 VerifyCodeLifetimeSecs = 600;
// Ten minutes either way: a request time within 600000 ms of the service clock passes timeIsFresh.
constexpr qint64 ClockSkewMs = 10 * 60 * 1000;

qint64 nowSecs()
{
    return QDateTime::currentSecsSinceEpoch();
}

QString str(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// Shared by login, loginByCode and updateSession whenever the check code differs.
EnvelopeReply badCheckCode()
{
    return EnvelopeReply::refuse(QStringLiteral("The request could not be verified"),
                                 QStringLiteral("The request could not be verified: its check code does not match"));
}

// The time a request carries is compared with the service's clock.
EnvelopeReply clockRefusal()
{
    return EnvelopeReply::refuse(QStringLiteral("The computer's clock is wrong"),
                                 QStringLiteral("The request's time is out of range: check the date and time"));
}

} // namespace

Accounts::Accounts(Store& store)
    : m_store(store)
{
    // users.name is NOT NULL UNIQUE and email is UNIQUE; the expires columns hold epoch seconds
    // compared against nowSecs; verify_codes has no key, so one address may hold several codes and
    // latestVerifyCode picks the newest.
    m_store.execScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS users (id TEXT PRIMARY KEY, name TEXT NOT NULL UNIQUE, email TEXT UNIQUE, "
        "salt TEXT, password TEXT, enabled INTEGER, profile_img TEXT, created INTEGER);"
        "CREATE TABLE IF NOT EXISTS sessions (token TEXT PRIMARY KEY, user_id TEXT, client_key TEXT, "
        "auto_login INTEGER, expires INTEGER);"
        "CREATE TABLE IF NOT EXISTS verify_codes (email TEXT, code TEXT, created INTEGER);"
        "CREATE TABLE IF NOT EXISTS login_codes (code TEXT PRIMARY KEY, user_id TEXT, expires INTEGER);"));
}

// The lambdas capture this, so the object must outlive the router's handlers; all routes but
// loginByCode sit under /api/accesscontrol/.
void Accounts::install(Router& router)
{
    router.envelope(QStringLiteral("/api/accesscontrol/actionLogin"), [this](Call& c) { return login(c); });
    router.envelope(QStringLiteral("/api/qrloginserver/loginByCode"), [this](Call& c) { return loginByCode(c); });
    router.envelope(QStringLiteral("/api/accesscontrol/fetchUser"), [this](Call& c) { return fetchUser(c); });
    router.envelope(QStringLiteral("/api/accesscontrol/updateUserSession"), [this](Call& c) { return updateSession(c); });
    router.envelope(QStringLiteral("/api/accesscontrol/actionLogout"), [this](Call& c) { return logout(c); });
    router.envelope(QStringLiteral("/api/accesscontrol/addUserVerifyCode"), [this](Call& c) { return addVerifyCode(c); });
    router.envelope(QStringLiteral("/api/accesscontrol/addRegisterUser"), [this](Call& c) { return registerUser(c); });
}

// Joins the fixed prefix, the three fields and the literal true or false directly, then
// upper-cases the digest text. For example, a = "bob", b = "k1", c = "123" with autoLogin true
// hashes the prefix followed by "bobk1123true". Callers compare the result with check_code
// exactly, so a lower-case digest from a client does not match.
QString Accounts::checkCode(const QString& a, const QString& b, const QString& c, bool autoLogin)
{
    const QString text = QString::fromLatin1(AppDefaults::CheckCodePrefix) + a + b + c
                         + (autoLogin ? QStringLiteral("true") : QStringLiteral("false"));
    return sha256Hex(text).toUpper();
}

// A value that is not a whole number fails the parse and the check; with now = 1000000, times from
// 400000 to 1600000 inclusive pass.
bool Accounts::timeIsFresh(const QString& millis)
{
    bool ok = false;
    const qint64 t = millis.toLongLong(&ok);
    // Compared on the side of the current time, which cannot overflow.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    return ok && t >= now - ClockSkewMs && t <= now + ClockSkewMs;
}

QString Accounts::storedPassword(const QString& salt, const QString& digest) const
{
    // The client digest is hashed once more with the account's salt in front. Login,
    // passwordMatches, setPassword and both user-creation paths all go through here, so changing
    // it invalidates every stored password.
    return sha256Hex(salt + digest);
}

QString Accounts::openSession(const QString& userId, const QString& clientKey, bool autoLogin)
{
    // The random token is the session's primary key; the row records the client key and auto-login
    // flag and expires a week after now.
    const QString token = randomHex(32);
    m_store.exec(QStringLiteral("INSERT INTO sessions (token, user_id, client_key, auto_login, expires) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {token, userId, clientKey, autoLogin ? 1 : 0, nowSecs() + SessionLifetimeSecs});
    return token;
}

QVariantMap Accounts::userForToken(const QString& session)
{
    // An empty token returns an empty map without a query, so callers treat absence and expiry
    // alike as no user.
    if (session.isEmpty())
        return {};
    // Expired rows, including those expireSessions set to 0, are not matched; the whole users row
    // comes back, salt and password columns included.
    return m_store.queryOne(QStringLiteral("SELECT u.* FROM sessions s JOIN users u ON u.id = s.user_id "
                                           "WHERE s.token = ? AND s.expires > ?"),
                            {session, nowSecs()});
}

QVariantMap Accounts::userForSession(const Call& call)
{
    // The token is read from the call's header object under the key session.
    return userForToken(str(call.header(), "session"));
}

EnvelopeReply Accounts::login(Call& call)
{
    const QJsonObject v = call.value().toObject();
    const QString nameOrEmail = str(v, "name_or_email");
    const QString clientKey = str(v, "client_key");
    const QString time = str(v, "login_time");
    const bool autoLogin = v.value(QStringLiteral("auto_login")).toBool();
    // The check code is verified before the time and before any database read, so a malformed
    // request costs no query.
    if (str(v, "check_code") != checkCode(nameOrEmail, clientKey, time, autoLogin))
        return badCheckCode();
    if (!timeIsFresh(time))
        return clockRefusal();
    const QVariantMap user = m_store.queryOne(
        QStringLiteral("SELECT * FROM users WHERE name = ? OR email = ?"), {nameOrEmail, nameOrEmail});
    // An unknown account and a wrong password get the same refusal text.
    if (user.isEmpty()
        || storedPassword(user.value("salt").toString(), str(v, "password")) != user.value("password").toString())
        return EnvelopeReply::refuse(QStringLiteral("Incorrect user name or password"));
    const QString userId = user.value("id").toString();
    return EnvelopeReply::ok(QJsonObject{{"user_id", userId},
                                         {"user_name", user.value("name").toString()},
                                         {"session", openSession(userId, clientKey, autoLogin)}});
}

EnvelopeReply Accounts::loginByCode(Call& call)
{
    const QJsonObject v = call.value().toObject();
    const QString code = str(v, "code");
    const QString clientKey = str(v, "client_key");
    const QString time = str(v, "login_time");
    const bool autoLogin = v.value(QStringLiteral("auto_login")).toBool();
    // The fixed d value must match as well as the check code, which here is built from the sign-in
    // code in place of a name.
    if (str(v, "d") != QLatin1String(AppDefaults::CodeLoginD)
        || str(v, "check_code") != checkCode(code, clientKey, time, autoLogin))
        return badCheckCode();
    if (!timeIsFresh(time))
        return clockRefusal();
    const QVariantMap row = m_store.queryOne(
        QStringLiteral("SELECT u.id, u.name FROM login_codes c JOIN users u ON u.id = c.user_id "
                       "WHERE c.code = ? AND c.expires > ?"),
        {code, nowSecs()});
    // Expired codes are not matched and stay in the table.
    if (row.isEmpty())
        return EnvelopeReply::refuse(QStringLiteral("The sign-in code is invalid"));
    // A code signs in once.
    m_store.exec(QStringLiteral("DELETE FROM login_codes WHERE code = ?"), {code});
    const QString userId = row.value("id").toString();
    return EnvelopeReply::ok(QJsonObject{{"user_id", userId},
                                         {"user_name", row.value("name").toString()},
                                         {"session", openSession(userId, clientKey, autoLogin)}});
}

EnvelopeReply Accounts::fetchUser(Call& call)
{
    const QVariantMap caller = userForSession(call);
    if (caller.isEmpty())
        return EnvelopeReply::sessionOut();
    const QString id = call.value().toString();
    // Asking for one's own id returns the full profile; any other id goes through the
    // shared-workgroup query below.
    if (id != caller.value("id").toString()) {
        // Another account: only what a shared workgroup's member list already shows,
        // and nothing to whoever shares none with it.
        const QVariantMap other = m_store.queryOne(
            QStringLiteral("SELECT u.id, u.name FROM users u WHERE u.id = ? AND EXISTS (SELECT 1 FROM "
                           "workgroup_members a JOIN workgroup_members b ON a.workgroup_id = b.workgroup_id "
                           "WHERE a.user_id = u.id AND b.user_id = ?)"),
            {id, caller.value("id")});
        if (other.isEmpty())
            return EnvelopeReply::refuse(QStringLiteral("No such user"));
        return EnvelopeReply::ok(QJsonObject{{"id", other.value("id").toString()}, {"name", other.value("name").toString()}});
    }
    // Reuses the caller's row from userForSession, so no second query is needed.
    const QVariantMap& user = caller;
    return EnvelopeReply::ok(QJsonObject{{"id", user.value("id").toString()},
                                         {"name", user.value("name").toString()},
                                         {"email", user.value("email").toString()},
                                         {"enabled", user.value("enabled").toInt() != 0},
                                         {"profile_img", user.value("profile_img").toString()}});
}

EnvelopeReply Accounts::updateSession(Call& call)
{
    const QJsonObject v = call.value().toObject();
    const QString session = str(v, "session");
    // The session comes from the body, not the header, and must still be live.
    const QVariantMap user = userForToken(session);
    if (user.isEmpty())
        return EnvelopeReply::sessionOut();
    const QString clientKey = str(v, "client_key");
    const QString time = str(v, "update_time");
    const bool autoLogin = v.value(QStringLiteral("auto_login")).toBool();
    // The check code is built from the account's stored name, so a client that signed in by e-mail
    // must still hash the name.
    if (str(v, "check_code") != checkCode(user.value("name").toString(), clientKey, time, autoLogin))
        return badCheckCode();
    if (!timeIsFresh(time))
        return clockRefusal();
    // A new session row is opened; the presented one is left as it is.
    return EnvelopeReply::ok(QJsonObject{{"session", openSession(user.value("id").toString(), clientKey, autoLogin)}});
}

EnvelopeReply Accounts::logout(Call& call)
{
    const QJsonObject v = call.value().toObject();
    // Deleting by token needs no live session; an unknown or empty token removes nothing and still
    // answers ok.
    m_store.exec(QStringLiteral("DELETE FROM sessions WHERE token = ?"), {str(v, "session")});
    return EnvelopeReply::ok();
}

EnvelopeReply Accounts::addVerifyCode(Call& call)
{
    const QString email = call.value().toString().trimmed();
    if (!email.contains(QLatin1Char('@')))
        return EnvelopeReply::refuse(QStringLiteral("Invalid e-mail address"));
    issueVerifyCode(email);
    return EnvelopeReply::ok();
}

QString Accounts::issueVerifyCode(const QString& email)
{
    // bounded excludes its upper end, so codes run from 100000 to 999999 and always have six
    // digits.
    const QString code = QString::number(QRandomGenerator::system()->bounded(100000, 1000000));
    m_store.exec(QStringLiteral("INSERT INTO verify_codes (email, code, created) VALUES (?, ?, ?)"),
                 {email, code, nowSecs()});
    // There is no mail here: whoever runs the service reads the code from its log.
    std::fprintf(stderr, "refservice: verification code for %s: %s\n", email.toUtf8().constData(),
                 code.toUtf8().constData());
    // The route handlers that call this ignore the returned code.
    return code;
}

bool Accounts::passwordMatches(const QString& userId, const QString& digest)
{
    const QVariantMap user = m_store.queryOne(QStringLiteral("SELECT salt, password FROM users WHERE id = ?"), {userId});
    // An unknown id gives false instead of being compared against an empty salt and password.
    return !user.isEmpty() && storedPassword(user.value("salt").toString(), digest) == user.value("password").toString();
}

void Accounts::setPassword(const QString& userId, const QString& digest)
{
    // A fresh salt each time means the same digest is stored differently after every change.
    const QString salt = randomHex(16);
    m_store.exec(QStringLiteral("UPDATE users SET salt = ?, password = ? WHERE id = ?"),
                 {salt, storedPassword(salt, digest), userId});
}

EnvelopeReply Accounts::registerUser(Call& call)
{
    const QJsonObject v = call.value().toObject();
    const QJsonObject user = v.value(QStringLiteral("user")).toObject();
    const QString name = str(user, "name").trimmed();
    const QString email = str(user, "email").trimmed();
    const QString digest = str(v.value(QStringLiteral("password")).toObject(), "password");
    if (name.isEmpty() || digest.isEmpty())
        return EnvelopeReply::refuse(QStringLiteral("Name and password are required"));
    // The code must be the newest live one for the given e-mail address.
    if (latestVerifyCode(email).isEmpty() || latestVerifyCode(email) != str(v, "verify_code"))
        return EnvelopeReply::refuse(QStringLiteral("Wrong verification code"));
    const QString salt = randomHex(16);
    // Name and e-mail are checked against existing accounts before the insert; either one being
    // taken refuses the request.
    if (!m_store.queryOne(QStringLiteral("SELECT id FROM users WHERE name = ? OR email = ?"), {name, email}).isEmpty())
        return EnvelopeReply::refuse(QStringLiteral("The user name or e-mail is taken"));
    const QString id = randomHex(12);
    m_store.exec(QStringLiteral("INSERT INTO users (id, name, email, salt, password, enabled, profile_img, created) "
                                "VALUES (?, ?, ?, ?, ?, 1, '', ?)"),
                 {id, name, email, salt, storedPassword(salt, digest), nowSecs()});
    // Clears all codes for the address once the account exists.
    m_store.exec(QStringLiteral("DELETE FROM verify_codes WHERE email = ?"), {email});
    return EnvelopeReply::ok(QJsonObject{{"user_id", id}});
}

QString Accounts::addUser(const QString& name, const QString& email, const QString& password, bool enabled,
                          QString* error)
{
    // The email <> '' guard keeps an empty address from matching accounts stored with an empty
    // e-mail. error must be non-null, because it is written on this path.
    if (name.isEmpty()
        || !m_store.queryOne(QStringLiteral("SELECT id FROM users WHERE name = ? OR (email <> '' AND email = ?)"),
                             {name, email}).isEmpty()) {
        *error = QStringLiteral("user exists or has no name");
        return {};
    }
    const QString id = randomHex(12);
    const QString salt = randomHex(16);
    m_store.exec(QStringLiteral("INSERT INTO users (id, name, email, salt, password, enabled, profile_img, created) "
                                "VALUES (?, ?, ?, ?, ?, ?, '', ?)"),
                 {id, name, email.isEmpty() ? QVariant() : QVariant(email), salt,
                  storedPassword(salt, passwordDigest(password)), enabled ? 1 : 0, nowSecs()});
    return id;
}

QString Accounts::latestVerifyCode(const QString& email)
{
    // created > now - 600 drops codes ten minutes old or more, and ORDER BY rowid DESC picks the
    // most recently inserted of those left; with no live code the result is an empty string.
    return m_store.queryOne(QStringLiteral("SELECT code FROM verify_codes WHERE email = ? AND created > ? "
                                           "ORDER BY rowid DESC LIMIT 1"),
                            {email, nowSecs() - VerifyCodeLifetimeSecs})
        .value("code")
        .toString();
}

// An unknown name returns an empty string and inserts nothing.
QString Accounts::issueLoginCode(const QString& userName)
{
    const QVariantMap user = m_store.queryOne(QStringLiteral("SELECT id FROM users WHERE name = ?"), {userName});
    if (user.isEmpty())
        return {};
    // The code expires VerifyCodeLifetimeSecs after issue, and loginByCode deletes it on first
    // use.
    const QString code = randomHex(16);
    m_store.exec(QStringLiteral("INSERT INTO login_codes (code, user_id, expires) VALUES (?, ?, ?)"),
                 {code, user.value("id"), nowSecs() + VerifyCodeLifetimeSecs});
    return code;
}

int Accounts::expireSessions(const QString& session, const QString& userName)
{
    // Setting expires to 0 instead of deleting makes userForToken reject these rows at once; a row
    // matches by its token or by its owner's name.
    m_store.exec(QStringLiteral("UPDATE sessions SET expires = 0 WHERE token = ? OR user_id IN "
                                "(SELECT id FROM users WHERE name = ?)"),
                 {session, userName});
    // Returns what Store::changes reports after this update.
    return m_store.changes();
}
