#include "util/Debounce.h"

#include <QTimer>

#include <utility>

Debounce::Debounce()
    : Debounce(500)
{
}

Debounce::Debounce(int intervalMs)
    : QObject(nullptr)
    , m_interval(intervalMs)
{
}

Debounce::~Debounce()
{
    clear();
}

void Debounce::call(std::function<void()> action)
{
    clear();
    m_timer = new QTimer();
    m_timer->setSingleShot(true);
    if (m_precise)
        m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(m_interval);
    connect(m_timer, &QTimer::timeout, this, [this, action = std::move(action)]() {
        // Idle before the action runs, so that the action may call again (or
        // destroy this debounce).
        clear();
        action();
    });
    m_timer->start();
}

void Debounce::clear()
{
    if (!m_timer)
        return;
    m_timer->stop();
    m_timer->disconnect(this);
    // The timer may be delivering timeout() right now.
    m_timer->deleteLater();
    m_timer = nullptr;
}

bool Debounce::isIdle() const
{
    return m_timer == nullptr;
}

void Debounce::setPrecise(bool precise)
{
    m_precise = precise;
}
