/*
 * Exercises the sign-in controller end to end against the reference service. This covers password,
 * web-link and automatic sign-in, registration and password reset with mailed codes, password
 * change, session refresh and sign-out, all driven as Dispatch actions. Results are read from
 * State, User, QuickStorage's "loginTemp" record, and a FakeSecretStore whose flags simulate a
 * missing, failing or declining keyring. initTestCase routes http URLs to openUrl so that browser
 * links are collected in m_opened, and tests hand QFileOpenEvents to an AppEventFilter as the
 * application would. init resets every singleton and mounts a new controller, and cleanup restores
 * the request time-out and releases it. signOutWithServiceStopped stops the service, so it must
 * run last.
 */
#include "FakeSecretStore.h"
#include "ClientFence.h"
#include "ServiceTestEnv.h"
#include "TestSandbox.h"
#include "app/AppEventFilter.h"
#include "ctrl/Dispatch.h"
#include "ctrl/GlobalCtrl.h"
#include "ctrl/UserLoginCtrl.h"
#include "platform/fake/FakePlatform.h"
#include "platform/Platform.h"
#include "service/RequestService.h"
#include "state/State.h"
#include "state/User.h"
#include "state/WebSignIn.h"
#include "storage/QuickStorage.h"
#include "storage/TextTransStorage.h"

#include <QDesktopServices>
#include <QFileOpenEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The sign-in controller end to end against the reference service, driven through
// Dispatch as the pages drive it.
class UserLoginCtrlTest : public QObject
{
    Q_OBJECT

public slots:
    // Stands in for the browser.
    void openUrl(const QUrl& url) { m_opened.append(url); }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void passwordSignIn();
    void signInFailureShowsOneDialog_data();
    void signInFailureShowsOneDialog();
    void disabledAccountStaysOnSignInPage();
    void webSignInThroughTheLink_data();
    void webSignInThroughTheLink();
    void foreignLinkDoesNotSignIn();
    void automaticSignInFromSavedRecord();
    void rememberMeWithoutSecretStore();
    void rememberMeWithKeyringDeclined();
    void automaticSignInWithRevokedSession();
    void refreshWithoutSessionKeepsOldSession();
    void registrationWithMailedCode();
    void registrationChecks_data();
    void registrationChecks();
    void passwordResetWithMailedCode();
    void resetChecks_data();
    void resetChecks();
    void passwordChange_data();
    void passwordChange();
    void controllerWhileSignedInKeepsRefresh();
    void signOutOnline();
    void sessionExpiryWhileSignedIn();
    // Last: stops the service.
    void signOutWithServiceStopped();

private:
    // Runs an action on the sign-in controller as a page would; the tests check the bool with
    // QVERIFY.
    bool run(const QString& action, const QVariantList& args = {})
    {
        return Dispatch::instance()->run(Dispatch::Ctrl_UserLogin, action, args);
    }
    void signInWithPassword(const QString& name, const QString& password, bool autoLogin);
    bool hasTip(const QString& title, const QString& message = QString()) const;
    QString fetchPage(const QUrl& url, int* status);
    void fillAccountState();

    ServiceTestEnv m_env;
    RefService& m_service = m_env.service();
    RefServiceControl* m_control = nullptr;
    // Shared with the environment, so setting its flags changes what the controller's secret
    // storage reports.
    QSharedPointer<FakeSecretStore> m_secrets;
    AppEventFilter m_filter;
    // URLs that the controller asked the desktop to open, in order; init clears it.
    QList<QUrl> m_opened;
};

void UserLoginCtrlTest::initTestCase()
{
    QVERIFY(m_env.start());
    m_control = m_env.control();
    m_secrets = m_env.secrets();
    // QDesktopServices calls the named slot by name, which is why openUrl is declared as a public
    // slot; only http links are caught.
    QDesktopServices::setUrlHandler("http", this, "openUrl");
    QVERIFY(!m_control->addUser("alice", "alice@example.org", "pa55 word").isEmpty());
    // dora, created with the extra false argument, is the account that
    // disabledAccountStaysOnSignInPage expects to remain signed out.
    QVERIFY(!m_control->addUser("dora", "dora@example.org", "d0ra", false).isEmpty());
}

void UserLoginCtrlTest::cleanupTestCase()
{
    // The handler holds a pointer to this object, so it is removed before the test object goes
    // away.
    QDesktopServices::unsetUrlHandler("http");
    Platform::install(nullptr);
}

void UserLoginCtrlTest::init()
{
    m_control->reset();
    User::instance()->clear();
    State* state = State::instance();
    state->setWindowHud({});
    state->setRetcode(0);
    // The pages are set to values a sign-in must change, so passwordSignIn can see them move to
    // textTransPage and login.
    state->setUserLoginStatus(0);
    state->setMainCurPage("login");
    state->setLoginCurPage("forget");
    // Stops a refresh timer left running by an earlier sign-in.
    GlobalCtrl::instance()->stopSessionTimer();
    WebSignIn::instance()->clear();
    m_opened.clear();
    // A new controller for every test; cleanup releases it again.
    QVERIFY(Dispatch::instance()->initController(Dispatch::Ctrl_UserLogin));
}

void UserLoginCtrlTest::cleanup()
{
    // Undoes the 300 ms attempt time-out that the time-out row of signInFailureShowsOneDialog
    // sets.
    RequestService::setAttemptTimeoutForTesting(60000);
    Dispatch::instance()->releaseController(Dispatch::Ctrl_UserLogin);
}

// A null message matches any message, while "" matches only an empty one, so callers pass "" to
// require a tip with a title alone. Only tips for the main window count.
bool UserLoginCtrlTest::hasTip(const QString& title, const QString& message) const
{
    for (const QVariant& record : State::instance()->windowHud()) {
        const QVariantMap tip = record.toMap();
        if (tip.value("title").toString() == title && tip.value("window").toString() == "main"
            && (message.isNull() || tip.value("message").toString() == message))
            return true;
    }
    return false;
}

// Login status is 1 as soon as the action runs, and the helper then waits for one
// userLoginedChange. disabledAccountStaysOnSignInPage relies on that emission even though the
// account ends signed out.
void UserLoginCtrlTest::signInWithPassword(const QString& name, const QString& password, bool autoLogin)
{
    QSignalSpy logined(State::instance(), &State::userLoginedChange);
    QVERIFY(run("login", {name, password, autoLogin}));
    QCOMPARE(State::instance()->userLoginStatus(), 1);
    QTRY_COMPARE(logined.count(), 1);
}

// Returns an empty string if no reply arrives within 10 s, leaving *status untouched, which is why
// callers start it at 0.
QString UserLoginCtrlTest::fetchPage(const QUrl& url, int* status)
{
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(url));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!finished.wait(10000))
        return {};
    *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString body = QString::fromUtf8(reply->readAll());
    reply->deleteLater();
    return body;
}

void UserLoginCtrlTest::passwordSignIn()
{
    signInWithPassword("alice@example.org", "pa55 word", false);
    State* state = State::instance();
    User* user = User::instance();
    QVERIFY(state->userLogined());
    QCOMPARE(state->userLoginStatus(), 0);
    // The profile replaces the typed e-mail with the account's name.
    QCOMPARE(user->userName, QString("alice"));
    QCOMPARE(user->userEmail, QString("alice@example.org"));
    // loginType 0 marks a password sign-in, while the web rows below expect 1 and 2.
    QCOMPARE(user->loginType, 0);
    QCOMPARE(state->mainCurPage(), QString("textTransPage"));
    QCOMPARE(state->loginCurPage(), QString("login"));
    QVERIFY(GlobalCtrl::instance()->isSessionTimerRunning());
    QVERIFY(m_control->sessionValid(user->session));
    // Not remembered: no record, no secret.
    QVERIFY(QuickStorage::instance()->value("loginTemp").isEmpty());
    QVERIFY(m_secrets->secrets.isEmpty());
}

// faults is how often the fault is injected into actionLogin, and 0 means none, so the wrong
// password row fails on its own. title and message name the single tip expected.
void UserLoginCtrlTest::signInFailureShowsOneDialog_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<int>("faults");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");

    const auto refusal = [](int status, const QString& error, const QString& message) {
        return QJsonObject{{"reply", QJsonObject{{"status", status}, {"error", error}, {"message", message}}}};
    };
    // The request layer's dialog where it shows one, else the controller's own.
    QTest::newRow("wrong password") << "wrong" << QJsonObject() << 0 << "Incorrect user name or password" << "";
    QTest::newRow("refused with 400") << "pa55 word" << refusal(400, "CheckCodeError", "Check code mismatch") << 1
                                      << "Check code mismatch" << "";
    QTest::newRow("500 with a message") << "pa55 word" << refusal(500, "Busy", "Try again soon") << 3
                                        << "Try again soon" << "";
    QTest::newRow("500 without a message") << "pa55 word" << refusal(500, "Busy", "") << 3 << "登录失败" << "";
    QTest::newRow("HTTP error") << "pa55 word" << QJsonObject{{"http_status", 502}, {"body", "bad gateway"}} << 1
                                << "服务器返回了错误" << "HTTP 502";
    QTest::newRow("time-out") << "pa55 word" << QJsonObject{{"delay_ms", 3000}} << 1 << "登录失败" << "";
}

void UserLoginCtrlTest::signInFailureShowsOneDialog()
{
    QFETCH(QString, password);
    QFETCH(QJsonObject, fault);
    QFETCH(int, faults);
    QFETCH(QString, title);
    QFETCH(QString, message);

    // Per-attempt time-out becomes 300 ms, so the 3000 ms delay counts as a time-out; cleanup
    // restores 60000.
    if (fault.contains("delay_ms"))
        RequestService::setAttemptTimeoutForTesting(300);
    if (faults > 0)
        m_control->fault("/api/accesscontrol/actionLogin", fault, faults);
    QSignalSpy logined(State::instance(), &State::userLoginedChange);
    // autoLogin is true, so the checks at the end show that a failed sign-in leaves no saved
    // record.
    QVERIFY(run("login", {"alice", password, true}));
    QCOMPARE(State::instance()->userLoginStatus(), 1);
    // Status returns to 0 whichever way the sign-in failed.
    QTRY_COMPARE_WITH_TIMEOUT(State::instance()->userLoginStatus(), 0, 10000);
    // One dialog, never none and never two stacked.
    QCOMPARE(State::instance()->windowHud().size(), 1);
    QVERIFY(hasTip(title, message));
    QVERIFY(!State::instance()->userLogined());
    QCOMPARE(logined.count(), 0);
    QVERIFY(QuickStorage::instance()->value("loginTemp").isEmpty());
}

void UserLoginCtrlTest::disabledAccountStaysOnSignInPage()
{
    signInWithPassword("dora", "d0ra", false);
    State* state = State::instance();
    QCOMPARE(state->userLoginStatus(), 0);
    QVERIFY(!state->userLogined());
    QVERIFY(!User::instance()->logined);
    QCOMPARE(User::instance()->userName, QString("dora"));
}

// The language picks the page path, and each type maps to its own loginType.
void UserLoginCtrlTest::webSignInThroughTheLink_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("loginType");
    QTest::newRow("sn, Chinese") << "sn" << "zh" << "/zh-CN/client-login" << 1;
    QTest::newRow("zo, English") << "zo" << "en" << "/en-US/client-login" << 2;
}

// The button opens the web page with a fresh hash; the page answers with the
// application link; the link, opened with the application, signs in.
void UserLoginCtrlTest::webSignInThroughTheLink()
{
    QFETCH(QString, type);
    QFETCH(QString, language);
    QFETCH(QString, page);
    QFETCH(int, loginType);
    State::instance()->setLanguage(language);

    // The link goes to openUrl through the http handler, and not to a browser.
    QVERIFY(run("loginWithWeb", {type}));
    QCOMPARE(m_opened.size(), 1);
    const QUrl address = m_opened.first();
    QCOMPARE(address.toString(QUrl::RemoveQuery), m_service.baseUrl() + page);
    const QUrlQuery query(address);
    QCOMPARE(query.queryItemValue("type"), type);
    QCOMPARE(query.queryItemValue("from"), QString("pc"));
    // The hash is one to six digits.
    QVERIFY(QRegularExpression("^[0-9]{1,6}$").match(query.queryItemValue("hash")).hasMatch());

    int status = 0;
    // The reference service's page plays the web page, and its HTML carries the application link.
    const QString html = fetchPage(address, &status);
    QCOMPARE(status, 200);
    const QRegularExpressionMatch match = QRegularExpression("href=\"(glossamer://[^\"]+)\"").match(html);
    QVERIFY2(match.hasMatch(), qPrintable(html));
    // The link is taken from an HTML attribute, so its escaped ampersands are turned back.
    const QString link = match.captured(1).replace("&amp;", "&");

    QSignalSpy logined(State::instance(), &State::userLoginedChange);
    QFileOpenEvent event{QUrl(link)};
    // Called through a QObject pointer, which reaches the override whatever access AppEventFilter
    // gives it; true means the filter consumed the event.
    QVERIFY(static_cast<QObject*>(&m_filter)->eventFilter(qApp, &event));
    QTRY_COMPARE(logined.count(), 1);
    QVERIFY(State::instance()->userLogined());
    QCOMPARE(User::instance()->userName, type + "_social");
    QCOMPARE(User::instance()->loginType, loginType);

    // The same link a second time is not used, and the user hears why.
    User::instance()->clear();
    State::instance()->setWindowHud({});
    QFileOpenEvent again{QUrl(link)};
    QVERIFY(static_cast<QObject*>(&m_filter)->eventFilter(qApp, &again));
    QTRY_VERIFY_WITH_TIMEOUT(hasTip(QString::fromUtf8("登录链接已失效，请重新登录")), 10000);
    QVERIFY(ClientFence::pass());
    QCOMPARE(State::instance()->userLoginStatus(), 0);
    // Still a single loginByCode request, so the reused link was refused before anything was sent.
    QVERIFY(m_control->received("/api/qrloginserver/loginByCode").size() == 1);
    // Restores the language that the remaining tests expect.
    State::instance()->setLanguage("zh");
}

// A link that some other page made, with a code the service would accept, while a web
// sign-in of this client is pending: the hash is not ours, so nothing is sent.
void UserLoginCtrlTest::foreignLinkDoesNotSignIn()
{
    QVERIFY(run("loginWithWeb", {"sn"}));
    // A code the service would accept for alice, so a sign-in could only be refused because of the
    // hash.
    const QString code = m_control->loginCode("alice");
    const quint32 ours = QUrlQuery(m_opened.first()).queryItemValue("hash").toUInt();
    QFileOpenEvent event{
        QUrl("glossamer://login?token=" + code + "&type=sn&auto=1&hash=" + QString::number((ours + 1) % 1000000))};
    QVERIFY(static_cast<QObject*>(&m_filter)->eventFilter(qApp, &event));
    // Any request the link might have caused is now recorded, so the empty list is meaningful.
    QVERIFY(ClientFence::pass());
    QVERIFY(m_control->received("/api/qrloginserver/loginByCode").isEmpty());
    QVERIFY(!State::instance()->userLogined());
    // An unknown type opens nothing.
    m_opened.clear();
    QVERIFY(run("loginWithWeb", {"other"}));
    QVERIFY(m_opened.isEmpty());
}

// "Remember me" on a desktop without a secret store: the user hears it once, and a
// store that comes up later is used at the next sign-in.
void UserLoginCtrlTest::rememberMeWithoutSecretStore()
{
    const QString unavailable = QString::fromUtf8("当前桌面无法使用自动登录：没有可用的密钥存储");
    // The store reports it is unavailable, and latchesFailure keeps that failure for the following
    // sign-ins.
    m_secrets->latchesFailure = true;
    m_secrets->available = false;
    signInWithPassword("alice", "pa55 word", true);
    QVERIFY(hasTip(unavailable));
    // A question box that stays until the user answers it, not a tip that fades.
    for (const QVariant& record : State::instance()->windowHud()) {
        if (record.toMap().value("title").toString() == unavailable) {
            QCOMPARE(record.toMap().value("lite").toBool(), false);
            QVERIFY(!record.toMap().value("message").toString().isEmpty());
        }
    }
    QVERIFY(QuickStorage::instance()->value("loginTemp").isEmpty());

    UserLoginCtrl::signOutLocally();
    State::instance()->setWindowHud({});
    // A second sign-in in the same state shows no tip, so the user is told only once.
    signInWithPassword("alice", "pa55 word", true);
    QVERIFY(!hasTip(unavailable));

    UserLoginCtrl::signOutLocally();
    // A store that becomes available is used at the next sign-in, and the secret it holds is the
    // session.
    m_secrets->available = true;
    signInWithPassword("alice", "pa55 word", true);
    QVERIFY(!QuickStorage::instance()->value("loginTemp").isEmpty());
    QCOMPARE(m_secrets->secrets.values(), QStringList{User::instance()->session});
    QVERIFY(!hasTip(unavailable));
    // Cleared so later tests get a normal store.
    m_secrets->latchesFailure = false;
    UserLoginCtrl::signOutLocally();
}

void UserLoginCtrlTest::automaticSignInFromSavedRecord()
{
    signInWithPassword("alice", "pa55 word", true);
    User* user = User::instance();
    const QString firstSession = user->session;
    QVERIFY(!QuickStorage::instance()->value("loginTemp").isEmpty());
    // The record never holds the session itself, which lives only in the secret store.
    QVERIFY(!QuickStorage::instance()->value("loginTemp").contains(firstSession));
    QCOMPARE(m_secrets->secrets.values(), QStringList{firstSession});

    // A new run: nothing in memory, the record and the stored session remain.
    user->session.clear();
    user->userId.clear();
    user->userName.clear();
    user->logined = false;
    Dispatch::instance()->releaseController(Dispatch::Ctrl_UserLogin);
    QVERIFY(Dispatch::instance()->initController(Dispatch::Ctrl_UserLogin));
    QSignalSpy logined(State::instance(), &State::userLoginedChange);
    QVERIFY(run("autoLoginIfNeeded"));
    // The status and the name are filled from the record at once, before the service answers.
    QCOMPARE(State::instance()->userLoginStatus(), 1);
    QCOMPARE(State::instance()->loginName(), QString("alice"));
    QTRY_COMPARE(logined.count(), 1);
    QVERIFY(State::instance()->userLogined());
    // The refresh gave a new session, which went to the secret store.
    QVERIFY(user->session != firstSession);
    QVERIFY(m_control->sessionValid(user->session));
    QCOMPARE(m_secrets->secrets.values(), QStringList{user->session});
    QVERIFY(GlobalCtrl::instance()->isSessionTimerRunning());
}

// "Remember me" when the user closes the keyring's question: there is a store, so the
// message says the keyring was not opened and the next start asks for the password,
// each time it happens, and never that no store is available.
void UserLoginCtrlTest::rememberMeWithKeyringDeclined()
{
    const QString declined = QString::fromUtf8("密钥环未创建或未解锁，本次登录不会被记住");
    const QString nextStart = QString::fromUtf8("下次启动时需要重新输入密码。");
    const QString unavailable = QString::fromUtf8("当前桌面无法使用自动登录：没有可用的密钥存储");
    // The store exists but the keyring question is declined, so the tip says the keyring was not
    // opened rather than that no store exists.
    m_secrets->declines = true;
    for (int signIn = 0; signIn < 2; ++signIn) {
        signInWithPassword("alice", "pa55 word", true);
        QVERIFY(hasTip(declined, nextStart));
        QVERIFY(!hasTip(unavailable));
        QVERIFY(QuickStorage::instance()->value("loginTemp").isEmpty());
        UserLoginCtrl::signOutLocally();
        State::instance()->setWindowHud({});
    }
    m_secrets->declines = false;
}

void UserLoginCtrlTest::automaticSignInWithRevokedSession()
{
    signInWithPassword("alice", "pa55 word", true);
    User* user = User::instance();
    // The server revokes the stored session, so the refresh that automatic sign-in makes is
    // refused.
    m_control->expireSession(user->session);
    user->session.clear();
    user->logined = false;
    QSignalSpy logined(State::instance(), &State::userLoginedChange);
    QVERIFY(run("autoLoginIfNeeded"));
    QTRY_COMPARE(State::instance()->userLoginStatus(), 0);
    QVERIFY(!State::instance()->userLogined());
    // The refusal removes both the record and the secret.
    QVERIFY(QuickStorage::instance()->value("loginTemp").isEmpty());
    QVERIFY(m_secrets->secrets.isEmpty());
    // Nothing is left to try next time.
    const int sent = m_control->received().size();
    QVERIFY(run("autoLoginIfNeeded"));
    // No request was sent, because nothing is left to sign in with.
    QCOMPARE(m_control->received().size(), sent);
}

void UserLoginCtrlTest::refreshWithoutSessionKeepsOldSession()
{
    signInWithPassword("alice", "pa55 word", true);
    const QString session = User::instance()->session;
    // A 200 reply with an empty value carries no new session.
    m_control->reply("/api/accesscontrol/updateUserSession", QJsonObject{{"status", 200}, {"value", QJsonObject{}}});
    GlobalCtrl::instance()->updateSession();
    QTRY_COMPARE(m_control->received("/api/accesscontrol/updateUserSession").size(), 1);
    // Its answer is handled before the answer to ours.
    QVERIFY(ClientFence::pass());
    QCOMPARE(User::instance()->session, session);
    QCOMPARE(m_secrets->secrets.values(), QStringList{session});

    // This time the service's own reply gives a new session, which replaces the old one in the
    // secret store.
    GlobalCtrl::instance()->updateSession();
    QTRY_VERIFY(User::instance()->session != session);
    QCOMPARE(m_secrets->secrets.values(), QStringList{User::instance()->session});
}

void UserLoginCtrlTest::registrationWithMailedCode()
{
    State* state = State::instance();
    QSignalSpy codes(state, &State::retcodeChange);
    QVERIFY(run("sendAddBindEmailCode", {"erin@example.org"}));
    // 301 is set while the code is being sent, and 310 once it has gone out.
    QCOMPARE(state->retcode(), 301);
    QTRY_COMPARE(state->retcode(), 310);
    const QString code = m_control->verifyCode("erin@example.org");
    QCOMPARE(code.size(), 6);
    // A wrong code fails while the count-down runs: 310 stays.
    QVERIFY(run("addRegisterUser", {"erin", "erin@example.org", code == "000000" ? "111111" : "000000", "er1n"}));
    QTRY_VERIFY(hasTip("Wrong verification code"));
    QCOMPARE(state->retcode(), 310);
    QVERIFY(run("addRegisterUser", {"erin", "erin@example.org", code, "er1n"}));
    // 300 marks a completed registration, and the new account can then sign in.
    QTRY_COMPARE(state->retcode(), 300);
    signInWithPassword("erin", "er1n", false);
    QVERIFY(state->userLogined());
}

void UserLoginCtrlTest::registrationChecks_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("tip");
    // Arguments are name, e-mail, code and password. The last row shows that the e-mail is checked
    // before the code and the password.
    QTest::newRow("name") << QStringList{"", "a@b.c", "1", "p"} << "请输入用户名";
    QTest::newRow("e-mail") << QStringList{"n", "", "1", "p"} << "请输入邮箱";
    QTest::newRow("code") << QStringList{"n", "a@b.c", "", "p"} << "请输入验证码";
    QTest::newRow("password") << QStringList{"n", "a@b.c", "1", ""} << "请输入密码";
    QTest::newRow("first empty wins") << QStringList{"n", "", "", ""} << "请输入邮箱";
}

void UserLoginCtrlTest::registrationChecks()
{
    QFETCH(QStringList, args);
    QFETCH(QString, tip);
    QVERIFY(run("addRegisterUser", {args[0], args[1], args[2], args[3]}));
    // One tip, and no request, for each missing field.
    QCOMPARE(State::instance()->windowHud().size(), 1);
    QVERIFY(hasTip(tip, ""));
    QVERIFY(m_control->received("/api/accesscontrol/addRegisterUser").isEmpty());
}

void UserLoginCtrlTest::passwordResetWithMailedCode()
{
    QVERIFY(!m_control->addUser("fred", "fred@example.org", "old pass").isEmpty());
    State* state = State::instance();
    QVERIFY(run("sendAddUserVerifyCode", {"fred@example.org"}));
    // The same pattern one hundred lower: 101 while sending, 110 once sent, and 100 after the
    // reset.
    QCOMPARE(state->retcode(), 101);
    QTRY_COMPARE(state->retcode(), 110);
    const QString code = m_control->verifyCode("fred@example.org");
    QVERIFY(run("resetPasswdByCode", {"fred@example.org", code, "new pass", "new pass"}));
    QTRY_COMPARE(state->retcode(), 100);
    signInWithPassword("fred", "new pass", false);
    QVERIFY(state->userLogined());

    // A failed code request returns to 0.
    QVERIFY(run("sendAddUserVerifyCode", {"not-an-address"}));
    QTRY_COMPARE(state->retcode(), 0);
}

void UserLoginCtrlTest::resetChecks_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("tip");
    // Arguments are name or e-mail, code, password and repeat; an empty repeat counts as a
    // mismatch.
    QTest::newRow("name") << QStringList{"", "1", "p", "p"} << "请输入用户名/邮箱";
    QTest::newRow("code") << QStringList{"n", "", "p", "p"} << "请输入验证码";
    QTest::newRow("password") << QStringList{"n", "1", "", ""} << "请输入密码";
    QTest::newRow("repeat differs") << QStringList{"n", "1", "p", "q"} << "两次密码不一致，请重新输入";
    QTest::newRow("repeat empty") << QStringList{"n", "1", "p", ""} << "两次密码不一致，请重新输入";
}

void UserLoginCtrlTest::resetChecks()
{
    QFETCH(QStringList, args);
    QFETCH(QString, tip);
    QVERIFY(run("resetPasswdByCode", {args[0], args[1], args[2], args[3]}));
    QCOMPARE(State::instance()->windowHud().size(), 1);
    QVERIFY(hasTip(tip, ""));
    QVERIFY(m_control->received("/api/accesscontrol/updateUserPasswordByVerifyCode").isEmpty());
}

void UserLoginCtrlTest::passwordChange_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<bool>("serverFails");
    QTest::addColumn<int>("retcode");
    QTest::addColumn<bool>("refusedTip");
    // Each row adds its own account, because users survive the per-test reset; alice from
    // initTestCase is reused across tests. retcode is the final value and refusedTip says whether
    // the refusal tip appears.
    QTest::newRow("accepted") << "greg1" << "gr3g" << false << 200 << false;
    QTest::newRow("refused") << "greg2" << "wrong" << false << 0 << true;
    QTest::newRow("request fails") << "greg3" << "gr3g" << true << 0 << false;
}

void UserLoginCtrlTest::passwordChange()
{
    QFETCH(QString, name);
    QFETCH(QString, oldPassword);
    QFETCH(bool, serverFails);
    QFETCH(int, retcode);
    QFETCH(bool, refusedTip);

    QVERIFY(!m_control->addUser(name, "", "gr3g").isEmpty());
    signInWithPassword(name, "gr3g", false);
    // Three 500 envelopes, so the change request fails instead of being refused.
    if (serverFails)
        m_control->envelopeStatus("/api/accesscontrol/updateUserPassword", 500, "Busy", "Try later", 3);
    QSignalSpy codes(State::instance(), &State::retcodeChange);
    QVERIFY(run("updatePasswd", {oldPassword, "n3w"}));
    // 201 is set at once, and one more change to the final value follows, which makes two
    // emissions in the spy.
    QCOMPARE(State::instance()->retcode(), 201);
    QTRY_COMPARE(codes.count(), 2);
    QCOMPARE(State::instance()->retcode(), retcode);
    QCOMPARE(hasTip("密码修改失败", ""), refusedTip);
    // The new password works only when the change was accepted.
    User::instance()->clear();
    QSignalSpy logined(State::instance(), &State::userLoginedChange);
    // A password sign-in with the new password succeeds only in the accepted row.
    QVERIFY(run("login", {name, "n3w", false}));
    QTRY_COMPARE(State::instance()->userLoginStatus(), 0);
    QCOMPARE(State::instance()->userLogined(), retcode == 200);
}

// The change-password view and the sign-out controls create the controller while
// somebody is signed in: the refresh must go on.
void UserLoginCtrlTest::controllerWhileSignedInKeepsRefresh()
{
    signInWithPassword("alice", "pa55 word", false);
    QVERIFY(GlobalCtrl::instance()->isSessionTimerRunning());
    Dispatch::instance()->releaseController(Dispatch::Ctrl_UserLogin);
    QVERIFY(Dispatch::instance()->initController(Dispatch::Ctrl_UserLogin));
    // A controller created while someone is signed in leaves the refresh timer running.
    QVERIFY(GlobalCtrl::instance()->isSessionTimerRunning());

    // Signed out, a new controller switches it off.
    User::instance()->clear();
    Dispatch::instance()->releaseController(Dispatch::Ctrl_UserLogin);
    QVERIFY(Dispatch::instance()->initController(Dispatch::Ctrl_UserLogin));
    QVERIFY(!GlobalCtrl::instance()->isSessionTimerRunning());

    // A refresh that finds nobody signed in stops the timer and sends nothing.
    GlobalCtrl::instance()->startSessionTimer();
    GlobalCtrl::instance()->updateSession();
    QVERIFY(!GlobalCtrl::instance()->isSessionTimerRunning());
    QVERIFY(m_control->received("/api/accesscontrol/updateUserSession").isEmpty());
}

// What a signed-in account leaves in State and on disk, for the sign-out checks.
void UserLoginCtrlTest::fillAccountState()
{
    State* state = State::instance();
    state->setWorkgroupInfo({{"w1", QVariantMap{{"name", "team"}}}});
    state->m_workgroupCurId = "w1";
    state->m_userBillHistory = {QVariantMap{{"cost", 1.0}}};
    User::instance()->apiToken = "tok";
    // Empties the translation store before adding the entry that sign-out must remove.
    TextTransStorage::clear();
    QVERIFY(TextTransStorage::insert("h1", "text", "result", "en", "zh", "1"));
}

void UserLoginCtrlTest::signOutOnline()
{
    signInWithPassword("alice", "pa55 word", true);
    const QString session = User::instance()->session;
    fillAccountState();
    QSignalSpy logined(State::instance(), &State::userLoginedChange);

    // As the sidebar does it: create, run, release at once.
    Dispatch::instance()->releaseController(Dispatch::Ctrl_UserLogin);
    QVERIFY(Dispatch::instance()->initController(Dispatch::Ctrl_UserLogin));
    QVERIFY(run("logout"));
    Dispatch::instance()->releaseController(Dispatch::Ctrl_UserLogin);

    // The local sign-out has already happened when run returns, without waiting for the server.
    QCOMPARE(logined.count(), 1);
    State* state = State::instance();
    QVERIFY(!state->userLogined());
    QVERIFY(state->workgroupInfo().isEmpty());
    QVERIFY(state->workgroupCurId().isEmpty());
    QVERIFY(state->userBillHistory().isEmpty());
    QVERIFY(state->userApiToken().isEmpty());
    QCOMPARE(state->loginCurPage(), QString("login"));
    QVERIFY(QuickStorage::instance()->value("loginTemp").isEmpty());
    QVERIFY(m_secrets->secrets.isEmpty());
    QVERIFY(TextTransStorage::query("h1").isEmpty());
    QVERIFY(!GlobalCtrl::instance()->isSessionTimerRunning());
    // The server was told, with the session it had.
    QTRY_VERIFY(!m_control->sessionValid(session));
    const QJsonArray sent = m_control->received("/api/accesscontrol/actionLogout");
    QCOMPARE(sent.size(), 1);
    // The logout body is compared with the control handle's masked form of the session.
    QVERIFY(sent.first().toObject().value("body").toString().contains(m_control->masked(session)));
}

void UserLoginCtrlTest::sessionExpiryWhileSignedIn()
{
    signInWithPassword("alice", "pa55 word", true);
    fillAccountState();
    m_control->expireSession(User::instance()->session);
    // The refresh meets the revoked session and signs out locally, with the expiry tip.
    GlobalCtrl::instance()->updateSession();
    QTRY_VERIFY(!State::instance()->userLogined());
    State* state = State::instance();
    QVERIFY(hasTip("登录态过期，请重新登录"));
    QVERIFY(state->workgroupInfo().isEmpty());
    QVERIFY(state->workgroupCurId().isEmpty());
    QVERIFY(state->userBillHistory().isEmpty());
    QVERIFY(state->userApiToken().isEmpty());
    QVERIFY(QuickStorage::instance()->value("loginTemp").isEmpty());
    QVERIFY(m_secrets->secrets.isEmpty());
    // The next tick finds nobody to refresh for.
    GlobalCtrl::instance()->updateSession();
    QVERIFY(!GlobalCtrl::instance()->isSessionTimerRunning());
}

void UserLoginCtrlTest::signOutWithServiceStopped()
{
    signInWithPassword("alice", "pa55 word", true);
    fillAccountState();
    // Stops the service for good, which is why this test is declared last.
    m_service.stop();
    QSignalSpy logined(State::instance(), &State::userLoginedChange);
    QVERIFY(run("logout"));
    Dispatch::instance()->releaseController(Dispatch::Ctrl_UserLogin);
    // Signing out locally does not depend on the server, so it completes while the request fails.
    QCOMPARE(logined.count(), 1);
    State* state = State::instance();
    QVERIFY(!state->userLogined());
    QVERIFY(User::instance()->session.isEmpty());
    QVERIFY(state->workgroupInfo().isEmpty());
    QVERIFY(state->userBillHistory().isEmpty());
    QVERIFY(QuickStorage::instance()->value("loginTemp").isEmpty());
    QVERIFY(m_secrets->secrets.isEmpty());
    QVERIFY(TextTransStorage::query("h1").isEmpty());
    // The lost request shows the network tip and changes nothing more.
    QTRY_VERIFY(hasTip("网络异常，请检查网络"));
    QVERIFY(!state->userLogined());
}

QTEST_MAIN(UserLoginCtrlTest)
#include "tst_userloginctrl.moc"
