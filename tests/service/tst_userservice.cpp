/*
 * Checks UserService's requests as the reference service receives them: sign-in check codes and
 * field types, passwords sent only as digests, the client keys on token requests, and how
 * workgroup fetches cancel one another. initTestCase registers one user, alice, and creates one
 * shared service. init resets the control and clears the User singleton, so each test starts
 * signed out. signIn logs alice in and copies the session and id into User by hand, because later
 * requests read their headers from there. The ordering tests end with fetchAfter, a separate fetch
 * that marks the time by which a cancelled answer would have arrived.
 */
#include "FakeSecretStore.h"
#include "ServiceTestEnv.h"
#include "TestSandbox.h"
#include "platform/fake/FakePlatform.h"
#include "platform/Platform.h"
#include "service/RequestService.h"
#include "service/UserService.h"
#include "state/State.h"
#include "state/User.h"
#include "util/AppConfig.h"
#include "util/JsonUtil.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {

// Keeps the count, flag and map from the last call of its callback. The lambda captures this, so
// the Outcome must outlive any call.
struct Outcome
{
    int calls = 0;
    bool ok = false;
    QVariantMap data;

    RequestCallback callback()
    {
        return [this](bool success, const QVariantMap& map) {
            ++calls;
            ok = success;
            data = map;
        };
    }
};

} // namespace

// The account service's requests as the reference service receives and verifies them.
class UserServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void signInRequests_data();
    void signInRequests();
    void checkCodeCoversEveryPart();
    void passwordsLeaveOnlyAsDigests();
    void tokenRequestsUseDefaultClientKey();
    void sessionRefreshWhileSignedOut();
    void costRecordTimesAreNumbers();
    void newerWorkgroupFetchCancelsOlder();
    void retriedOlderWorkgroupFetchStaysSilent();
    void destroyingServiceCancelsOnlyHeldFetch();

private:
    QJsonObject lastBody(const QString& path);
    void signIn();
    void fetchAfter(const QString& id, int delayMs);

    ServiceTestEnv m_env;
    // Bound to m_env, which is declared before it and so is already constructed.
    RefService& m_service = m_env.service();
    RefServiceControl* m_control = nullptr;
    // One service shared by every test. The cancellation tests make their own instances so they
    // can destroy them or keep them apart.
    QSharedPointer<UserService> m_users;
};

void UserServiceTest::initTestCase()
{
    QVERIFY(m_env.start());
    m_control = m_env.control();
    // The password contains a space, which the digest and check-code comparisons below have to
    // carry through.
    QVERIFY(!m_control->addUser("alice", "alice@example.org", "pa55 word").isEmpty());
    m_users.reset(new UserService(nullptr));
}

void UserServiceTest::cleanupTestCase()
{
    m_users.reset();
    Platform::install(nullptr);
}

void UserServiceTest::init()
{
    m_control->reset();
    // Clearing User makes requests go out signed out unless a test calls signIn, which
    // sessionRefreshWhileSignedOut relies on.
    User::instance()->clear();
    State::instance()->setWindowHud({});
}

// Returns an empty object when nothing arrived on the path. Otherwise it parses the most recent
// body only.
QJsonObject UserServiceTest::lastBody(const QString& path)
{
    const QJsonArray received = m_control->received(path);
    if (received.isEmpty())
        return {};
    return QJsonDocument::fromJson(received.last().toObject().value("body").toString().toUtf8()).object();
}

// One more workgroup fetch, on a service of its own, held by the service as long as
// an earlier one was, and awaited: an earlier fetch's answer, had it been let through,
// was on its way before this one was sent.
void UserServiceTest::fetchAfter(const QString& id, int delayMs)
{
    // The hold goes on before the marker fetch, so it is delayed as long as the earlier fetch was.
    m_control->delay("/api/accesscontrol/findWorkgroupInfo", delayMs);
    // A new instance, so this fetch neither cancels nor is cancelled by the fetches of the service
    // under test.
    QSharedPointer<UserService> marker(new UserService(nullptr));
    Outcome outcome;
    marker->fetchWorkgroupInfo(id, outcome.callback());
    QTRY_COMPARE_WITH_TIMEOUT(outcome.calls, 1, 10000);
}

void UserServiceTest::signIn()
{
    Outcome login;
    // Logging in does not fill User here; the fields are copied from the answer below.
    m_users->login("alice", "pa55 word", false, login.callback());
    QTRY_COMPARE_WITH_TIMEOUT(login.calls, 1, 10000);
    QVERIFY(login.ok);
    User* user = User::instance();
    user->userName = "alice";
    user->userId = login.data.value("user_id").toString();
    user->session = login.data.value("session").toString();
    user->logined = true;
}

// Both kinds of sign-in, with and without auto login, because the flag feeds the check code as
// "true" or "false".
void UserServiceTest::signInRequests_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("autoLogin");
    QTest::newRow("password, auto") << "password" << true;
    QTest::newRow("password, no auto") << "password" << false;
    QTest::newRow("code, auto") << "code" << true;
    QTest::newRow("code, no auto") << "code" << false;
}

// The service accepts the request only when its check code matches; the body shows the
// forms: time as a string of digits, the flag as a JSON bool, the password as a digest.
void UserServiceTest::signInRequests()
{
    QFETCH(QString, kind);
    QFETCH(bool, autoLogin);

    Outcome outcome;
    QString path;
    // The account or code that is sent, which is also the second part of the expected check code.
    QString a;
    if (kind == "password") {
        path = "/api/accesscontrol/actionLogin";
        a = "alice@example.org";
        m_users->login(a, "pa55 word", autoLogin, outcome.callback());
    } else {
        path = "/api/qrloginserver/loginByCode";
        a = m_control->loginCode("alice");
        m_users->loginWithCode(a, "sonder", autoLogin, outcome.callback());
    }
    QTRY_COMPARE_WITH_TIMEOUT(outcome.calls, 1, 10000);
    QVERIFY(outcome.ok);
    // A session of 64 characters.
    QCOMPARE(outcome.data.value("session").toString().size(), 64);
    QVERIFY(!outcome.data.value("user_id").toString().isEmpty());

    const QJsonObject body = lastBody(path);
    QVERIFY(!body.contains("header"));
    const QJsonObject value = body.value("value").toObject();
    QVERIFY(value.value("login_time").isString());
    // Exactly 13 digits, sent as a string.
    QVERIFY(QRegularExpression("^\\d{13}$").match(value.value("login_time").toString()).hasMatch());
    QVERIFY(value.value("auto_login").isBool());
    QCOMPARE(value.value("auto_login").toBool(), autoLogin);
    const QString key = User::instance()->clientKey;
    QCOMPARE(value.value("client_key").toString(), key);
    // Worked form: the uppercase SHA-256 hex of the prefix, the account, the client key, the same
    // login_time string and "true" or "false", joined in that order.
    QCOMPARE(value.value("check_code").toString(),
             JsonUtil::sha256Hex(AppConfig::checkCodePrefix() + a + key + value.value("login_time").toString()
                                 + (autoLogin ? "true" : "false"))
                 .toUpper());
    if (kind == "password") {
        // The password goes out as the masked form of its SHA-256 hex, never as the plain
        // password.
        QCOMPARE(value.value("password").toString(), m_control->masked(JsonUtil::sha256Hex("pa55 word")));
    } else {
        QCOMPARE(value.value("d").toString(), AppConfig::codeLoginD());
        QCOMPARE(value.value("login_type").toString(), QString("sonder"));
    }
}

void UserServiceTest::checkCodeCoversEveryPart()
{
    // Recomputing with equal inputs must give the same 64-character uppercase digest. Changing the
    // flag, the key or the time must each change it.
    const QString base = UserService::checkCode("alice", "desktop-1", "1700000000000", true);
    QCOMPARE(base.size(), 64);
    QCOMPARE(base, base.toUpper());
    QCOMPARE(UserService::checkCode("alice", "desktop-1", "1700000000000", true), base);
    QVERIFY(UserService::checkCode("alice", "desktop-1", "1700000000000", false) != base);
    QVERIFY(UserService::checkCode("alice", "desktop-2", "1700000000000", true) != base);
    QVERIFY(UserService::checkCode("alice", "desktop-1", "1700000000001", true) != base);
}

void UserServiceTest::passwordsLeaveOnlyAsDigests()
{
    signIn();
    Outcome change;
    // Three kinds of request that carry passwords; only the number of answers is awaited, not
    // success.
    m_users->updatePasswd(User::instance()->userId, "old secret", "new secret", change.callback());
    QTRY_COMPARE_WITH_TIMEOUT(change.calls, 1, 10000);
    Outcome reset;
    m_users->updatePasswdByCode("alice", "reset secret", "123456", reset.callback());
    QTRY_COMPARE_WITH_TIMEOUT(reset.calls, 1, 10000);
    Outcome registration;
    m_users->addRegisterUser("zed", "zed@example.org", "123456", "register secret", registration.callback());
    QTRY_COMPARE_WITH_TIMEOUT(registration.calls, 1, 10000);

    // No body received, on any path, may contain the word that all three plain passwords share.
    for (const QJsonValue& request : m_control->received()) {
        const QString body = request.toObject().value("body").toString();
        QVERIFY2(!body.contains("secret"), qPrintable(body));
    }
    const QJsonObject changed = lastBody("/api/accesscontrol/updateUserPassword").value("value").toObject();
    QCOMPARE(changed.value("old_password").toString(), m_control->masked(JsonUtil::sha256Hex("old secret")));
    QCOMPARE(changed.value("new_password").toString(), m_control->masked(JsonUtil::sha256Hex("new secret")));
    const QJsonObject registered = lastBody("/api/accesscontrol/addRegisterUser");
    QCOMPARE(registered.value("value").toObject().value("password").toObject().value("password").toString(),
             m_control->masked(JsonUtil::sha256Hex("register secret")));
    // The registration header carries client_key and nothing else.
    QCOMPARE(registered.value("header").toObject().keys(), QStringList{"client_key"});
}

void UserServiceTest::tokenRequestsUseDefaultClientKey()
{
    signIn();
    const QString id = User::instance()->userId;
    Outcome add;
    m_users->addToken("alice", add.callback());
    QTRY_COMPARE_WITH_TIMEOUT(add.calls, 1, 10000);
    QVERIFY(add.ok);
    // The new token is 64 characters long; fetching it must return the same token together with
    // the id that the renewal needs.
    const QString token = add.data.value("value").toString();
    QCOMPARE(token.size(), 64);
    Outcome fetch;
    m_users->fetchToken(id, fetch.callback());
    QTRY_COMPARE_WITH_TIMEOUT(fetch.calls, 1, 10000);
    QCOMPARE(fetch.data.value("token").toString(), token);
    Outcome renew;
    m_users->updateToken(id, token, fetch.data.value("id").toString(), renew.callback());
    QTRY_COMPARE_WITH_TIMEOUT(renew.calls, 1, 10000);
    QVERIFY(renew.ok);
    // Renewing must hand back a token different from the old one.
    QVERIFY(renew.data.value("value").toString() != token);

    for (const QString path : {"/api/accesscontrol/fetchUserToken", "/api/accesscontrol/addUserToken",
                               "/api/accesscontrol/updateUserToken"}) {
        const QJsonObject body = lastBody(path);
        // Inside value the client key is the literal "default", while the header carries the
        // User's own key and masked session.
        QCOMPARE(body.value("value").toObject().value("client_key").toString(), QString("default"));
        QCOMPARE(body.value("header").toObject().value("client_key").toString(), User::instance()->clientKey);
        QCOMPARE(body.value("header").toObject().value("session").toString(), m_control->masked(User::instance()->session));
    }
}

void UserServiceTest::sessionRefreshWhileSignedOut()
{
    Outcome refresh;
    // Sent with User cleared by init, so the request itself goes out but the refresh fails.
    m_users->updateSession(refresh.callback());
    QTRY_COMPARE_WITH_TIMEOUT(refresh.calls, 1, 10000);
    QVERIFY(!refresh.ok);
    // No tip: the refresh names no window.
    QVERIFY(State::instance()->windowHud().isEmpty());
    const QJsonObject value = lastBody("/api/accesscontrol/updateUserSession").value("value").toObject();
    QCOMPARE(value.value("user_id").toString(), QString());
    QCOMPARE(value.value("session").toString(), QString());
    QVERIFY(value.value("auto_login").isBool());
    // The check code is built from an empty name, the client key, the body's own update_time
    // string and false.
    QCOMPARE(value.value("check_code").toString(),
             UserService::checkCode("", User::instance()->clientKey, value.value("update_time").toString(), false));
}

void UserServiceTest::costRecordTimesAreNumbers()
{
    signIn();
    Outcome records;
    m_users->fetchUserCostRecord("day", 20230101, 20231231, records.callback());
    QTRY_COMPARE_WITH_TIMEOUT(records.calls, 1, 10000);
    QVERIFY(records.ok);
    const QJsonObject value = lastBody("/api/billingsystem/findUserCostRecord").value("value").toObject();
    // Dates passed as integers must arrive as JSON numbers, while the query type arrives as a
    // string.
    QVERIFY(value.value("start_time").isDouble());
    QCOMPARE(value.value("start_time").toInt(), 20230101);
    QCOMPARE(value.value("end_time").toInt(), 20231231);
    QVERIFY(value.value("query_type").isString());
}

void UserServiceTest::newerWorkgroupFetchCancelsOlder()
{
    signIn();
    Outcome created;
    // Creates a real workgroup so the surviving fetch can be checked against its name and admin.
    m_users->addWorkgroup("team", "alice", User::instance()->userId, created.callback());
    QTRY_COMPARE_WITH_TIMEOUT(created.calls, 1, 10000);
    QVERIFY(created.ok);
    const QString id = created.data.value("id").toString();

    m_control->delay("/api/accesscontrol/findWorkgroupInfo", 300);
    Outcome first;
    Outcome second;
    m_users->fetchWorkgroupInfo(id, first.callback());
    // Sent while the first fetch is held, so it supersedes the first.
    m_users->fetchWorkgroupInfo(id, second.callback());
    QTRY_COMPARE_WITH_TIMEOUT(second.calls, 1, 10000);
    QVERIFY(second.ok);
    QCOMPARE(second.data.value("name").toString(), QString("team"));
    QCOMPARE(second.data.value("admin_user_name").toString(), QString("alice"));
    // Waits one more held interval so that the first fetch's answer, had it been let through,
    // would have arrived.
    fetchAfter(id, 300);
    QCOMPARE(first.calls, 0);
}

// The first fetch fails once and is retried; the second is sent while the retry is on
// its way, and the retry answers first. Only the second fetch may report.
void UserServiceTest::retriedOlderWorkgroupFetchStaysSilent()
{
    signIn();
    const QString path = "/api/accesscontrol/findWorkgroupInfo";
    // The first attempt gets a 500 answer, which makes the service retry.
    m_control->envelopeStatus(path, 500, "Internal Server Error", "busy");
    // Two holds are queued: 3000 for the retry and 5000 for the second fetch, so the retry answers
    // first.
    m_control->delay(path, 3000);
    m_control->delay(path, 5000);
    Outcome first;
    Outcome second;
    m_users->fetchWorkgroupInfo("g-first", first.callback());
    // Two received means the failed attempt and its retry.
    QTRY_COMPARE_WITH_TIMEOUT(m_control->received(path).size(), 2, 20000);
    m_users->fetchWorkgroupInfo("g-second", second.callback());
    QTRY_COMPARE_WITH_TIMEOUT(second.calls, 1, 30000);
    QCOMPARE(first.calls, 0);
    const QJsonArray received = m_control->received(path);
    // Three requests, the last for g-second: the stale retry answered and started nothing further.
    QCOMPARE(received.size(), 3);
    QVERIFY(received.last().toObject().value("body").toString().contains("g-second"));
}

void UserServiceTest::destroyingServiceCancelsOnlyHeldFetch()
{
    signIn();
    m_control->delay("/api/accesscontrol/findWorkgroupInfo", 300);
    m_control->delay("/api/accesscontrol/fetchUser", 300);
    Outcome held;
    Outcome plain;
    {
        // Destroyed at the end of this block while both requests are still held.
        QSharedPointer<UserService> service(new UserService(nullptr));
        service->fetchWorkgroupInfo("nothing", held.callback());
        service->fetchUser(User::instance()->userId, plain.callback());
    }
    // fetchUser still answers after its service is gone.
    QTRY_COMPARE_WITH_TIMEOUT(plain.calls, 1, 10000);
    QVERIFY(plain.ok);
    // Waits long enough that the held workgroup answer would have been delivered if it had not
    // been cancelled.
    fetchAfter("nothing", 300);
    QCOMPARE(held.calls, 0);
}

QTEST_GUILESS_MAIN(UserServiceTest)
#include "tst_userservice.moc"
