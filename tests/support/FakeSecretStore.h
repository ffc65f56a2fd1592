#pragma once

#include "state/SecretStore.h"

#include <QMap>

// An in-memory secret store; `available` false behaves like a desktop with none running.
class FakeSecretStore : public SecretStore
{
public:
    Result write(const QString& key, const QString& secret) override;
    Result read(const QString& key, QString* secret) override;
    Result remove(const QString& key) override;

    bool available = true;
    // Like a desktop store whose question (create or unlock the keyring) the user
    // dismisses: every call is declined.
    bool declines = false;
    // Like the desktop store: once a call has failed, later ones fail without asking
    // until retry().
    bool latchesFailure = false;
    void retry() override { m_failed = false; }
    QMap<QString, QString> secrets;

private:
    bool reachable();
    bool m_failed = false;
};
