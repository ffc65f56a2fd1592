/*
 * Remembers each started web sign-in as a random hash with its start time on a monotonic clock.
 * start and accept first drop entries at least ten minutes old. An accepted link ends every
 * pending sign-in at once. Tests swap the clock.
 */
#include "state/WebSignIn.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

namespace {

qint64 monotonicMs()
{
    // Starts on the first call, so times count from first use; only differences are compared.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

} // namespace

WebSignIn* WebSignIn::instance()
{
    static WebSignIn* s_instance = new WebSignIn();
    return s_instance;
}

WebSignIn::WebSignIn()
    : m_clock(monotonicMs)
{
}

void WebSignIn::setClockForTesting(std::function<qint64()> clock)
{
    // A null clock puts the monotonic one back.
    m_clock = clock ? std::move(clock) : std::function<qint64()>(monotonicMs);
}

qint64 WebSignIn::now() const
{
    return m_clock();
}

void WebSignIn::dropExpired()
{
    const qint64 current = now();
    // Walked from the back so that removeAt does not skip the next entry.
    for (int i = m_pending.size() - 1; i >= 0; --i) {
        // A sign-in started at 0 ms expires at exactly 600000 ms.
        if (current - m_pending.at(i).startedMs >= LifetimeMs)
            m_pending.removeAt(i);
    }
}

QString WebSignIn::start()
{
    const QString hash = QString::number(QRandomGenerator::system()->bounded(HashBound));
    dropExpired();
    m_pending.append({hash, now()});
    return hash;
}

bool WebSignIn::accept(const std::optional<QString>& hash)
{
    dropExpired();
    for (const Pending& pending : m_pending) {
        if (!hash || pending.hash == *hash) {
            m_pending.clear();
            return true;
        }
    }
    return false;
}

bool WebSignIn::isPending() const
{
    const qint64 current = now();
    for (const Pending& pending : m_pending) {
        if (current - pending.startedMs < LifetimeMs)
            return true;
    }
    return false;
}

void WebSignIn::clear()
{
    m_pending.clear();
}
