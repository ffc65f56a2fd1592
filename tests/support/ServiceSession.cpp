/*
 * Helpers that sign a test user into the reference service and copy the issued session into the
 * User singleton, either by posting the sign-in request directly or by going through the client's
 * UserService. imt() builds its request header from that stored session, so a call made with the
 * session needs a sign-in first. retCode() reads the result code back out of such replies.
 */
#include "ServiceSession.h"

#include "RefServiceControl.h"
#include "ServiceTestEnv.h"
#include "service/UserService.h"
#include "state/User.h"
#include "util/AppConfig.h"
#include "util/JsonUtil.h"
#include "util/TimeUtil.h"

#include <QJsonObject>

bool ServiceSession::signIn(RefServiceControl& control, const QString& name)
{
    // The password is built from the name, so an account added here can be signed in again knowing
    // only its name: "alice" gets "pw-alice".
    const QString password = QStringLiteral("pw-") + name;
    control.addUser(name, QString(), password);
    User* user = User::instance();
    const QString time = QString::number(TimeUtil::currentMSecs());
    // The check code uses the same time string the body sends as login_time and the literal
    // "false" matching auto_login, so these must change together; the hex digest is upper-cased.
    const QString checkCode =
        JsonUtil::sha256Hex(AppConfig::checkCodePrefix() + name + user->clientKey + time + QStringLiteral("false"))
            .toUpper();
    const QJsonObject reply = control.post(
        QStringLiteral("/api/accesscontrol/actionLogin"),
        QJsonObject{{"value", QJsonObject{{"name_or_email", name},
                                          {"auto_login", false},
                                          {"login_time", time},
                                          {"check_code", checkCode},
                                          {"password", JsonUtil::sha256Hex(password)},
                                          {"client_key", user->clientKey}}}});
    const QJsonObject value = reply.value(QStringLiteral("value")).toObject();
    // An empty or absent session counts as a failed sign-in, and User is then left untouched.
    if (value.value(QStringLiteral("session")).toString().isEmpty())
        return false;
    user->userId = value.value(QStringLiteral("user_id")).toString();
    user->userName = value.value(QStringLiteral("user_name")).toString();
    user->session = value.value(QStringLiteral("session")).toString();
    user->logined = true;
    return true;
}

bool ServiceSession::signInWithService(const QString& name, const QString& password)
{
    const QVariantMap login = ServiceTestEnv::awaitUser(
        [&](UserService& s, RequestCallback cb) { s.login(name, password, false, cb); });
    // "$ok" is added by await only when the callback ran; after a timeout it is absent, and toBool
    // reads that as false.
    if (!login.value("$ok").toBool())
        return false;
    User* user = User::instance();
    user->userName = name;
    user->userId = login.value("user_id").toString();
    user->session = login.value("session").toString();
    user->logined = true;
    return true;
}

QJsonObject ServiceSession::imt(RefServiceControl& control, const QString& fn, QJsonObject body, bool withSession)
{
    const User* user = User::instance();
    QJsonObject header{{"fn", fn}};
    // Without the session the header carries only fn, for calls made before or without a sign-in.
    if (withSession) {
        header.insert("session", user->session);
        header.insert("client_key", user->clientKey);
        header.insert("user", user->userName);
    }
    body.insert("header", header);
    return control.post(QStringLiteral("/api/imt"), body);
}

QString ServiceSession::retCode(const QJsonObject& reply)
{
    return reply.value(QStringLiteral("header")).toObject().value(QStringLiteral("ret_code")).toString();
}
