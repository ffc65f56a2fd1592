#pragma once

#include "WaitingRoom.h"

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

// Runs the work of connections on threads of their own, up to a large cap, instead of
// on a small fixed pool: a peer that sends its head slowly holds only its own thread,
// and everybody else is still served at once. A connection with nothing to read waits
// in the waiting room, holding no thread at all. Threads get small stacks and, once
// done, wait a while for more work before they end, so that a burst of connections
// does not start a thread for each.
class ConnectionThreads : public httplib::TaskQueue
{
public:
    ConnectionThreads(size_t maxThreads, size_t stackBytes);
    ~ConnectionThreads() override;

    void enqueue(std::function<void()> fn) override;
    // Waits until every connection has ended; waiting ones are closed.
    void shutdown() override;

    // `resume` runs on a thread when `fd` has bytes to read (or the peer closed); when
    // the deadline passes first, it is dropped unrun. False when it cannot wait here.
    bool park(int fd, WaitingRoom::Clock::time_point deadline, std::function<void()> resume);

private:
    static void* threadMain(void* self);
    bool spawn();
    void runFrom(std::function<void()> first);

    const size_t m_maxThreads;
    const size_t m_stackBytes;
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_allDone;
    std::deque<std::function<void()>> m_pending;
    size_t m_running = 0;
    size_t m_idle = 0;
    bool m_stopping = false;
    WaitingRoom m_room;
};
