/*
 * Keeps the signed-in user as one shared object and stores its auto-login state in two places. The
 * session text goes into a secret store under "session/" plus the user id. The user defaults hold
 * a record of id, name, login type and time, plus a SHA-256 check value over those fields and the
 * stored session. writeRecord builds that record; loadAutoLogin reads it back, fetches the session
 * from the store and signs in only when the recomputed check value matches. setAutoLogin(false)
 * and clear() remove both the record and the stored sessions.
 */
#include "state/User.h"

#include "state/KeychainSecretStore.h"
#include "storage/QuickStorage.h"
#include "util/AppConfig.h"
#include "util/JsonUtil.h"
#include "util/TimeUtil.h"

#include <QUuid>

namespace {

const QString UuidKey = QStringLiteral("uuid");
const QString RecordKey = QStringLiteral("loginTemp");

QString secretKey(const QString& userId)
{
    // Each user gets its own store entry, so the session of user "42" sits under "session/42".
    return QStringLiteral("session/") + userId;
}

} // namespace

User* User::instance()
{
    // Built on the first call and never deleted; C++ makes the first-call construction
    // thread-safe.
    static User* s_instance = new User();
    return s_instance;
}

User::User()
    : QObject(nullptr)
    , clientKey(deviceId())
{
}

QString User::deviceId()
{
    // The id stored under "uuid" wins, so clear() and later runs keep the same device id.
    QString id = QuickStorage::instance()->value(UuidKey);
    if (id.isEmpty()) {
        id = QStringLiteral("desktop-") + QUuid::createUuid().toString(QUuid::Id128);
        // Made while the first page is built: written once the window is up.
        QuickStorage::instance()->setValueSoon(UuidKey, id);
    }
    return id;
}

void User::setSecretStore(QSharedPointer<SecretStore> store)
{
    m_secretStore = store;
}

SecretStore* User::secretStore()
{
    // Created on first use; a store set beforehand takes its place.
    if (!m_secretStore)
        m_secretStore.reset(new KeychainSecretStore(QStringLiteral("Glossamer")));
    return m_secretStore.data();
}

bool User::isSessionEmpty() const
{
    // Not signed in counts as empty even while old session text remains.
    return !logined || session.isEmpty();
}

QString User::checkValue(const QString& session, const QString& userId, const QString& userName, quint32 time,
                         int loginType)
{
    // The configured word comes first, then the fields in this order joined by '|'. Session "abc",
    // id "7", name "Ann", time 100 and type 2 end in "…|abc|7|Ann|100|2". Changing any one of them
    // changes the hash.
    const QStringList parts{AppConfig::loginRecordWord(), session, userId, userName, QString::number(time),
                            QString::number(loginType)};
    return JsonUtil::sha256Hex(parts.join(QLatin1Char('|')));
}

void User::forgetStoredSession(const QString& id)
{
    // An empty id is skipped, so no entry under the bare "session/" key is removed.
    if (!id.isEmpty())
        secretStore()->remove(secretKey(id));
}

SecretStore::Result User::writeRecord()
{
    // The record keeps its members, but "s" stays empty: the session goes to the secret
    // store and the check value covers what the store gives back. Without a store there
    // is no record, and the session lives in memory only.
    QString stored;
    // Each sign-in asks the store again: it may have started since it last failed.
    secretStore()->retry();
    SecretStore::Result result = secretStore()->write(secretKey(userId), session);
    if (result == SecretStore::Ok)
        result = secretStore()->read(secretKey(userId), &stored);
    // Any failure removes the previous record, so no record can point at a session the store did
    // not take. NotFound right after a successful write is reported as Unavailable.
    if (result != SecretStore::Ok) {
        QuickStorage::instance()->remove(RecordKey);
        return result == SecretStore::NotFound ? SecretStore::Unavailable : result;
    }
    // The time is in the record and in the check value, so editing "t" in the stored text makes
    // loadAutoLogin refuse it.
    const quint32 time = TimeUtil::currentSecs();
    const QVariantMap record{{"c", checkValue(stored, userId, userName, time, loginType)},
                             {"i", userId},
                             {"n", userName},
                             {"p", loginType},
                             {"s", QString()},
                             {"t", time}};
    QuickStorage::instance()->setValue(RecordKey, JsonUtil::mapToStr(record));
    return SecretStore::Ok;
}

SecretStore::Result User::setAutoLogin(bool on)
{
    SecretStore::Result holds = SecretStore::Ok;
    if (on) {
        holds = writeRecord();
    } else {
        // The record may name an earlier user than the current one, so both entries are removed.
        forgetStoredSession(JsonUtil::mapFromStr(QuickStorage::instance()->value(RecordKey)).value("i").toString());
        forgetStoredSession(userId);
        QuickStorage::instance()->remove(RecordKey);
    }
    // Set whatever writeRecord returned; callers learn the outcome from the returned result.
    autoLogin = on;
    return holds;
}

bool User::loadAutoLogin()
{
    const QString text = QuickStorage::instance()->value(RecordKey);
    if (text.isEmpty())
        return false;
    const QVariantMap record = JsonUtil::mapFromStr(text);
    const QString id = record.value("i").toString();
    QString stored;
    const SecretStore::Result result = secretStore()->read(secretKey(id), &stored);
    // No store this time, or its question dismissed: sign in by hand, and keep the
    // record for a run that opens it.
    if (result == SecretStore::Unavailable || result == SecretStore::Declined)
        return false;

    // The fields are assigned before the check because checkValue reads them from the members.
    const quint32 time = record.value("t").toUInt();
    session = stored;
    userId = id;
    userName = record.value("n").toString();
    loginType = record.value("p").toInt();
    if (checkValue(session, userId, userName, time, loginType) == record.value("c").toString()) {
        logined = true;
        autoLogin = true;
        return true;
    }
    // On a mismatch the user stays signed out, but the record itself is left in the defaults.
    session.clear();
    userId.clear();
    userName.clear();
    loginType = 0;
    logined = false;
    return false;
}

void User::setSession(const QString& text)
{
    if (text.isEmpty())
        return;
    session = text;
    // Each new session rewrites the record so its check value covers the new session; the result
    // is not looked at.
    if (autoLogin)
        writeRecord();
}

void User::clear()
{
    // Kept because userId is cleared before the store entry is removed.
    const QString oldUserId = userId;
    userName.clear();
    userEmail.clear();
    apiToken.clear();
    apiTokenId.clear();
    userId.clear();
    session.clear();
    chargeType.clear();
    defaultWorkgroup.clear();
    balance = -1.0;
    logined = false;
    discount = 0;
    cost = 0;
    prePayLimit = 0;
    postPayLimit = 0;
    clientKey = deviceId();
    forgetStoredSession(oldUserId);
    // This runs after userId is cleared, so it removes only the entry named in the record, and the
    // record itself.
    setAutoLogin(false);
}
