#pragma once

#include "Call.h"

class Accounts;
class Router;
class Store;

// The product web site's sign-in page for social accounts. It signs in the test
// social account of the chosen type and hands the client a one-time code in the
// application link, together with the client's own hash.
class WebLogin
{
public:
    WebLogin(Store& store, Accounts& accounts);

    void install(Router& router);

    // The account a sign-in of this type ("sn" or "zo") ends in.
    static QString socialAccount(const QString& type);

private:
    Store& m_store;
    Accounts& m_accounts;
};
