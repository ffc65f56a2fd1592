#pragma once

#include <QString>

class RefServiceControl;

// Signs a fresh account in on the reference service with a password sign-in and puts
// the session it issues into User, as the sign-in flow would.
class ServiceSession
{
public:
    static bool signIn(RefServiceControl& control, const QString& name);
};
