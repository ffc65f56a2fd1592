#pragma once

#include "ConnectionThreads.h"

#include <httplib.h>
#include <sys/socket.h>

#include <memory>

// Limits a slow or stalled peer cannot stretch, for the plain and the TLS server. The
// library waits for each read on its own, so a peer that sends a header byte every few
// seconds holds a worker for ever; here a request's head must arrive within a fixed
// time, and its body and the answer at a minimum rate, whatever the pace of single bytes.
struct ConnectionLimits
{
    // The TLS handshake, and the whole request line and headers.
    static constexpr int HeadSeconds = 10;
    static constexpr int HeadMaxBytes = 64 * 1024;
    // A body, and an answer, get this long plus the time their size takes at the rate.
    static constexpr int TransferBaseSeconds = 10;
    static constexpr long long MinBytesPerSecond = 256 * 1024;
    // A connection being read or answered has a thread of its own, with a small stack,
    // up to this many at once; one with nothing to read holds none. Slow or idle peers
    // never hold up another client.
    static constexpr size_t MaxConnectionThreads = 4096;
    static constexpr size_t ThreadStackBytes = 2 * 1024 * 1024;
};

template <typename Base>
class GuardedServer : public Base
{
public:
    template <typename... Args>
    explicit GuardedServer(Args&&... args)
        : Base(std::forward<Args>(args)...)
    {
        // Called once the socket listens, before the first accept: the library's backlog
        // of five would make a burst of new connections wait a second or more for the
        // peer's retry, so it is widened here.
        this->new_task_queue = [this] {
            ::listen(this->svr_sock_, SOMAXCONN);
            m_threads = new ConnectionThreads(ConnectionLimits::MaxConnectionThreads,
                                              ConnectionLimits::ThreadStackBytes);
            return m_threads;
        };
    }

private:
    struct Connection;
    bool process_and_close_socket(socket_t sock) override;
    // Serves the connection's requests while it has bytes to read; between them it
    // waits in the waiting room, and comes back here on another thread.
    void serve(const std::shared_ptr<Connection>& connection);

    // Owned by the library's accept loop, which outlives every connection.
    ConnectionThreads* m_threads = nullptr;
};

extern template class GuardedServer<httplib::Server>;
extern template class GuardedServer<httplib::SSLServer>;
