#pragma once

#include <httplib.h>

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
    // Workers: far more than the connections one client keeps open, so that a few slow
    // peers leave room for everybody else while the limits above run out.
    static constexpr int Workers = 64;
};

template <typename Base>
class GuardedServer : public Base
{
public:
    template <typename... Args>
    explicit GuardedServer(Args&&... args)
        : Base(std::forward<Args>(args)...)
    {
        this->new_task_queue = [] { return new httplib::ThreadPool(ConnectionLimits::Workers); };
    }

private:
    bool process_and_close_socket(socket_t sock) override;
};

extern template class GuardedServer<httplib::Server>;
extern template class GuardedServer<httplib::SSLServer>;
