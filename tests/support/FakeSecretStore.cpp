#include "FakeSecretStore.h"

SecretStore::Result FakeSecretStore::write(const QString& key, const QString& secret)
{
    if (!reachable())
        return Unavailable;
    secrets.insert(key, secret);
    return Ok;
}

SecretStore::Result FakeSecretStore::read(const QString& key, QString* secret)
{
    if (!reachable())
        return Unavailable;
    if (!secrets.contains(key))
        return NotFound;
    *secret = secrets.value(key);
    return Ok;
}

SecretStore::Result FakeSecretStore::remove(const QString& key)
{
    if (!reachable())
        return Unavailable;
    return secrets.remove(key) ? Ok : NotFound;
}

bool FakeSecretStore::reachable()
{
    if (latchesFailure && m_failed)
        return false;
    m_failed = !available;
    return available;
}
