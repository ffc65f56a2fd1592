#pragma once

#include <QCoreApplication>
#include <QEnableSharedFromThis>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class UserInfoCtrl;
class UserService;

// Behind the sign-in page and every sign-out and change-password control: password,
// code, web and automatic sign-in, registration, password reset and change, sign-out.
class UserLoginCtrl : public QObject, public QEnableSharedFromThis<UserLoginCtrl>
{
    Q_DECLARE_TR_FUNCTIONS(UserLoginCtrl)
public:
    explicit UserLoginCtrl(QObject* parent = nullptr);
    ~UserLoginCtrl() override;

    void mounted();

    void autoLoginIfNeeded();
    void login(const QString& nameOrEmail, const QString& password, bool autoLogin);
    void loginWithCode(const QString& code, const QString& loginType, bool autoLogin);
    // Opens the product web site's sign-in page for a social account ("sn" or "zo");
    // the page answers with a sign-in link, taken while this sign-in is pending.
    void loginWithWeb(const QString& type);
    void addRegisterUser(const QString& name, const QString& email, const QString& verifyCode,
                         const QString& password);
    void sendAddBindEmailCode(const QString& email);
    void sendAddUserVerifyCode(const QString& email);
    void resetPasswdByCode(const QString& nameOrEmail, const QString& verifyCode, const QString& password,
                           const QString& passwordRepeat);
    void updatePasswd(const QString& oldPassword, const QString& newPassword);
    void logout();

    // The address of the web sign-in page for a type and hash.
    static QString webLoginUrl(const QString& type, const QString& hash, bool english);
    // Local sign-out: record, User, secret, account data in State, local history.
    static void signOutLocally();

private:
    static void showLoginFailure(const QVariantMap& data);
    // Keeps the "remember me" choice; where the desktop has no secret store the user is
    // told, once a run, that automatic sign-in is unavailable.
    static void rememberSignIn(bool autoLogin);
    static void enterAfterLogin();

    QSharedPointer<UserService> m_service;
    QSharedPointer<UserInfoCtrl> m_userInfoCtrl;
};
