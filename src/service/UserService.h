/*
 * Declares the account, workgroup and billing client. Each of its methods sends one server
 * operation and hands the reply to a RequestCallback. Most operations go through the static post
 * and are not held. Only the three workgroup reads are held, each in its own QSharedReply that the
 * object creates and deletes. checkCode and passwordDigest are public and static, usable without
 * an instance.
 */
#pragma once

#include "service/RequestCallback.h"

#include <QEnableSharedFromThis>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantList>

class QSharedReply;

// The client of the server's account, workgroup and billing interface: one method per
// server operation. It keeps no account state; what a reply means is its callers'
// business. Passwords are hashed and sign-in check codes computed here and nowhere else.
class UserService : public QObject, public QEnableSharedFromThis<UserService>
{
    Q_OBJECT
public:
    // parent goes to QObject; the three holders are created either way.
    explicit UserService(QObject* parent = nullptr);
    ~UserService() override;

    void addRegisterUser(const QString& name, const QString& email, const QString& verifyCode,
                         const QString& password, RequestCallback callback);
    void fetchUser(const QString& userId, RequestCallback callback);
    void loginWithCode(const QString& code, const QString& loginType, bool autoLogin, RequestCallback callback);
    void login(const QString& nameOrEmail, const QString& password, bool autoLogin, RequestCallback callback);
    void fetchToken(const QString& userId, RequestCallback callback);
    void addToken(const QString& nameOrEmail, RequestCallback callback);
    void updateToken(const QString& userId, const QString& token, const QString& tokenId, RequestCallback callback);
    // clientKey and session are sent as given, not taken from User.
    void logout(const QString& userId, const QString& clientKey, const QString& session, RequestCallback callback);
    void updatePasswd(const QString& userId, const QString& oldPassword, const QString& newPassword,
                      RequestCallback callback);
    void sendAddUserVerifyCode(const QString& email, RequestCallback callback);
    void updatePasswdByCode(const QString& nameOrEmail, const QString& password, const QString& verifyCode,
                            RequestCallback callback);
    // Reads every value from the current User, so it takes no arguments besides the callback.
    void updateSession(RequestCallback callback);
    void fetchBillInfos(RequestCallback callback);
    void fetchWorkgroupInfo(const QString& workgroupId, RequestCallback callback);
    void fetchWorkgroupMembers(const QString& workgroupId, RequestCallback callback);
    void fetchWorkgroupIpMembers(const QString& workgroupId, RequestCallback callback);
    void fetchUserWorkgroup(RequestCallback callback);
    void updateDefaultWorkgroup(const QString& workgroupId, RequestCallback callback);
    // withSession adds the user name and session to the header.
    void sendBindEmailCode(const QString& email, bool withSession, RequestCallback callback);
    void updateEmail(const QString& email, const QString& verifyCode, RequestCallback callback);
    void addWorkgroup(const QString& name, const QString& creatorName, const QString& creatorId,
                      RequestCallback callback);
    void rmWorkgroup(const QString& workgroupId, RequestCallback callback);
    void addWorkgroupMem(const QString& workgroupId, const QString& userName, RequestCallback callback);
    void addWorkgroupIP(const QString& workgroupId, const QString& ip, RequestCallback callback);
    void rmWorkgroupMem(const QString& workgroupId, const QString& userName, RequestCallback callback);
    void rmWorkgroupIP(const QString& workgroupId, const QString& ip, RequestCallback callback);
    void checkExistByName(const QString& userName, RequestCallback callback);
    void fetchUserCostRecord(const QString& queryType, int startTime, int endTime, RequestCallback callback);
    void updateWorkgroupAdmin(const QString& workgroupId, const QString& adminUserName, RequestCallback callback);

    // Upper-case hex SHA-256 of prefix + a + b + c + "true"/"false".
    static QString checkCode(const QString& a, const QString& b, const QString& c, bool autoLogin);
    // Unlike checkCode, it adds no prefix and does no upper-casing.
    static QString passwordDigest(const QString& password);

private:
    // Alternating key, value entries for user_name, session and client_key, read from User at each
    // call.
    static QVariantList standardHeader();
    // Sends with three attempts and holds nothing. It is static because it uses no member.
    static void post(const QString& path, const QJsonObject& body, RequestCallback callback,
                     const QString& tipWindow, bool report);
    // Used only by the three workgroup reads; holder is one of the members below.
    void fetchHeld(QSharedReply* holder, const QString& path, const QString& workgroupId,
                   RequestCallback callback);

    // Holders for the workgroup info, members and IP reads, one per kind. They are owned here and
    // deleted in the destructor.
    QSharedReply* m_workgroupInfoReply;
    QSharedReply* m_workgroupMembersReply;
    QSharedReply* m_workgroupIpReply;
};
