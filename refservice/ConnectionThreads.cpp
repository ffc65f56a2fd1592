#include "ConnectionThreads.h"

#include <pthread.h>

#include <chrono>
#include <memory>

namespace {

// How long a thread with nothing to do waits for more work before it ends.
constexpr auto IdleLife = std::chrono::seconds(10);

} // namespace

ConnectionThreads::ConnectionThreads(size_t maxThreads, size_t stackBytes)
    : m_maxThreads(maxThreads)
    , m_stackBytes(stackBytes)
{
}

ConnectionThreads::~ConnectionThreads()
{
    shutdown();
}

void ConnectionThreads::enqueue(std::function<void()> fn)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.push_back(std::move(fn));
        if (m_pending.size() <= m_idle) {
            m_work.notify_one();
            return;
        }
        if (m_running >= m_maxThreads)
            return;
        ++m_running;
    }
    if (spawn())
        return;
    // No thread to be had (out of memory or of the system's threads): the work waits
    // for a thread that comes free, or, when none runs, is done here.
    std::function<void()> task;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_running > 1 || m_pending.empty()) {
            --m_running;
            m_allDone.notify_all();
            return;
        }
        task = std::move(m_pending.front());
        m_pending.pop_front();
    }
    runFrom(std::move(task));
}

bool ConnectionThreads::park(int fd, WaitingRoom::Clock::time_point deadline, std::function<void()> resume)
{
    return m_room.park(fd, deadline, [this, resume = std::move(resume)](bool readable) {
        if (readable)
            enqueue(resume);
    });
}

bool ConnectionThreads::spawn()
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_attr_setstacksize(&attributes, m_stackBytes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attributes, &ConnectionThreads::threadMain, this) == 0;
    pthread_attr_destroy(&attributes);
    return started;
}

void* ConnectionThreads::threadMain(void* self)
{
    static_cast<ConnectionThreads*>(self)->runFrom({});
    return nullptr;
}

// Does `first` (when given), then whatever comes, and ends when nothing has come for a
// while.
void ConnectionThreads::runFrom(std::function<void()> first)
{
    std::function<void()> task = std::move(first);
    for (;;) {
        if (task)
            task();
        task = nullptr;
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_idle;
        const bool woken = m_work.wait_for(lock, IdleLife, [this] { return !m_pending.empty() || m_stopping; });
        --m_idle;
        if (!woken || m_pending.empty()) {
            --m_running;
            if (m_running == 0)
                m_allDone.notify_all();
            return;
        }
        task = std::move(m_pending.front());
        m_pending.pop_front();
    }
}

void ConnectionThreads::shutdown()
{
    // Connections waiting for bytes are closed first; those at work end on their own.
    m_room.close();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_stopping = true;
    m_work.notify_all();
    m_allDone.wait(lock, [this] { return m_running == 0; });
}
