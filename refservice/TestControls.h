#pragma once

class Accounts;
class Router;
class Store;

// Test controls under "/test/": fault injection, session expiry and read-back of what the
// service received. Registered only with --test-controls; answered only on loopback.
class TestControls
{
public:
    TestControls(Store& store, Accounts& accounts);

    void install(Router& router);

private:
    Store& m_store;
    Accounts& m_accounts;
};
