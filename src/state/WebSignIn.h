#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The web sign-ins this client has started. A sign-in link is taken only while one is
// pending, and once: a link opened at any other time cannot sign this client in. A link
// that brings a hash back must bring one of the pending sign-ins' hashes.
class WebSignIn
{
public:
    static WebSignIn* instance();

    // A new pending sign-in; returns its hash, a random decimal number below 1,000,000
    // (the form the web site expects).
    QString start();
    // True once while a sign-in is pending, for a link without a hash or with the hash
    // of a pending sign-in; every pending sign-in ends with it.
    bool accept(const std::optional<QString>& hash);
    bool isPending() const;
    void clear();

    static constexpr qint64 LifetimeMs = 10 * 60 * 1000;
    static constexpr quint32 HashBound = 1000000;

    // Tests only: a clock in milliseconds (a monotonic clock otherwise).
    void setClockForTesting(std::function<qint64()> clock);

private:
    WebSignIn();
    qint64 now() const;
    void dropExpired();

    struct Pending
    {
        QString hash;
        qint64 startedMs;
    };
    QList<Pending> m_pending;
    std::function<qint64()> m_clock;
};
