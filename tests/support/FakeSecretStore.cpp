/*
 * An in-memory SecretStore for tests: each call first asks reachable(), which turns a declining or
 * unavailable store into Declined or Unavailable, and only then touches the map.
 */
#include "FakeSecretStore.h"

SecretStore::Result FakeSecretStore::write(const QString& key, const QString& secret)
{
    if (!reachable())
        return declines ? Declined : Unavailable;
    secrets.insert(key, secret);
    return Ok;
}

SecretStore::Result FakeSecretStore::read(const QString& key, QString* secret)
{
    if (!reachable())
        return declines ? Declined : Unavailable;
    if (!secrets.contains(key))
        return NotFound;
    *secret = secrets.value(key);
    return Ok;
}

SecretStore::Result FakeSecretStore::remove(const QString& key)
{
    if (!reachable())
        return declines ? Declined : Unavailable;
    return secrets.remove(key) ? Ok : NotFound;
}

bool FakeSecretStore::reachable()
{
    if (declines)
        return false;
    if (latchesFailure && m_failed)
        return false;
    // Records this call's failure, so that with latchesFailure set later calls fail until retry()
    // clears it, even after available turns true again.
    m_failed = !available;
    return available;
}
