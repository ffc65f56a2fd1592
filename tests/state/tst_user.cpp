/*
 * Tests the User singleton's device identifier, its auto-login record and local sign-out. The
 * session goes to a FakeSecretStore, and the record is kept as JSON text under "loginTemp" in
 * QuickStorage, inside the sandboxed home. init gives every test a new secret store and calls
 * clear(), which clearSignsOutLocally shows also empties the record and the stored secret. A test
 * signs in by setting fields, saves with setAutoLogin(true), imitates a new run with
 * forgetFields(), and then checks what loadAutoLogin() brings back.
 */
#include "FakeSecretStore.h"
#include "TestSandbox.h"
#include "platform/fake/FakePlatform.h"
#include "platform/Platform.h"
#include "state/User.h"
#include "storage/QuickStorage.h"
#include "util/AppConfig.h"
#include "util/JsonUtil.h"

#include <QtTest>

#include <memory>

// Identity, the auto-login record and local sign-out, with the session in a fake secret
// store and the record in the real user-defaults file of a temporary home.
class UserTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once per run, so the sandbox, the platform and the User singleton are shared by every
    // test.
    void initTestCase();
    void init();
    void cleanupTestCase();

    void deviceIdIsMadeOnceAndKept();
    void recordRoundTrip_data();
    void recordRoundTrip();
    void tamperedRecordSignsOut_data();
    void tamperedRecordSignsOut();
    void noRecordRestoresNothing();
    void withoutSecretStoreSessionStaysInMemory();
    void setSessionFollowsTheFlag();
    void emptySessionKeepsTheOld();
    void clearSignsOutLocally();

private:
    void signIn(const QString& name = "alice");
    // A new run: the fields start empty, the stores keep what they had.
    void forgetFields();
    // Reads the auto-login record as a map; record() and setRecord() let a test edit single
    // members of the JSON text.
    QVariantMap record() const { return JsonUtil::mapFromStr(QuickStorage::instance()->value("loginTemp")); }
    void setRecord(const QVariantMap& map) { QuickStorage::instance()->setValue("loginTemp", JsonUtil::mapToStr(map)); }

    std::unique_ptr<TestSandbox> m_sandbox;
    QSharedPointer<FakeSecretStore> m_secrets;
    // Points at the singleton; it is not owned here.
    User* m_user = nullptr;
};

void UserTest::initTestCase()
{
    // Test mode is switched on before the sandbox and platform are made, so any path they resolve
    // through QStandardPaths is a test path.
    QStandardPaths::setTestModeEnabled(true);
    m_sandbox = std::make_unique<TestSandbox>();
    QVERIFY(m_sandbox->isValid());
    // The platform is installed before the first User::instance() call.
    Platform::install(new FakePlatform());
    m_user = User::instance();
}

void UserTest::cleanupTestCase()
{
    Platform::install(nullptr);
}

void UserTest::init()
{
    // A fresh store each time keeps secrets saved by one test out of the next.
    m_secrets.reset(new FakeSecretStore());
    // The store is handed over before clear(), so clear() empties this new store.
    m_user->setSecretStore(m_secrets);
    m_user->clear();
    // clear() keeps userLogo and loginType (clearSignsOutLocally checks this), so they are reset
    // by hand.
    m_user->userLogo.clear();
    m_user->loginType = 0;
}

// Sets the fields directly rather than through setSession(), so nothing reaches either store until
// setAutoLogin() is called.
void UserTest::signIn(const QString& name)
{
    m_user->userName = name;
    m_user->userId = "u-17";
    m_user->session = "sess-abc";
    m_user->loginType = 2;
    m_user->logined = true;
}

// Leaves clientKey, the record and the secret store alone, the way a restart would.
void UserTest::forgetFields()
{
    m_user->userName.clear();
    m_user->userId.clear();
    m_user->session.clear();
    m_user->loginType = 0;
    m_user->logined = false;
    m_user->autoLogin = false;
}

void UserTest::deviceIdIsMadeOnceAndKept()
{
    // Without a stored "uuid", deviceId() has to make a new one.
    QuickStorage::instance()->remove("uuid");
    const QString id = User::deviceId();
    // The length is 40: the 8 characters of "desktop-" plus 32 hex digits.
    QCOMPARE(id.size(), 40);
    QVERIFY(QRegularExpression("^desktop-[0-9a-f]{32}$").match(id).hasMatch());
    QCOMPARE(QuickStorage::instance()->value("uuid"), id);
    // The second call returns the stored value instead of making another.
    QCOMPARE(User::deviceId(), id);
    m_user->clear();
    // clear() fills clientKey from deviceId().
    QCOMPARE(m_user->clientKey, id);
}

void UserTest::recordRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain name") << "alice";
    // The check value joins its fields with '|', so a name that contains bars must still
    // round-trip.
    QTest::newRow("name with bars") << "a|b||c";
    QTest::newRow("chinese name") << "张三";
}

void UserTest::recordRoundTrip()
{
    QFETCH(QString, name);
    signIn(name);
    m_user->setAutoLogin(true);
    QVERIFY(m_user->autoLogin);

    // The record is compact JSON with members c, i, n, p, s and t.
    const QString text = QuickStorage::instance()->value("loginTemp");
    // Compact, members in key order, and no session in clear text.
    QVERIFY(QRegularExpression(R"(^\{"c":"[0-9a-f]{64}","i":"u-17","n":".*","p":2,"s":"","t":\d+\}$)")
                .match(text)
                .hasMatch());
    QVERIFY(!text.contains("sess-abc"));
    // The session is kept in the secret store under "session/" plus the user id.
    QCOMPARE(m_secrets->secrets.value("session/u-17"), QString("sess-abc"));
    const QVariantMap saved = record();
    // Recomputes the check by hand as the SHA-256 hex of word|session|id|name|time|type, for
    // example "<word>|sess-abc|u-17|alice|<t>|2".
    const QString expected = JsonUtil::sha256Hex(QStringList{AppConfig::loginRecordWord(), "sess-abc", "u-17", name,
                                                             saved.value("t").toString(), "2"}
                                                     .join('|'));
    QCOMPARE(saved.value("c").toString(), expected);

    forgetFields();
    QVERIFY(m_user->loadAutoLogin());
    QCOMPARE(m_user->session, QString("sess-abc"));
    QCOMPARE(m_user->userId, QString("u-17"));
    QCOMPARE(m_user->userName, name);
    QCOMPARE(m_user->loginType, 2);
    QVERIFY(m_user->logined);
    QVERIFY(m_user->autoLogin);
    QVERIFY(!m_user->isSessionEmpty());
}

void UserTest::tamperedRecordSignsOut_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QVariant>("value");

    // Each row changes one thing after the record is saved; "store" and "text" are not record
    // members and get their own branches below.
    QTest::newRow("name edited") << "n" << QVariant("mallory");
    QTest::newRow("user id edited") << "i" << QVariant("u-18");
    QTest::newRow("time edited") << "t" << QVariant(12345);
    QTest::newRow("login type edited") << "p" << QVariant(0);
    QTest::newRow("check value edited") << "c" << QVariant(QString(64, 'a'));
    QTest::newRow("session put in clear") << "s" << QVariant("other-session");
    QTest::newRow("stored session replaced") << "store" << QVariant("other-session");
    QTest::newRow("stored session gone") << "store" << QVariant();
    QTest::newRow("not JSON") << "text" << QVariant("{not json");
}

void UserTest::tamperedRecordSignsOut()
{
    QFETCH(QString, member);
    QFETCH(QVariant, value);

    signIn();
    m_user->setAutoLogin(true);
    if (member == "store") {
        if (value.isValid())
            m_secrets->secrets.insert("session/u-17", value.toString());
        else
            m_secrets->secrets.clear();
    } else if (member == "text") {
        QuickStorage::instance()->setValue("loginTemp", value.toString());
    } else {
        QVariantMap changed = record();
        changed.insert(member, value);
        setRecord(changed);
    }
    // Kept so the test can show that a failed load leaves the record text unchanged.
    const QString stored = QuickStorage::instance()->value("loginTemp");

    forgetFields();
    // A nonzero start shows that a failed load resets loginType to 0 instead of leaving it as it
    // was.
    m_user->loginType = 1;
    // "s" in the record is never trusted: the session comes from the secret store only.
    const bool restored = m_user->loadAutoLogin();
    if (member == "s") {
        QVERIFY(restored);
        QCOMPARE(m_user->session, QString("sess-abc"));
        return;
    }
    // A rejected record signs out in memory only; neither the record nor the store is deleted.
    QVERIFY(!restored);
    QCOMPARE(m_user->session, QString());
    QCOMPARE(m_user->userId, QString());
    QCOMPARE(m_user->userName, QString());
    QCOMPARE(m_user->loginType, 0);
    QVERIFY(!m_user->logined);
    QVERIFY(m_user->isSessionEmpty());
    QCOMPARE(QuickStorage::instance()->value("loginTemp"), stored);
}

void UserTest::noRecordRestoresNothing()
{
    // With no record, loading returns false and changes no field, so userName stays "kept".
    QuickStorage::instance()->remove("loginTemp");
    m_user->userName = "kept";
    QVERIFY(!m_user->loadAutoLogin());
    QCOMPARE(m_user->userName, QString("kept"));
}

void UserTest::withoutSecretStoreSessionStaysInMemory()
{
    signIn();
    // With the store unavailable, setAutoLogin() writes no record, and the session lives only in
    // memory.
    m_secrets->available = false;
    m_user->setAutoLogin(true);
    QCOMPARE(QuickStorage::instance()->value("loginTemp"), QString());
    QCOMPARE(m_user->session, QString("sess-abc"));
    QVERIFY(!m_user->isSessionEmpty());

    // A record from a run that had a store waits for a run that has one again.
    m_secrets->available = true;
    m_user->setAutoLogin(true);
    const QString stored = QuickStorage::instance()->value("loginTemp");
    QVERIFY(!stored.isEmpty());
    forgetFields();
    m_secrets->available = false;
    // A record whose session cannot be fetched is refused, but the record is kept for a later run.
    QVERIFY(!m_user->loadAutoLogin());
    QCOMPARE(QuickStorage::instance()->value("loginTemp"), stored);
    m_secrets->available = true;
    QVERIFY(m_user->loadAutoLogin());
    QCOMPARE(m_user->session, QString("sess-abc"));
}

void UserTest::setSessionFollowsTheFlag()
{
    signIn();
    m_user->setAutoLogin(false);
    // With auto-login off, setSession() changes only the field.
    m_user->setSession("sess-2");
    QCOMPARE(m_user->session, QString("sess-2"));
    QCOMPARE(QuickStorage::instance()->value("loginTemp"), QString());
    QVERIFY(m_secrets->secrets.isEmpty());

    m_user->setAutoLogin(true);
    // With auto-login on, the new session is stored; loading then succeeds with "sess-3", so the
    // record's check value was renewed as well.
    m_user->setSession("sess-3");
    QCOMPARE(m_secrets->secrets.value("session/u-17"), QString("sess-3"));
    forgetFields();
    QVERIFY(m_user->loadAutoLogin());
    QCOMPARE(m_user->session, QString("sess-3"));
}

void UserTest::emptySessionKeepsTheOld()
{
    signIn();
    m_user->setAutoLogin(true);
    const QString stored = QuickStorage::instance()->value("loginTemp");
    // An empty session is ignored, and neither store is touched.
    m_user->setSession(QString());
    QCOMPARE(m_user->session, QString("sess-abc"));
    QVERIFY(!m_user->isSessionEmpty());
    QCOMPARE(QuickStorage::instance()->value("loginTemp"), stored);
    QCOMPARE(m_secrets->secrets.value("session/u-17"), QString("sess-abc"));
}

void UserTest::clearSignsOutLocally()
{
    signIn();
    m_user->userLogo = "https://example.invalid/a.png";
    m_user->userEmail = "a@b";
    m_user->apiToken = "tok";
    m_user->apiTokenId = "7";
    m_user->chargeType = "pre";
    m_user->defaultWorkgroup = "w1";
    m_user->balance = 12.5;
    m_user->discount = 1;
    m_user->cost = 2;
    m_user->prePayLimit = 3;
    m_user->postPayLimit = 4;
    // Noted here to show that clear() keeps the device key.
    const QString key = m_user->clientKey;
    m_user->setAutoLogin(true);

    m_user->clear();
    QVERIFY(m_user->isSessionEmpty());
    QCOMPARE(m_user->userName, QString());
    QCOMPARE(m_user->userEmail, QString());
    QCOMPARE(m_user->apiToken, QString());
    QCOMPARE(m_user->apiTokenId, QString());
    QCOMPARE(m_user->userId, QString());
    QCOMPARE(m_user->session, QString());
    QCOMPARE(m_user->chargeType, QString());
    QCOMPARE(m_user->defaultWorkgroup, QString());
    // After clear(), balance is -1 rather than 0.
    QCOMPARE(m_user->balance, -1.0);
    QCOMPARE(m_user->discount + m_user->cost + m_user->prePayLimit + m_user->postPayLimit, 0);
    QVERIFY(!m_user->logined);
    QVERIFY(!m_user->autoLogin);
    QCOMPARE(m_user->clientKey, key);
    QCOMPARE(m_user->userLogo, QString("https://example.invalid/a.png"));
    QCOMPARE(m_user->loginType, 2);
    QCOMPARE(QuickStorage::instance()->value("loginTemp"), QString());
    QVERIFY(m_secrets->secrets.isEmpty());
}

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(UserTest)
#include "tst_user.moc"
