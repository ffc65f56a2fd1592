#pragma once

#include <QString>

// Where secrets rest between runs (the desktop secret store in the product). Calls
// block until the store has answered or given up.
class SecretStore
{
public:
    enum Result {
        Ok,
        NotFound,
        // No store is running, it refused, or it did not answer in time.
        Unavailable,
        // The store asked the user (to create or unlock its keyring) and the user
        // dismissed the question: there is a store, but it was not opened this time.
        Declined,
    };

    virtual ~SecretStore() = default;

    virtual Result write(const QString& key, const QString& secret) = 0;
    virtual Result read(const QString& key, QString* secret) = 0;
    virtual Result remove(const QString& key) = 0;
    // A store that has failed may give up on later calls without asking it again; this
    // makes the next call ask again.
    virtual void retry() {}
};
