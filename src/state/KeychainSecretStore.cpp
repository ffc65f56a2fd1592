#include "state/KeychainSecretStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <qt5keychain/keychain.h>

namespace {

// The prompters that show a secret store's questions. They own these names only while
// a prompt is up; a wallet daemon's name is held for the whole session and so tells
// nothing about a prompt.
const char* const Prompters[] = {"org.gnome.keyring.SystemPrompter", "org.gnome.keyring.PrivatePrompter"};
constexpr int PollMs = 250;

} // namespace

KeychainSecretStore::KeychainSecretStore(const QString& service, int waitMs, int promptWaitMs)
    : m_service(service)
    , m_waitMs(waitMs)
    , m_promptWaitMs(promptWaitMs)
{
}

bool KeychainSecretStore::promptShowing()
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus)
        return false;
    for (const char* name : Prompters) {
        if (bus->isServiceRegistered(QString::fromLatin1(name)).value())
            return true;
    }
    return false;
}

bool KeychainSecretStore::keepWaiting(qint64 elapsedMs, bool prompt, int waitMs, int promptWaitMs)
{
    return elapsedMs < waitMs || (prompt && elapsedMs < promptWaitMs);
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
    QElapsedTimer clock;
    clock.start();
    // Past the short wait the store is given more time only while its prompt is up
    // (asked at most every PollMs): the user may be choosing a keyring password. A job
    // that fails after its prompt was seen was answered by the user, not by a missing
    // store.
    bool prompted = false;
    QTimer poll;
    poll.setInterval(qMin(PollMs, qMax(1, m_waitMs)));
    QObject::connect(&poll, &QTimer::timeout, &loop, [&]() {
        const bool prompt = promptShowing();
        prompted = prompted || prompt;
        if (!keepWaiting(clock.elapsed(), prompt, m_waitMs, m_promptWaitMs))
            loop.quit();
    });
    job->start();
    if (!done) {
        poll.start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        poll.stop();
    }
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
        // The store is there: the next call may ask the user again.
        if (prompted)
            return Declined;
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
