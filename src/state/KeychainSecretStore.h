#pragma once

#include "state/SecretStore.h"

namespace QKeychain { class Job; }

// SecretStore over QtKeychain (libsecret on this desktop). Never falls back to a file.
// A store answers within waitMs, unless it is showing the user a prompt (the desktop
// keyring being created or unlocked): then the answer is waited for while the prompt
// is up, up to promptWaitMs in all.
class KeychainSecretStore : public SecretStore
{
public:
    static constexpr int DefaultWaitMs = 3000;
    static constexpr int DefaultPromptWaitMs = 180000;

    explicit KeychainSecretStore(const QString& service, int waitMs = DefaultWaitMs,
                                 int promptWaitMs = DefaultPromptWaitMs);

    // Whether a secret-store prompt is on screen: a prompter owns its name on the
    // session bus.
    static bool promptShowing();
    // Whether a job without an answer after elapsedMs is still waited for.
    static bool keepWaiting(qint64 elapsedMs, bool prompt, int waitMs, int promptWaitMs);

    Result write(const QString& key, const QString& secret) override;
    Result read(const QString& key, QString* secret) override;
    Result remove(const QString& key) override;
    void retry() override { m_unavailable = false; }

private:
    Result run(QKeychain::Job* job);

    QString m_service;
    int m_waitMs;
    int m_promptWaitMs;
    // Once the store has failed to answer, later calls do not wait for it again, until
    // retry().
    bool m_unavailable = false;
};
