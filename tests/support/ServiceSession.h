#pragma once

#include <QJsonObject>
#include <QString>

class RefServiceControl;

// Signs a fresh account in on the reference service with a password sign-in and puts
// the session it issues into User, as the sign-in flow would.
class ServiceSession
{
public:
    static bool signIn(RefServiceControl& control, const QString& name);
    // Signs an existing account in through the client's own UserService.
    static bool signInWithService(const QString& name, const QString& password);
    // Posts one "/api/imt" call, with the signed-in user's header unless told not to.
    static QJsonObject imt(RefServiceControl& control, const QString& fn, QJsonObject body,
                           bool withSession = true);
    // The "ret_code" in an enveloped reply's header.
    static QString retCode(const QJsonObject& reply);
};
