/*
 * Drives the reference service's account endpoints through the client's own RequestService, with
 * login, code login, session refresh, logout and registration bodies built the way the client
 * builds them. Both sides must therefore agree on the check-code and password-digest formats. The
 * service starts once per run. Before each test, init signs the singleton User out and empties the
 * window HUD, so no session or notice carries over from one test to the next. The tests read the
 * service's side of things, such as session validity and issued codes, through the control object.
 */
#include "FakeSecretStore.h"
#include "ServiceTestEnv.h"
#include "TestSandbox.h"
#include "platform/fake/FakePlatform.h"
#include "platform/Platform.h"
#include "service/RequestService.h"
#include "state/State.h"
#include "state/User.h"
#include "util/AppConfig.h"
#include "util/JsonUtil.h"
#include "util/TimeUtil.h"

#include <QtTest>

#include <memory>

// The reference service's account paths, driven the way the client builds its requests:
// the check codes and password digests must agree on both sides.
class AccountsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void passwordSignIn_data();
    void passwordSignIn();
    void codeSignIn_data();
    void codeSignIn();
    void sessionLifecycle();
    void registration();

private:
    // One answer as the postJson callback delivered it; ok stays false and data empty when no
    // answer comes within post's wait.
    struct Result
    {
        bool ok = false;
        QVariantMap data;
    };
    Result post(const QString& path, const QJsonObject& body);
    static QString checkCode(const QString& a, const QString& b, const QString& c, bool autoLogin);
    QJsonObject loginBody(const QString& name, const QString& password, bool autoLogin, const QString& time);
    QJsonObject standardHeader() const;

    ServiceTestEnv m_env;
    // Bound from m_env during construction, so m_env must stay declared above this member.
    RefService& m_service = m_env.service();
    // Null until initTestCase has started the service.
    RefServiceControl* m_control = nullptr;
};

void AccountsTest::initTestCase()
{
    QVERIFY(m_env.start());
    m_control = m_env.control();
    // addUser signals failure with an empty result; alice is the account with an e-mail address
    // for the e-mail sign-in row.
    QVERIFY(!m_control->addUser("alice", "alice@example.org", "pa55 word").isEmpty());
    // bob is the account the "disabled account still signs in" row uses.
    QVERIFY(!m_control->addUser("bob", "", "x", false).isEmpty());
}

void AccountsTest::cleanupTestCase()
{
    Platform::install(nullptr);
}

void AccountsTest::init()
{
    User::instance()->clear();
    // Emptied so that sessionLifecycle can expect exactly one HUD entry, the one the expired
    // session raises.
    State::instance()->setWindowHud({});
}

AccountsTest::Result AccountsTest::post(const QString& path, const QJsonObject& body)
{
    Result result;
    bool done = false;
    RequestService::instance()->postJson(
        path, body,
        [&](bool ok, const QVariantMap& data) {
            result.ok = ok;
            result.data = data;
            done = true;
        },
        QString(), false, 1);
    // On timeout this only warns; the result keeps ok false and empty data, so the caller's
    // comparisons fail instead of hanging.
    if (!QTest::qWaitFor([&]() { return done; }, 10000))
        qWarning("no answer from %s", qPrintable(path));
    return result;
}

QString AccountsTest::checkCode(const QString& a, const QString& b, const QString& c, bool autoLogin)
{
    // Uppercase SHA-256 hex of the prefix followed by the three strings and the flag as "true" or
    // "false". For a password login these are name, client key and time. A code login passes the
    // code in place of the name.
    return JsonUtil::sha256Hex(AppConfig::checkCodePrefix() + a + b + c + (autoLogin ? "true" : "false")).toUpper();
}

QJsonObject AccountsTest::loginBody(const QString& name, const QString& password, bool autoLogin,
                                    const QString& time)
{
    const QString key = User::instance()->clientKey;
    // The password travels only as its SHA-256 hex digest, and the same client key appears both in
    // the check code and in the client_key field.
    return QJsonObject{{"value", QJsonObject{{"name_or_email", name},
                                             {"auto_login", autoLogin},
                                             {"login_time", time},
                                             {"check_code", checkCode(name, key, time, autoLogin)},
                                             {"password", JsonUtil::sha256Hex(password)},
                                             {"client_key", key}}}};
}

QJsonObject AccountsTest::standardHeader() const
{
    const User* user = User::instance();
    return QJsonObject{{"user_name", user->userName}, {"session", user->session}, {"client_key", user->clientKey}};
}

void AccountsTest::passwordSignIn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    // Names the one field to alter after the check code was computed: "flag", "key", "time" or
    // "number"; an empty value sends the body untouched.
    QTest::addColumn<QString>("tamper");
    QTest::addColumn<bool>("ok");

    QTest::newRow("by name") << "alice" << "pa55 word" << "" << true;
    QTest::newRow("by e-mail") << "alice@example.org" << "pa55 word" << "" << true;
    QTest::newRow("disabled account still signs in") << "bob" << "x" << "" << true;
    // Differs from the right password only by the missing space.
    QTest::newRow("wrong password") << "alice" << "pa55word" << "" << false;
    QTest::newRow("unknown user") << "carol" << "x" << "" << false;
    QTest::newRow("flag differs from check code") << "alice" << "pa55 word" << "flag" << false;
    QTest::newRow("other client key") << "alice" << "pa55 word" << "key" << false;
    QTest::newRow("stale time") << "alice" << "pa55 word" << "time" << false;
    QTest::newRow("time as a number") << "alice" << "pa55 word" << "number" << false;
}

void AccountsTest::passwordSignIn()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, tamper);
    QFETCH(bool, ok);

    QString time = QString::number(TimeUtil::currentMSecs());
    if (tamper == "time")
        time = QString::number(TimeUtil::currentMSecs() - 3600 * 1000);
    QJsonObject body = loginBody(name, password, true, time);
    QJsonObject value = body.value("value").toObject();
    if (tamper == "flag")
        value.insert("auto_login", false);
    if (tamper == "key")
        value.insert("client_key", "desktop-00000000000000000000000000000000");
    if (tamper == "number")
        value.insert("login_time", time.toDouble());
    body.insert("value", value);

    const Result result = post("/api/accesscontrol/actionLogin", body);
    QCOMPARE(result.ok, ok);
    if (!ok) {
        // A refused login must also carry no session.
        QCOMPARE(result.data.value("session").toString(), QString());
        return;
    }
    const QString session = result.data.value("session").toString();
    // The session is expected as 64 characters.
    QCOMPARE(session.size(), 64);
    QVERIFY(!result.data.value("user_id").toString().isEmpty());
    QVERIFY(m_control->sessionValid(session));
}

void AccountsTest::codeSignIn_data()
{
    QTest::addColumn<QString>("d");
    QTest::addColumn<bool>("ok");
    QTest::newRow("fixed d value") << AppConfig::codeLoginD() << true;
    // Any d other than the configured one must be refused.
    QTest::newRow("other d value") << "00000" << false;
}

void AccountsTest::codeSignIn()
{
    QFETCH(QString, d);
    QFETCH(bool, ok);

    // The service issues this code for alice, and it is signed in the check code in place of a
    // name.
    const QString code = m_control->loginCode("alice");
    QVERIFY(!code.isEmpty());
    const QString key = User::instance()->clientKey;
    const QString time = QString::number(TimeUtil::currentMSecs());
    const QJsonObject body{{"value", QJsonObject{{"login_type", "sonder"},
                                                 {"code", code},
                                                 {"client_key", key},
                                                 {"d", d},
                                                 {"auto_login", false},
                                                 {"login_time", time},
                                                 {"check_code", checkCode(code, key, time, false)}}}};
    const Result first = post("/api/qrloginserver/loginByCode", body);
    QCOMPARE(first.ok, ok);
    if (!ok)
        return;
    QCOMPARE(first.data.value("user_name").toString(), QString("alice"));
    QVERIFY(m_control->sessionValid(first.data.value("session").toString()));
    // A code signs in once.
    QVERIFY(!post("/api/qrloginserver/loginByCode", body).ok);
}

void AccountsTest::sessionLifecycle()
{
    const Result login = post("/api/accesscontrol/actionLogin",
                              loginBody("alice", "pa55 word", true, QString::number(TimeUtil::currentMSecs())));
    QVERIFY(login.ok);
    User* user = User::instance();
    // Copies the login into the User singleton so that standardHeader carries this session.
    user->userName = "alice";
    user->userId = login.data.value("user_id").toString();
    user->session = login.data.value("session").toString();
    user->logined = true;

    const Result profile = post("/api/accesscontrol/fetchUser",
                                QJsonObject{{"value", user->userId}, {"header", standardHeader()}});
    QVERIFY(profile.ok);
    QCOMPARE(profile.data.value("name").toString(), QString("alice"));
    QCOMPARE(profile.data.value("email").toString(), QString("alice@example.org"));
    QCOMPARE(profile.data.value("enabled").toBool(), true);

    // Session refresh, with the check code over the user name and the auto-login flag.
    const QString time = QString::number(TimeUtil::currentMSecs());
    const QJsonObject refresh{
        {"value", QJsonObject{{"user_id", user->userId},
                              {"auto_login", true},
                              {"update_time", time},
                              {"check_code", checkCode(user->userName, user->clientKey, time, true)},
                              {"client_key", user->clientKey},
                              {"session", user->session}}},
        {"header", standardHeader()}};
    const Result refreshed = post("/api/accesscontrol/updateUserSession", refresh);
    QVERIFY(refreshed.ok);
    const QString newSession = refreshed.data.value("session").toString();
    QVERIFY(!newSession.isEmpty() && newSession != user->session);
    QVERIFY(m_control->sessionValid(newSession));
    // Keeps the check code signed with true but sends auto_login false, so the refresh must be
    // refused.
    QJsonObject wrongFlag = refresh;
    QJsonObject wrongValue = refresh.value("value").toObject();
    wrongValue.insert("auto_login", false);
    wrongFlag.insert("value", wrongValue);
    QVERIFY(!post("/api/accesscontrol/updateUserSession", wrongFlag).ok);

    // Once the session has expired, the service says so and the client signs out.
    m_control->expireSession(user->session);
    // user->session still holds the first session, which was just expired; newSession was never
    // stored in User.
    const Result expired = post("/api/accesscontrol/fetchUser",
                                QJsonObject{{"value", user->userId}, {"header", standardHeader()}});
    QVERIFY(!expired.ok);
    // The client reacts to the refusal by clearing the session and showing one HUD notice.
    QVERIFY(user->isSessionEmpty());
    QCOMPARE(State::instance()->windowHud().size(), 1);

    // Logout ends the refreshed session.
    const Result logout = post("/api/accesscontrol/actionLogout",
                               QJsonObject{{"value", QJsonObject{{"session", newSession},
                                                                 {"user_id", login.data.value("user_id").toString()},
                                                                 {"client_key", user->clientKey}}},
                                           {"header", standardHeader()}});
    QVERIFY(logout.ok);
    QVERIFY(!m_control->sessionValid(newSession));
}

void AccountsTest::registration()
{
    QVERIFY(post("/api/accesscontrol/addUserVerifyCode", QJsonObject{{"value", "dora@example.org"}}).ok);
    const QString code = m_control->verifyCode("dora@example.org");
    // The service issues a six-character verification code for the address.
    QCOMPARE(code.size(), 6);

    auto body = [](const QString& verifyCode) {
        QJsonObject user;
        user.insert("name", "dora");
        user.insert("email", "dora@example.org");
        QJsonObject password;
        password.insert("password", JsonUtil::sha256Hex("s3cret"));
        QJsonObject value;
        value.insert("user", user);
        value.insert("password", password);
        value.insert("verify_code", verifyCode);
        QJsonObject header;
        header.insert("client_key", User::instance()->clientKey);
        QJsonObject envelope;
        envelope.insert("value", value);
        envelope.insert("header", header);
        return envelope;
    };
    // Sends a six-digit code that surely differs from the issued one: 222222 if the issued code is
    // 111111, otherwise 111111.
    const Result wrong = post("/api/accesscontrol/addRegisterUser", body(code == "111111" ? "222222" : "111111"));
    QVERIFY(!wrong.ok);
    // Refused for good, with words for the user.
    const QJsonObject refused = m_control->post("/api/accesscontrol/addRegisterUser", body(code == "111111" ? "222222" : "111111"));
    QCOMPARE(refused.value("status").toInt(), 401);
    QCOMPARE(refused.value("error").toString(), QString("Wrong verification code"));
    // The right code is still accepted after two wrong attempts.
    QVERIFY(post("/api/accesscontrol/addRegisterUser", body(code)).ok);
    // The code is used up, and the name is taken now.
    QVERIFY(!post("/api/accesscontrol/addRegisterUser", body(code)).ok);
    // The new account signs in with the password whose digest it registered.
    QVERIFY(post("/api/accesscontrol/actionLogin",
                 loginBody("dora", "s3cret", false, QString::number(TimeUtil::currentMSecs())))
                .ok);
    // An address without an @ gets no code.
    QVERIFY(!post("/api/accesscontrol/addUserVerifyCode", QJsonObject{{"value", "not-an-address"}}).ok);
}

// A core application without a GUI supplies the event loop that post's qWaitFor spins.
QTEST_GUILESS_MAIN(AccountsTest)
#include "tst_accounts.moc"
