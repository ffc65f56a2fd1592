#pragma once

#include "state/SecretStore.h"

namespace QKeychain { class Job; }

// SecretStore over QtKeychain (libsecret on this desktop). Never falls back to a file.
class KeychainSecretStore : public SecretStore
{
public:
    explicit KeychainSecretStore(const QString& service, int waitMs = 3000);

    Result write(const QString& key, const QString& secret) override;
    Result read(const QString& key, QString* secret) override;
    Result remove(const QString& key) override;
    void retry() override { m_unavailable = false; }

private:
    Result run(QKeychain::Job* job);

    QString m_service;
    int m_waitMs;
    // Once the store has failed to answer, later calls do not wait for it again, until
    // retry().
    bool m_unavailable = false;
};
