#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

// Runs each accepted connection on a thread of its own, up to a large cap, instead of
// on a small fixed pool: a peer that idles between requests, or sends its head slowly,
// then holds only its own thread, and everybody else is still served at once. The
// threads get small stacks, so a thousand idle peers cost little memory. Beyond the cap
// connections wait for a thread to come free.
class ConnectionThreads : public httplib::TaskQueue
{
public:
    ConnectionThreads(size_t maxThreads, size_t stackBytes);
    ~ConnectionThreads() override;

    void enqueue(std::function<void()> fn) override;
    // Waits until every connection has ended.
    void shutdown() override;

private:
    static void* threadMain(void* self);
    bool spawn();
    void runFrom(std::function<void()> first);

    const size_t m_maxThreads;
    const size_t m_stackBytes;
    std::mutex m_mutex;
    std::condition_variable m_allDone;
    std::deque<std::function<void()>> m_pending;
    size_t m_running = 0;
};
