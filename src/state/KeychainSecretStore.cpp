#include "state/KeychainSecretStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt5keychain/keychain.h>

KeychainSecretStore::KeychainSecretStore(const QString& service, int waitMs)
    : m_service(service)
    , m_waitMs(waitMs)
{
}

SecretStore::Result KeychainSecretStore::run(QKeychain::Job* job)
{
    if (m_unavailable) {
        job->deleteLater();
        return Unavailable;
    }
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    bool done = false;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&done, &loop]() {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(m_waitMs, &loop, &QEventLoop::quit);
    job->start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!done) {
        // A store that never answers counts as none; the job cleans up if it ever ends.
        QObject::disconnect(job, nullptr, &loop, nullptr);
        job->setAutoDelete(true);
        m_unavailable = true;
        return Unavailable;
    }
    const QKeychain::Error error = job->error();
    job->deleteLater();
    switch (error) {
    case QKeychain::NoError:
        return Ok;
    case QKeychain::EntryNotFound:
        return NotFound;
    default:
        // A missing store shows up as OtherError or AccessDenied, never as "no backend".
        m_unavailable = true;
        return Unavailable;
    }
}

SecretStore::Result KeychainSecretStore::write(const QString& key, const QString& secret)
{
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(secret);
    return run(job);
}

SecretStore::Result KeychainSecretStore::read(const QString& key, QString* secret)
{
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    const Result result = run(job);
    if (result == Ok && secret)
        *secret = job->textData();
    return result;
}

SecretStore::Result KeychainSecretStore::remove(const QString& key)
{
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    return run(job);
}
