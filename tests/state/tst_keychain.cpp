/*
 * Exercises KeychainSecretStore against the desktop secret service on the session bus in two
 * modes, chosen by an environment variable. Without the variable, the bus address points at a path
 * that does not exist, so store calls answer Unavailable. With it, a real service is expected and
 * values must round-trip. Other cases check keepWaiting's pure timing rule, how promptShowing
 * reads well-known bus names, and that User keeps its session out of QuickStorage's loginTemp
 * record and restores it through the store.
 */
#include "TestSandbox.h"
#include "platform/fake/FakePlatform.h"
#include "platform/Platform.h"
#include "state/KeychainSecretStore.h"
#include "state/User.h"
#include "storage/QuickStorage.h"

#include <QUuid>
#include <QtTest>
#include <QDBusConnection>

#include <memory>

// The desktop secret store through QtKeychain. Plain runs point the session bus at
// nothing, so the store is missing; the "real" run (keychain-real.sh) provides a
// throw-away gnome-keyring on a private bus and sets GLOSSAMER_REAL_SECRET_STORE=1.
class KeychainTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void storeRoundTrip();
    void waitsLongerOnlyWhileAPromptIsUp_data();
    void waitsLongerOnlyWhileAPromptIsUp();
    void promptSeenOnTheBus_data();
    void promptSeenOnTheBus();
    void autoLoginThroughTheStore();

private:
    // True only when the variable is exactly "1". Every case branches on it.
    bool m_real = false;
    std::unique_ptr<TestSandbox> m_sandbox;
    // A random service name for each run, so keyring entries from earlier runs or other programs
    // never match.
    QString m_service;
};

void KeychainTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_real = qEnvironmentVariable("GLOSSAMER_REAL_SECRET_STORE") == "1";
    if (!m_real)
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/glossamer-test-bus");
    m_sandbox = std::make_unique<TestSandbox>();
    QVERIFY(m_sandbox->isValid());
    // Stays installed for all cases and is removed with nullptr in cleanupTestCase.
    Platform::install(new FakePlatform());
    m_service = "GlossamerTest-" + QUuid::createUuid().toString(QUuid::Id128);
}

void KeychainTest::cleanupTestCase()
{
    Platform::install(nullptr);
}

void KeychainTest::storeRoundTrip()
{
    KeychainSecretStore store(m_service);
    QString secret;
    if (!m_real) {
        // With no bus, both calls answer Unavailable rather than NotFound, which lets callers tell
        // a missing store from a missing key.
        QCOMPARE(store.write("k", "v"), SecretStore::Unavailable);
        QCOMPARE(store.read("k", &secret), SecretStore::Unavailable);
        return;
    }
    QCOMPARE(store.read("k", &secret), SecretStore::NotFound);
    // A non-ASCII value written twice. The second write replaces the first, and the read returns
    // the latest value.
    QCOMPARE(store.write("k", "v1 ü"), SecretStore::Ok);
    QCOMPARE(store.write("k", "v2 ü"), SecretStore::Ok);
    QCOMPARE(store.read("k", &secret), SecretStore::Ok);
    QCOMPARE(secret, QString("v2 ü"));
    QCOMPARE(store.remove("k"), SecretStore::Ok);
    QCOMPARE(store.read("k", &secret), SecretStore::NotFound);
}

void KeychainTest::waitsLongerOnlyWhileAPromptIsUp_data()
{
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<bool>("prompt");
    QTest::addColumn<bool>("wait");
    // Arguments are elapsed ms, whether a prompt is showing, a short wait of 3000 and a bound of
    // 180000. Without a prompt, waiting stops at exactly 3000 (2999 still waits). With a prompt,
    // it goes on until the bound. Once the prompt is gone, 60000 stops.
    QTest::newRow("within the short wait") << 2999 << false << true;
    QTest::newRow("short wait over, no prompt") << 3000 << false << false;
    QTest::newRow("prompt up, a minute in") << 60000 << true << true;
    QTest::newRow("prompt up, bound reached") << 180000 << true << false;
    QTest::newRow("prompt gone, a minute in") << 60000 << false << false;
}

// A store with its keyring prompt on screen is given the time a person needs to
// answer it; a silent one is not.
void KeychainTest::waitsLongerOnlyWhileAPromptIsUp()
{
    QFETCH(int, elapsed);
    QFETCH(bool, prompt);
    QFETCH(bool, wait);
    QCOMPARE(KeychainSecretStore::keepWaiting(elapsed, prompt, 3000, 180000), wait);
}

void KeychainTest::promptSeenOnTheBus_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("prompt");
    // A prompter showing a question owns its name on the session bus.
    QTest::newRow("system prompter") << "org.gnome.keyring.SystemPrompter" << true;
    QTest::newRow("private prompter") << "org.gnome.keyring.PrivatePrompter" << true;
    // Wallet daemons hold theirs for the whole session, prompt or not.
    QTest::newRow("kwalletd5") << "org.kde.kwalletd5" << false;
    QTest::newRow("kwalletd6") << "org.kde.kwalletd6" << false;
}

void KeychainTest::promptSeenOnTheBus()
{
    QFETCH(QString, name);
    QFETCH(bool, prompt);
    if (!m_real) {
        // With no bus, no name can be seen, so the answer is always false.
        QVERIFY(!KeychainSecretStore::promptShowing());
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(!KeychainSecretStore::promptShowing());
    // Owning the name on this connection makes it visible on the bus in the same way a prompter's
    // name would be.
    QVERIFY(bus.registerService(name));
    QCOMPARE(KeychainSecretStore::promptShowing(), prompt);
    QVERIFY(bus.unregisterService(name));
    // The answer drops back to false after unregistering, so each call reflects the bus as it is
    // now.
    QVERIFY(!KeychainSecretStore::promptShowing());
}

void KeychainTest::autoLoginThroughTheStore()
{
    User* user = User::instance();
    // User holds the store through a shared pointer, so it stays alive after this statement.
    user->setSecretStore(QSharedPointer<KeychainSecretStore>::create(m_service));
    user->userId = "u-real";
    user->userName = "alice";
    user->session = "session-in-keyring";
    user->logined = true;
    user->setAutoLogin(true);

    // The saved auto-login record must never contain the session text. In plain runs it is empty,
    // because the store refused the secret.
    const QString record = QuickStorage::instance()->value("loginTemp");
    QVERIFY(!record.contains("session-in-keyring"));
    QCOMPARE(record.isEmpty(), !m_real);
    // Without a store the session stays in memory.
    QCOMPARE(user->session, QString("session-in-keyring"));

    user->session.clear();
    user->logined = false;
    // Restoring succeeds only when the store gives the session back.
    QCOMPARE(user->loadAutoLogin(), m_real);
    if (m_real)
        QCOMPARE(user->session, QString("session-in-keyring"));
    // clear also erases the saved loginTemp record.
    user->clear();
    QCOMPARE(QuickStorage::instance()->value("loginTemp"), QString());
}

QTEST_GUILESS_MAIN(KeychainTest)
#include "tst_keychain.moc"
