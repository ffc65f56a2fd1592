/*
 * Sends one JSON POST for each account, workgroup and billing operation of the server and hands
 * the reply unchanged to the caller's callback. Each public method builds a body from alternating
 * key and value entries with envelope or bareEnvelope, and usually adds standardHeader, which is
 * read from the current User. Most go through post, which calls RequestService with three attempts
 * and keeps nothing. The three workgroup reads go instead through fetchHeld and a QSharedReply
 * each. Sign-in and session-refresh bodies carry a check code hashed from the same timestamp they
 * send, and passwords leave only as digests.
 */
#include "service/UserService.h"

#include "service/QSharedReply.h"
#include "service/RequestService.h"
#include "state/User.h"
#include "util/AppConfig.h"
#include "util/JsonUtil.h"
#include "util/TimeUtil.h"

namespace {

// Attempts given to RequestService by every request here, both through post and through fetchHeld.
constexpr int kAttempts = 3;
// Tip window passed with every request except updateSession, which passes an empty string.
const QString Main = QStringLiteral("main");

// Current time in milliseconds as decimal text. Each caller reads it once and puts the same value
// into the time field and into the check code, so the two agree.
QString nowMillis()
{
    return QString::number(TimeUtil::currentMSecs());
}

// valuePairs must alternate key and value, as in {"user_id", id}. headerPairs has the same form
// and defaults to no header.
QJsonObject envelope(const QVariantList& valuePairs, const QVariantList& headerPairs = {})
{
    return *RequestService::buildJson(valuePairs, headerPairs);
}

// For operations whose whole payload is one value, such as a user id, an e-mail or a workgroup id,
// instead of named fields.
QJsonObject bareEnvelope(const QVariant& value, const QVariantList& headerPairs = {})
{
    return *RequestService::buildJsonOfValue(value, headerPairs);
}

} // namespace

// Each workgroup read gets its own QSharedReply. It is created without a parent and deleted by the
// destructor.
UserService::UserService(QObject* parent)
    : QObject(parent)
    , m_workgroupInfoReply(new QSharedReply(nullptr))
    , m_workgroupMembersReply(new QSharedReply(nullptr))
    , m_workgroupIpReply(new QSharedReply(nullptr))
{
}

UserService::~UserService()
{
    delete m_workgroupInfoReply;
    delete m_workgroupMembersReply;
    delete m_workgroupIpReply;
}

// Joins the configured prefix, a, b, c and the flag word with no separator, then upper-cases the
// hex SHA-256. For example, a="bob", b="k1", c="123" and autoLogin true hash prefix +
// "bobk1123true". The callers fix what goes into a: the name or e-mail for login, the code for
// loginWithCode, the user name for updateSession. Changing the order changes the hash.
QString UserService::checkCode(const QString& a, const QString& b, const QString& c, bool autoLogin)
{
    const QString text = AppConfig::checkCodePrefix() + a + b + c
                         + (autoLogin ? QStringLiteral("true") : QStringLiteral("false"));
    return JsonUtil::sha256Hex(text).toUpper();
}

// SHA-256 hex of the password without the prefix or the upper-casing that checkCode adds. Old, new
// and reset passwords all pass through it.
QString UserService::passwordDigest(const QString& password)
{
    return JsonUtil::sha256Hex(password);
}

// Name, session and client key as alternating key, value entries. They are read from User at each
// call, so every request carries the current session.
QVariantList UserService::standardHeader()
{
    const User* user = User::instance();
    return {"user_name", user->userName, "session", user->session, "client_key", user->clientKey};
}

// Nothing is held, so two calls of the same operation both reach their callbacks. report is false
// only for register, both sign-ins and the two verify-code requests.
void UserService::post(const QString& path, const QJsonObject& body, RequestCallback callback,
                       const QString& tipWindow, bool report)
{
    RequestService::instance()->postJson(path, body, std::move(callback), tipWindow, report, kAttempts);
}

void UserService::addRegisterUser(const QString& name, const QString& email, const QString& verifyCode,
                                  const QString& password, RequestCallback callback)
{
    // The password is nested as {"password": digest} beside the user map. Only the client key goes
    // into the header, because there is no session to send.
    const QVariantMap user{{"name", name}, {"email", email}};
    const QVariantMap digest{{"password", passwordDigest(password)}};
    post(QStringLiteral("/api/accesscontrol/addRegisterUser"),
         envelope({"user", user, "password", digest, "verify_code", verifyCode},
                  {"client_key", User::instance()->clientKey}),
         callback, Main, false);
}

void UserService::fetchUser(const QString& userId, RequestCallback callback)
{
    post(QStringLiteral("/api/accesscontrol/fetchUser"), bareEnvelope(userId, standardHeader()), callback, Main,
         true);
}

void UserService::loginWithCode(const QString& code, const QString& loginType, bool autoLogin,
                                RequestCallback callback)
{
    // The client key and time are read once, so the body and the check code are built from the
    // same values.
    const QString clientKey = User::instance()->clientKey;
    const QString time = nowMillis();
    post(QStringLiteral("/api/qrloginserver/loginByCode"),
         envelope({"login_type", loginType, "code", code, "client_key", clientKey, "d", AppConfig::codeLoginD(),
                   "auto_login", autoLogin, "login_time", time, "check_code",
                   checkCode(code, clientKey, time, autoLogin)}),
         callback, Main, false);
}

void UserService::login(const QString& nameOrEmail, const QString& password, bool autoLogin,
                        RequestCallback callback)
{
    const QString clientKey = User::instance()->clientKey;
    const QString time = nowMillis();
    post(QStringLiteral("/api/accesscontrol/actionLogin"),
         envelope({"name_or_email", nameOrEmail, "auto_login", autoLogin, "login_time", time, "check_code",
                   checkCode(nameOrEmail, clientKey, time, autoLogin), "password", passwordDigest(password),
                   "client_key", clientKey}),
         callback, Main, false);
}

void UserService::fetchToken(const QString& userId, RequestCallback callback)
{
    // The body's client_key is the fixed word "default", while the header still carries the user's
    // own key. addToken and updateToken do the same.
    post(QStringLiteral("/api/accesscontrol/fetchUserToken"),
         envelope({"user_id", userId, "client_key", "default"}, standardHeader()), callback, Main, true);
}

void UserService::addToken(const QString& nameOrEmail, RequestCallback callback)
{
    post(QStringLiteral("/api/accesscontrol/addUserToken"),
         envelope({"name_or_email", nameOrEmail, "client_key", "default"}, standardHeader()), callback, Main, true);
}

void UserService::updateToken(const QString& userId, const QString& token, const QString& tokenId,
                              RequestCallback callback)
{
    post(QStringLiteral("/api/accesscontrol/updateUserToken"),
         envelope({"id", tokenId, "token", token, "user_id", userId, "client_key", "default"}, standardHeader()),
         callback, Main, true);
}

void UserService::logout(const QString& userId, const QString& clientKey, const QString& session,
                         RequestCallback callback)
{
    // The session and client key in the body come from the arguments and may differ from the
    // header, which always holds the current user.
    post(QStringLiteral("/api/accesscontrol/actionLogout"),
         envelope({"session", session, "user_id", userId, "client_key", clientKey}, standardHeader()), callback,
         Main, true);
}

void UserService::updatePasswd(const QString& userId, const QString& oldPassword, const QString& newPassword,
                               RequestCallback callback)
{
    post(QStringLiteral("/api/accesscontrol/updateUserPassword"),
         envelope({"user_id", userId, "old_password", passwordDigest(oldPassword), "new_password",
                   passwordDigest(newPassword)},
                  standardHeader()),
         callback, Main, true);
}

void UserService::sendAddUserVerifyCode(const QString& email, RequestCallback callback)
{
    // No header is sent; the address is the whole payload.
    post(QStringLiteral("/api/accesscontrol/addUserVerifyCode"), bareEnvelope(email), callback, Main, false);
}

void UserService::updatePasswdByCode(const QString& nameOrEmail, const QString& password,
                                     const QString& verifyCode, RequestCallback callback)
{
    // No header is sent here either, but unlike the other calls without a header, report is true.
    post(QStringLiteral("/api/accesscontrol/updateUserPasswordByVerifyCode"),
         envelope({"name_or_email", nameOrEmail, "password", passwordDigest(password), "verify_code", verifyCode}),
         callback, Main, true);
}

void UserService::updateSession(RequestCallback callback)
{
    // Every value comes from the current User. The check code uses the user name where login used
    // the name or e-mail.
    const User* user = User::instance();
    const QString time = nowMillis();
    post(QStringLiteral("/api/accesscontrol/updateUserSession"),
         envelope({"user_id", user->userId, "auto_login", user->autoLogin, "update_time", time, "check_code",
                   checkCode(user->userName, user->clientKey, time, user->autoLogin), "client_key",
                   user->clientKey, "session", user->session},
                  standardHeader()),
         callback, QString(), true);
}

void UserService::fetchBillInfos(RequestCallback callback)
{
    post(QStringLiteral("/api/billingsystem/findUserAllBillEntity"),
         envelope({"user_id", User::instance()->userId}, standardHeader()), callback, Main, true);
}

void UserService::fetchHeld(QSharedReply* holder, const QString& path, const QString& workgroupId,
                            RequestCallback callback)
{
    // The starter lambda captures path, workgroupId and this by reference, so it is valid only
    // while hold runs inside this call. Repeated fetches of one kind share that kind's holder; the
    // three kinds never share one.
    holder->hold(
        [&](RequestCallback onReply) {
            return RequestService::instance()->postJson(path, bareEnvelope(workgroupId, standardHeader()),
                                                        std::move(onReply), Main, true, kAttempts);
        },
        std::move(callback));
}

void UserService::fetchWorkgroupInfo(const QString& workgroupId, RequestCallback callback)
{
    fetchHeld(m_workgroupInfoReply, QStringLiteral("/api/accesscontrol/findWorkgroupInfo"), workgroupId, callback);
}

void UserService::fetchWorkgroupMembers(const QString& workgroupId, RequestCallback callback)
{
    fetchHeld(m_workgroupMembersReply, QStringLiteral("/api/accesscontrol/findWorkgroupMembers"), workgroupId,
              callback);
}

void UserService::fetchWorkgroupIpMembers(const QString& workgroupId, RequestCallback callback)
{
    fetchHeld(m_workgroupIpReply, QStringLiteral("/api/accesscontrol/findWorkgroupIP"), workgroupId, callback);
}

void UserService::fetchUserWorkgroup(RequestCallback callback)
{
    post(QStringLiteral("/api/accesscontrol/findUserWorkgroup"),
         bareEnvelope(User::instance()->userId, standardHeader()), callback, Main, true);
}

void UserService::updateDefaultWorkgroup(const QString& workgroupId, RequestCallback callback)
{
    post(QStringLiteral("/api/accesscontrol/updateDefaultWorkgroup"),
         envelope({"user_id", User::instance()->userId, "default_workgroup_id", workgroupId}, standardHeader()),
         callback, Main, true);
}

void UserService::sendBindEmailCode(const QString& email, bool withSession, RequestCallback callback)
{
    const User* user = User::instance();
    // The client key is always sent. The name and session are added only when withSession is set.
    QVariantList header{"client_key", user->clientKey};
    if (withSession)
        header << "user_name" << user->userName << "session" << user->session;
    post(QStringLiteral("/api/accesscontrol/addEmailVerifyCode"), bareEnvelope(email, header), callback, Main,
         false);
}

void UserService::updateEmail(const QString& email, const QString& verifyCode, RequestCallback callback)
{
    post(QStringLiteral("/api/accesscontrol/updateEmail"),
         envelope({"user_id", User::instance()->userId, "email", email, "verify_code", verifyCode},
                  standardHeader()),
         callback, Main, true);
}

void UserService::addWorkgroup(const QString& name, const QString& creatorName, const QString& creatorId,
                               RequestCallback callback)
{
    // The type is fixed to team. The creator name and id come from the caller, not from User.
    post(QStringLiteral("/api/accesscontrol/addWorkgroup"),
         envelope({"name", name, "type", "team", "create_user_name", creatorName, "create_user_id", creatorId},
                  standardHeader()),
         callback, Main, true);
}

void UserService::rmWorkgroup(const QString& workgroupId, RequestCallback callback)
{
    post(QStringLiteral("/api/accesscontrol/deleteWorkgroup"), bareEnvelope(workgroupId, standardHeader()),
         callback, Main, true);
}

void UserService::addWorkgroupMem(const QString& workgroupId, const QString& userName, RequestCallback callback)
{
    // member_list holds one map, so each call adds exactly one member. rmWorkgroupMem sends the
    // same shape.
    post(QStringLiteral("/api/accesscontrol/addWorkgroupMembers"),
         envelope({"workgroup_id", workgroupId, "member_list", QVariantList{QVariantMap{{"user_name", userName}}}},
                  standardHeader()),
         callback, Main, true);
}

void UserService::addWorkgroupIP(const QString& workgroupId, const QString& ip, RequestCallback callback)
{
    post(QStringLiteral("/api/accesscontrol/addWorkgroupIP"),
         envelope({"workgroup_id", workgroupId, "ip_list", QVariantList{ip}}, standardHeader()), callback, Main,
         true);
}

void UserService::rmWorkgroupMem(const QString& workgroupId, const QString& userName, RequestCallback callback)
{
    post(QStringLiteral("/api/accesscontrol/deleteWorkgroupMembers"),
         envelope({"workgroup_id", workgroupId, "member_list", QVariantList{QVariantMap{{"user_name", userName}}}},
                  standardHeader()),
         callback, Main, true);
}

void UserService::rmWorkgroupIP(const QString& workgroupId, const QString& ip, RequestCallback callback)
{
    post(QStringLiteral("/api/accesscontrol/deleteWorkgroupIP"),
         envelope({"workgroup_id", workgroupId, "ip_list", QVariantList{ip}}, standardHeader()), callback, Main,
         true);
}

void UserService::checkExistByName(const QString& userName, RequestCallback callback)
{
    post(QStringLiteral("/api/accesscontrol/isExistUserByName"), bareEnvelope(userName, standardHeader()),
         callback, Main, true);
}

void UserService::fetchUserCostRecord(const QString& queryType, int startTime, int endTime,
                                      RequestCallback callback)
{
    // startTime and endTime are sent as plain ints; the caller picks their unit.
    post(QStringLiteral("/api/billingsystem/findUserCostRecord"),
         envelope({"user_id", User::instance()->userId, "query_type", queryType, "start_time", startTime,
                   "end_time", endTime},
                  standardHeader()),
         callback, Main, true);
}

void UserService::updateWorkgroupAdmin(const QString& workgroupId, const QString& adminUserName,
                                       RequestCallback callback)
{
    post(QStringLiteral("/api/accesscontrol/updateWorkgroupAdminUser"),
         envelope({"workgroup_id", workgroupId, "admin_user_name", adminUserName}, standardHeader()), callback,
         Main, true);
}
