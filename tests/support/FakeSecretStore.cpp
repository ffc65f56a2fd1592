#include "FakeSecretStore.h"

SecretStore::Result FakeSecretStore::write(const QString& key, const QString& secret)
{
    if (!available)
        return Unavailable;
    secrets.insert(key, secret);
    return Ok;
}

SecretStore::Result FakeSecretStore::read(const QString& key, QString* secret)
{
    if (!available)
        return Unavailable;
    if (!secrets.contains(key))
        return NotFound;
    *secret = secrets.value(key);
    return Ok;
}

SecretStore::Result FakeSecretStore::remove(const QString& key)
{
    if (!available)
        return Unavailable;
    return secrets.remove(key) ? Ok : NotFound;
}
