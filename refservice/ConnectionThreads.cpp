#include "ConnectionThreads.h"

#include <pthread.h>

#include <memory>

namespace {

struct Start
{
    ConnectionThreads* queue;
    std::function<void()> first;
};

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
        if (m_running >= m_maxThreads)
            return;
        ++m_running;
    }
    if (spawn())
        return;
    // No thread to be had (out of memory or of the system's threads): the connection
    // waits for one that ends, or, when none runs, is served here.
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

bool ConnectionThreads::spawn()
{
    auto start = std::make_unique<Start>(Start{this, {}});
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_attr_setstacksize(&attributes, m_stackBytes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attributes, &ConnectionThreads::threadMain, start.get()) == 0;
    pthread_attr_destroy(&attributes);
    if (started)
        start.release();
    return started;
}

void* ConnectionThreads::threadMain(void* argument)
{
    std::unique_ptr<Start> start(static_cast<Start*>(argument));
    start->queue->runFrom(std::move(start->first));
    return nullptr;
}

// Serves `first` (when given), then whatever waits, and ends when nothing does.
void ConnectionThreads::runFrom(std::function<void()> first)
{
    std::function<void()> task = std::move(first);
    for (;;) {
        if (task)
            task();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pending.empty()) {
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
    std::unique_lock<std::mutex> lock(m_mutex);
    m_allDone.wait(lock, [this] { return m_running == 0; });
}
