/*
 * Declares a handler class that holds references to a Store and an Accounts, and whose install
 * binds each private Call-to-EnvelopeReply handler to a route.
 */
#pragma once

#include "Call.h"

class Accounts;
class Router;
class Store;

// Passwords, e-mail codes and binding, user look-up and API tokens.
class AccountSecurity
{
public:
    AccountSecurity(Store& store, Accounts& accounts);

    void install(Router& router);

private:
    EnvelopeReply updatePassword(Call& call);
    EnvelopeReply resetPassword(Call& call);
    EnvelopeReply addEmailCode(Call& call);
    EnvelopeReply updateEmail(Call& call);
    EnvelopeReply userExists(Call& call);
    EnvelopeReply fetchToken(Call& call);
    EnvelopeReply addToken(Call& call);
    EnvelopeReply updateToken(Call& call);

    // Both are held by reference, so the Store and Accounts must outlive this object.
    Store& m_store;
    Accounts& m_accounts;
};
