#pragma once

class Router;
class Store;

// The monitoring endpoint: accepts page views, record batches and events and keeps them.
class Monitor
{
public:
    explicit Monitor(Store& store);

    void install(Router& router);

private:
    Store& m_store;
};
