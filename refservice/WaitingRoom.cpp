/*
 * Background epoll thread that holds parked descriptors until they become readable, hang up or
 * pass their deadline, then calls each one's wake callback once. park registers the fd as one-shot
 * and records its deadline and callback under the mutex. run takes fired or expired guests out
 * under the same lock and calls their callbacks after releasing it: true for readiness, false for
 * timeout or shutdown. close sets the flag, writes to the eventfd to wake the thread and joins it.
 */
#include "WaitingRoom.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

WaitingRoom::WaitingRoom()
    : m_epoll(epoll_create1(EPOLL_CLOEXEC))
    , m_event(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    // If either descriptor fails, no thread starts and the room stays closed, so park always
    // returns false.
    if (m_epoll < 0 || m_event < 0) {
        m_closed = true;
        return;
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = m_event;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_event, &event);
    m_thread = std::thread([this] { run(); });
}

WaitingRoom::~WaitingRoom()
{
    close();
    if (m_epoll >= 0)
        ::close(m_epoll);
    if (m_event >= 0)
        ::close(m_event);
}

bool WaitingRoom::park(int fd, Clock::time_point deadline, Wake wake)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed)
        return false;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    event.data.fd = fd;
    // Adding an fd that is already registered fails, so each fd has at most one guest.
    if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) != 0)
        return false;
    m_guests[fd] = Guest{deadline, std::move(wake)};
    return true;
}

void WaitingRoom::close()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
    }
    const uint64_t one = 1;
    if (m_event >= 0 && ::write(m_event, &one, sizeof one) < 0) {
        // The thread still sees the room closed at its next turn, within a second.
    }
    // The join is skipped when close runs on the room's own thread, such as from a wake callback,
    // where joining would deadlock.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void WaitingRoom::run()
{
    std::vector<epoll_event> events(256);
    auto nextScan = Clock::now();
    for (;;) {
        // The one-second timeout bounds how late deadlines are checked when nothing fires.
        const int ready = epoll_wait(m_epoll, events.data(), static_cast<int>(events.size()), 1000);
        std::vector<std::pair<Wake, bool>> woken;
        bool closed;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            closed = m_closed;
            for (int i = 0; i < ready; ++i) {
                const int fd = events[i].data.fd;
                auto guest = m_guests.find(fd);
                if (fd == m_event || guest == m_guests.end())
                    continue;
                epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
                woken.emplace_back(std::move(guest->second.wake), true);
                m_guests.erase(guest);
            }
            // Deadlines a few times a second, not at every byte that arrives.
            const auto now = Clock::now();
            // Once closed, every remaining guest is woken with false in this pass.
            if (closed || now >= nextScan) {
                nextScan = now + std::chrono::milliseconds(200);
                for (auto guest = m_guests.begin(); guest != m_guests.end();) {
                    if (closed || guest->second.deadline <= now) {
                        epoll_ctl(m_epoll, EPOLL_CTL_DEL, guest->first, nullptr);
                        woken.emplace_back(std::move(guest->second.wake), false);
                        guest = m_guests.erase(guest);
                    } else {
                        ++guest;
                    }
                }
            }
        }
        // Callbacks run outside the lock, so a callback can call park again.
        for (auto& [wake, readable] : woken)
            wake(readable);
        if (closed)
            return;
    }
}
