/*
 * Runs the sign-in and account flows. Each action first checks its input or marks State as busy,
 * then calls UserService with a callback. On a successful sign-in the callback writes the reply
 * into the User singleton, and UserInfoCtrl's fetchUserInfo then finishes entering the app. The
 * sign-in callbacks capture only a weak reference to the controller, so it must already be owned
 * by a QSharedPointer before login, loginWithCode or autoLoginIfNeeded runs. Otherwise
 * sharedFromThis yields null and the success path stops early. State's retcode tells the pages how
 * a request is going, and sign-out resets User, State and the session timer.
 */
#include "ctrl/UserLoginCtrl.h"

#include "ctrl/GlobalCtrl.h"
#include "ctrl/UserInfoCtrl.h"
#include "service/RequestService.h"
#include "service/UserService.h"
#include "state/Hud.h"
#include "state/State.h"
#include "state/User.h"
#include "state/WebSignIn.h"
#include "util/AppConfig.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

// Every Hud dialog in this file is aimed at this target.
const QString Main = QStringLiteral("main");

// Maps a code sign-in type to User's loginType: "sonder" and "sn" give 1 and "zo" gives 2. Any
// other type keeps the current value, so loginTypeOf("email", 0) returns 0.
int loginTypeOf(const QString& type, int current)
{
    if (type == QLatin1String("sonder") || type == QLatin1String("sn"))
        return 1;
    if (type == QLatin1String("zo"))
        return 2;
    return current;
}

} // namespace

// Both objects are made without a Qt parent; the QSharedPointer members own and delete them.
UserLoginCtrl::UserLoginCtrl(QObject* parent)
    : QObject(parent)
    , m_service(new UserService(nullptr))
    , m_userInfoCtrl(new UserInfoCtrl(nullptr))
{
}

UserLoginCtrl::~UserLoginCtrl() = default;

void UserLoginCtrl::mounted()
{
    // The change-password view and the sign-out controls create this controller while
    // somebody is signed in; their session must keep being refreshed.
    if (User::instance()->isSessionEmpty())
        GlobalCtrl::instance()->stopSessionTimer();
}

// Drops the busy status set by the sign-in calls, so the page leaves its waiting state, then shows
// the server's "message".
void UserLoginCtrl::showLoginFailure(const QVariantMap& data)
{
    State::instance()->setUserLoginStatus(0);
    // One dialog per failure: the request layer says whether it has shown one.
    if (!RequestService::tipShown(data))
        Hud::warn(tr("登录失败"), data.value(QStringLiteral("message")).toString(), Main);
}

// The page always switches and userLoginedChange always fires. Setup and the session timer start
// only when a session string arrived, since the refresh has nothing to renew without one.
void UserLoginCtrl::enterAfterLogin()
{
    State* state = State::instance();
    state->setMainCurPage(QStringLiteral("textTransPage"));
    if (!User::instance()->session.isEmpty()) {
        GlobalCtrl::instance()->initAfterLogin();
        GlobalCtrl::instance()->startSessionTimer();
        state->setLoginCurPage(QStringLiteral("login"));
    }
    emit state->userLoginedChange();
}

// Status 1 marks a sign-in in progress and is reset to 0 when it ends.
void UserLoginCtrl::login(const QString& nameOrEmail, const QString& password, bool autoLogin)
{
    State::instance()->setUserLoginStatus(1);
    const QWeakPointer<UserLoginCtrl> weak = sharedFromThis().toWeakRef();
    m_service->login(nameOrEmail, password, autoLogin, [weak, nameOrEmail, autoLogin](bool ok, const QVariantMap& data) {
        // The failure is shown even if the controller is gone, because showLoginFailure is static
        // and runs before the weak check.
        if (!ok) {
            showLoginFailure(data);
            return;
        }
        // A destroyed controller has no UserInfoCtrl to ask, so the reply is dropped before
        // anything reaches User.
        const QSharedPointer<UserLoginCtrl> self = weak.toStrongRef();
        if (!self)
            return;
        User* user = User::instance();
        user->userName = nameOrEmail;
        // Password sign-in is type 0; code sign-in derives the type through loginTypeOf.
        user->loginType = 0;
        user->userId = data.value("user_id").toString();
        user->session = data.value("session").toString();
        rememberSignIn(autoLogin);
        // The result is ignored: the app is entered even when the profile fetch fails.
        self->m_userInfoCtrl->fetchUserInfo([](bool) {
            State::instance()->setUserLoginStatus(0);
            enterAfterLogin();
        });
    });
}

void UserLoginCtrl::loginWithCode(const QString& code, const QString& loginType, bool autoLogin)
{
    State::instance()->setUserLoginStatus(1);
    const QWeakPointer<UserLoginCtrl> weak = sharedFromThis().toWeakRef();
    m_service->loginWithCode(code, loginType, autoLogin, [weak, loginType, autoLogin](bool ok, const QVariantMap& data) {
        if (!ok) {
            showLoginFailure(data);
            return;
        }
        const QSharedPointer<UserLoginCtrl> self = weak.toStrongRef();
        if (!self)
            return;
        User* user = User::instance();
        // A code carries no name, so the user name is taken from the reply.
        user->userName = data.value("user_name").toString();
        user->userId = data.value("user_id").toString();
        user->session = data.value("session").toString();
        user->loginType = loginTypeOf(loginType, user->loginType);
        rememberSignIn(autoLogin);
        // Unlike the password path, this callback checks the controller again and also clears the
        // retcode.
        self->m_userInfoCtrl->fetchUserInfo([weak](bool) {
            if (!weak.toStrongRef())
                return;
            State* state = State::instance();
            state->setUserLoginStatus(0);
            state->setRetcode(0);
            enterAfterLogin();
        });
    });
}

// For example, type "sn", hash "abc" and english true give webBase +
// "/en-US/client-login?type=sn&from=pc&hash=abc", percent-encoded where needed.
QString UserLoginCtrl::webLoginUrl(const QString& type, const QString& hash, bool english)
{
    QUrl url(AppConfig::webBase()
             + (english ? QStringLiteral("/en-US/client-login") : QStringLiteral("/zh-CN/client-login")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("type"), type);
    query.addQueryItem(QStringLiteral("from"), QStringLiteral("pc"));
    query.addQueryItem(QStringLiteral("hash"), hash);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

void UserLoginCtrl::loginWithWeb(const QString& type)
{
    // Other types return before WebSignIn::start, so no pending sign-in is left for them.
    if (type != QLatin1String("sn") && type != QLatin1String("zo"))
        return;
    // The hash goes into the page's address and ties the page's answer to this pending sign-in.
    const QString hash = WebSignIn::instance()->start();
    const bool english = State::instance()->language() == QLatin1String("en");
    GlobalCtrl::instance()->openWebUrl(webLoginUrl(type, hash, english), true);
}

void UserLoginCtrl::autoLoginIfNeeded()
{
    User* user = User::instance();
    // With no stored automatic sign-in nothing happens, and the page stays as it is.
    if (!user->loadAutoLogin())
        return;
    State* state = State::instance();
    state->setUserLoginStatus(1);
    // The member is written directly, so its change signal is emitted by hand.
    state->m_loginName = user->userName;
    emit state->loginNameChange();
    const QWeakPointer<UserLoginCtrl> weak = sharedFromThis().toWeakRef();
    m_userInfoCtrl->fetchUserInfo([weak](bool ok) {
        State* state = State::instance();
        User* user = User::instance();
        state->setUserLoginStatus(0);
        // A failed profile fetch drops the stored sign-in and clears User, so the next start asks
        // for credentials again.
        if (!ok) {
            user->setAutoLogin(false);
            user->clear();
            return;
        }
        state->setRetcode(0);
        state->setMainCurPage(QStringLiteral("textTransPage"));
        emit state->userLoginTypeChange();
        // An empty session returns before setup, and userLoginedChange is not emitted on this
        // path.
        if (user->session.isEmpty())
            return;
        GlobalCtrl::instance()->initAfterLogin();
        GlobalCtrl::instance()->startSessionTimer();
        state->setLoginCurPage(QStringLiteral("login"));
        const QSharedPointer<UserLoginCtrl> self = weak.toStrongRef();
        // Without the controller there is no service to refresh the session, so the page is told
        // at once.
        if (!self) {
            emit state->userLoginedChange();
            return;
        }
        self->m_service->updateSession([](bool ok, const QVariantMap& data) {
            // An answer without a session keeps the old one (User ignores an empty one).
            if (ok)
                User::instance()->setSession(data.value("session").toString());
            emit State::instance()->userLoginedChange();
        });
    });
}

void UserLoginCtrl::addRegisterUser(const QString& name, const QString& email, const QString& verifyCode,
                                    const QString& password)
{
    // The checks run in order and the first empty field wins. With a name but no e-mail, only the
    // e-mail prompt appears and nothing is sent.
    const struct
    {
        // A reference to the parameters, which live for the whole call.
        const QString& value;
        QString title;
    } checks[] = {{name, tr("请输入用户名")},
                  {email, tr("请输入邮箱")},
                  {verifyCode, tr("请输入验证码")},
                  {password, tr("请输入密码")}};
    for (const auto& check : checks) {
        if (check.value.isEmpty()) {
            Hud::info(check.title, QString(), Main);
            return;
        }
    }
    m_service->addRegisterUser(name, email, verifyCode, password, [](bool ok, const QVariantMap&) {
        State* state = State::instance();
        if (ok)
            state->setRetcode(300);
        else if (state->retcode() != 310)
            state->setRetcode(0);
    });
}

void UserLoginCtrl::sendAddBindEmailCode(const QString& email)
{
    // 301 while the code is being sent, 310 once sent, 0 on failure.
    State::instance()->setRetcode(301);
    m_service->sendBindEmailCode(email, false, [](bool ok, const QVariantMap&) {
        State::instance()->setRetcode(ok ? 310 : 0);
    });
}

void UserLoginCtrl::sendAddUserVerifyCode(const QString& email)
{
    // 101 while sending, 110 once sent, 0 on failure.
    State::instance()->setRetcode(101);
    m_service->sendAddUserVerifyCode(email, [](bool ok, const QVariantMap&) {
        State::instance()->setRetcode(ok ? 110 : 0);
    });
}

void UserLoginCtrl::resetPasswdByCode(const QString& nameOrEmail, const QString& verifyCode,
                                      const QString& password, const QString& passwordRepeat)
{
    QString problem;
    // The mismatch check runs only once every field is filled; only the first problem found is
    // shown.
    if (nameOrEmail.isEmpty())
        problem = tr("请输入用户名/邮箱");
    else if (verifyCode.isEmpty())
        problem = tr("请输入验证码");
    else if (password.isEmpty())
        problem = tr("请输入密码");
    else if (password != passwordRepeat)
        problem = tr("两次密码不一致，请重新输入");
    if (!problem.isEmpty()) {
        Hud::info(problem, QString(), Main);
        return;
    }
    m_service->updatePasswdByCode(nameOrEmail, password, verifyCode, [](bool ok, const QVariantMap&) {
        // A failure leaves the retcode untouched.
        if (ok)
            State::instance()->setRetcode(100);
    });
}

void UserLoginCtrl::updatePasswd(const QString& oldPassword, const QString& newPassword)
{
    State::instance()->setRetcode(201);
    m_service->updatePasswd(User::instance()->userId, oldPassword, newPassword, [](bool ok, const QVariantMap& data) {
        State* state = State::instance();
        if (!ok) {
            state->setRetcode(0);
            return;
        }
        // A successful request can still refuse the change: only a true "value" gives 200, and
        // anything else shows a notice and resets the retcode to 0.
        if (data.value("value").toBool()) {
            state->setRetcode(200);
            return;
        }
        Hud::info(tr("密码修改失败"), QString(), Main);
        state->setRetcode(0);
    });
}

void UserLoginCtrl::rememberSignIn(bool autoLogin)
{
    // This static keeps its value for the whole process, so the "no secret store" warning appears
    // at most once per run.
    static bool told = false;
    const SecretStore::Result result = User::instance()->setAutoLogin(autoLogin);
    if (result == SecretStore::Declined) {
        // The user has just closed the keyring's question: say what that costs, each time.
        Hud::warn(tr("密钥环未创建或未解锁，本次登录不会被记住"), tr("下次启动时需要重新输入密码。"), Main);
        return;
    }
    // Any result other than Ok and Declined warns, but only the first time.
    if (result == SecretStore::Ok || told)
        return;
    told = true;
    // A dialog that waits to be read, not a passing tip: the user asked to be
    // remembered and would otherwise learn only at the next start that it failed.
    Hud::warn(tr("当前桌面无法使用自动登录：没有可用的密钥存储"),
              tr("本次登录不会被记住，下次启动时需要重新登录。"), Main);
}

void UserLoginCtrl::signOutLocally()
{
    // User is cleared before State's signals go out, so handlers that read User during them find
    // it empty.
    User* user = User::instance();
    user->setAutoLogin(false);
    user->clear();
    State* state = State::instance();
    state->clearAccountData();
    state->setLoginCurPage(QStringLiteral("login"));
    state->emitUserInfoChange();
    emit state->userLoginedChange();
    GlobalCtrl::instance()->stopSessionTimer();
}

void UserLoginCtrl::logout()
{
    const User* user = User::instance();
    // The server is told first, with the values it needs; the local sign-out never
    // waits for its answer, so a lost connection cannot keep anyone signed in.
    m_service->logout(user->userId, user->clientKey, user->session, [](bool, const QVariantMap&) {});
    signOutLocally();
}
