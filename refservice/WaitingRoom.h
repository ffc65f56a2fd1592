#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

// Connections with nothing to read yet (a new one before its first byte, a kept-alive
// one between requests) wait here, on one thread for all of them, instead of each
// holding a thread of its own. When bytes arrive, or the connection's time is up, its
// callback runs (on this room's thread, so it only hands the connection on).
class WaitingRoom
{
public:
    using Clock = std::chrono::steady_clock;
    // `readable`: bytes (or the peer's close) arrived; false when the time ran out or
    // the room closed.
    using Wake = std::function<void(bool readable)>;

    WaitingRoom();
    ~WaitingRoom();
    WaitingRoom(const WaitingRoom&) = delete;
    WaitingRoom& operator=(const WaitingRoom&) = delete;

    // False when the room cannot take it (the caller then waits itself).
    bool park(int fd, Clock::time_point deadline, Wake wake);
    // Every waiting connection is woken as timed out; none is taken afterwards.
    void close();

private:
    struct Guest
    {
        Clock::time_point deadline;
        Wake wake;
    };
    void run();

    int m_epoll = -1;
    int m_event = -1;
    std::mutex m_mutex;
    std::map<int, Guest> m_guests;
    bool m_closed = false;
    std::thread m_thread;
};
