#pragma once

#include <QList>
#include <QString>

#include <functional>

// The web sign-ins this client has started. A sign-in link is taken only while one is
// pending and only when it brings back that sign-in's random hash, so a link made by
// anybody else (another page, another program) cannot sign this client in.
class WebSignIn
{
public:
    static WebSignIn* instance();

    // A new pending sign-in; returns its hash (128 random bits, lower-case hex).
    QString start();
    // True once for a pending, unexpired hash; every pending sign-in ends with it.
    bool accept(const QString& hash);
    bool isPending() const;
    void clear();

    static constexpr qint64 LifetimeMs = 10 * 60 * 1000;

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
