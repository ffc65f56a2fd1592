#pragma once

#include <httplib.h>

// The plain HTTP server with limits a slow or stalled peer cannot stretch. The library
// waits for each read on its own, so a peer that sends a header byte every few seconds
// holds a worker for ever; here a request's head must arrive within a fixed time, and
// its body and the answer at a minimum rate, whatever the pace of single bytes.
class GuardedServer : public httplib::Server
{
public:
    // The whole request line and headers.
    static constexpr int HeadSeconds = 10;
    static constexpr int HeadMaxBytes = 64 * 1024;
    // A body, and an answer, get this long plus the time their size takes at the rate.
    static constexpr int TransferBaseSeconds = 10;
    static constexpr long long MinBytesPerSecond = 256 * 1024;
    // Workers: far more than the connections one client keeps open, so that a few slow
    // peers leave room for everybody else while the limits above run out.
    static constexpr int Workers = 64;

    GuardedServer();

    // Makes any server take its requests on the worker count above.
    static void useWorkers(httplib::Server& server);

private:
    bool process_and_close_socket(socket_t sock) override;
};
