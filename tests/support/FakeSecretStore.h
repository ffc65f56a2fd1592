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
    QMap<QString, QString> secrets;
};
