/*
 * Replaces httplib's per-connection loop with one that bounds how long each request may take.
 * process_and_close_socket makes the socket non-blocking, adds a TLS session for an SSL base and
 * hands a shared Connection to serve. serve waits for data, does the TLS handshake once, then runs
 * process_request over a GuardedStream for each kept-alive request. The stream gives a request's
 * head a fixed deadline and byte limit and its body and response deadlines that grow with the
 * bytes moved; a limit running out marks the stream expired and ends the connection. An idle
 * connection may be parked with m_threads and resumed by a callback that calls serve again.
 */
#include "GuardedServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <type_traits>

namespace {

using Clock = std::chrono::steady_clock;

// Fills ip and port with the numeric peer or local address; on any failure both are left as they
// were.
void addressOf(socket_t sock, bool peer, std::string& ip, int& port)
{
    sockaddr_storage address;
    socklen_t length = sizeof address;
    const int rc = peer ? getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length)
                        : getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    if (rc != 0)
        return;
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    if (getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host, sizeof host, service, sizeof service,
                    NI_NUMERICHOST | NI_NUMERICSERV)
        == 0) {
        ip = host;
        port = std::atoi(service);
    }
}

using Limits = ConnectionLimits;

// A connection's stream, plain or over TLS: reads and writes wait on deadlines that
// belong to the request, not to the byte.
class GuardedStream : public httplib::Stream
{
public:
    // Holds the socket and TLS session without owning them; Connection frees both.
    GuardedStream(socket_t sock, SSL* ssl)
        : m_sock(sock)
        , m_ssl(ssl)
    {
    }

    // The TLS handshake, within the time a request's head has.
    bool handshake()
    {
        // The handshake gets its own head deadline; serve calls beginRequest again before the
        // first request, which starts a fresh one.
        beginRequest();
        for (;;) {
            const int rc = SSL_accept(m_ssl);
            if (rc == 1)
                return true;
            short events = 0;
            // On a non-blocking socket SSL_accept reports which way it must wait; any other error,
            // or the deadline passing, fails the handshake.
            if (!wouldBlock(rc, &events) || !waitFor(events, m_headDeadline))
                return false;
        }
    }

    // The next request begins: its head is due within the fixed time from now.
    void beginRequest()
    {
        // Resets the per-request counters; m_bodyBegun is reset only when account finds the end of
        // the head.
        m_phase = Head;
        m_matched = 0;
        m_headBytes = 0;
        m_bodyBytes = 0;
        m_written = 0;
        m_servicePaused = false;
        m_headDeadline = Clock::now() + std::chrono::seconds(Limits::HeadSeconds);
    }

    // TLS may hold decrypted bytes that the socket no longer shows, so polling the socket alone
    // would miss them.
    bool hasBuffered() const { return m_begin < m_end || (m_ssl && SSL_pending(m_ssl) > 0); }
    // A limit ran out: whatever the peer sends next is no request to wait for.
    bool expired() const { return m_expired; }

    bool is_readable() const override { return hasBuffered() || waitFor(POLLIN, readDeadline()); }
    bool is_writable() const override { return waitFor(POLLOUT, writeDeadline()); }

    ssize_t read(char* ptr, size_t size) override
    {
        // Each body read first moves the body's start later by the time since the previous read
        // returned, so time the service spends between reads does not count against the peer: a 3
        // s gap moves the rate deadline 3 s later.
        if (m_phase == Body) {
            // What the service did with the bytes it had (waiting for room in the memory
            // budget, say) took time that is not the peer's.
            if (m_servicePaused)
                m_bodyStart += Clock::now() - m_pausedAt;
            m_servicePaused = false;
            bodyStart();
        }
        // Refills only when the buffer is empty; later calls are served from it in pieces of at
        // most size bytes.
        if (m_begin == m_end) {
            for (;;) {
                ssize_t n;
                short events = POLLIN;
                if (m_ssl) {
                    const int rc = SSL_read(m_ssl, m_buffer, sizeof m_buffer);
                    // A clean TLS close reads as 0, like recv at end of stream, and other failures
                    // as -1, unless TLS only wants the socket: that becomes -2 with events set for
                    // the wait, possibly POLLOUT.
                    n = rc > 0 ? rc : (SSL_get_error(m_ssl, rc) == SSL_ERROR_ZERO_RETURN ? 0 : -1);
                    if (rc <= 0 && wouldBlock(rc, &events))
                        n = -2;
                } else {
                    n = ::recv(m_sock, m_buffer, sizeof m_buffer, 0);
                    // Would-block and interrupted reads become -2: wait for the socket, then
                    // retry.
                    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                        n = -2;
                }
                if (n > 0) {
                    m_begin = 0;
                    m_end = static_cast<size_t>(n);
                    break;
                }
                if (n == 0 || n == -1)
                    return n;
                if (!waitFor(events, readDeadline()))
                    return -1;
            }
        }
        const size_t n = std::min(size, m_end - m_begin);
        std::memcpy(ptr, m_buffer + m_begin, n);
        m_begin += n;
        account(ptr, n);
        // A head that grows past HeadMaxBytes before its blank line marks the stream expired and
        // fails the read.
        if (m_phase == Head && m_headBytes > Limits::HeadMaxBytes) {
            m_expired = true;
            return -1;
        }
        if (m_phase == Body && m_bodyBegun) {
            m_servicePaused = true;
            m_pausedAt = Clock::now();
        }
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        // The response's rate deadline runs from its first write call.
        if (m_written == 0)
            m_writeStart = Clock::now();
        for (;;) {
            ssize_t n;
            short events = POLLOUT;
            if (m_ssl) {
                // SSL_write takes an int length, so at most 1 MiB is offered at once; with partial
                // writes enabled it returns what was sent.
                const int rc = SSL_write(m_ssl, ptr, static_cast<int>(std::min<size_t>(size, 1 << 20)));
                n = rc > 0 ? rc : (wouldBlock(rc, &events) ? -2 : -1);
            } else {
                // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE.
                n = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                    n = -2;
            }
            // Returns after any progress, which may be fewer than size bytes.
            if (n >= 0) {
                m_written += n;
                return n;
            }
            if (n == -1 || !waitFor(events, writeDeadline()))
                return -1;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(m_sock, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(m_sock, false, ip, port); }
    socket_t socket() const override { return m_sock; }

private:
    enum Phase { Head, Body };

    // TLS asks to wait for the socket: which way, in `events`.
    bool wouldBlock(int rc, short* events) const
    {
        switch (SSL_get_error(m_ssl, rc)) {
        case SSL_ERROR_WANT_READ:
            *events = POLLIN;
            return true;
        case SSL_ERROR_WANT_WRITE:
            *events = POLLOUT;
            return true;
        default:
            return false;
        }
    }

    // The end of the head is the first empty line.
    void account(const char* data, size_t n)
    {
        // m_matched tracks the match of CRLF CRLF across reads, so the head's end may span two
        // chunks. A carriage return that breaks the match restarts it at 1: in \r\n\r\r\n\r\n the
        // fourth byte resets it to 1 and the head ends at the seventh.
        static const char End[] = "\r\n\r\n";
        for (size_t i = 0; i < n; ++i) {
            // Once the head ends inside a chunk, the rest of the chunk counts as body: a 100-byte
            // chunk whose head ends at byte 40 adds 60 body bytes.
            if (m_phase == Body) {
                m_bodyBytes += static_cast<long long>(n - i);
                return;
            }
            ++m_headBytes;
            m_matched = data[i] == End[m_matched] ? m_matched + 1 : (data[i] == '\r' ? 1 : 0);
            if (m_matched == 4) {
                m_phase = Body;
                m_bodyBegun = false;
            }
        }
    }

    // Allows the base time plus one second for every MinBytesPerSecond bytes moved; were these 10
    // s and 1000 B/s, 5000 bytes would be due 15 s after start.
    static Clock::time_point rateDeadline(Clock::time_point start, long long bytes)
    {
        return start + std::chrono::seconds(Limits::TransferBaseSeconds)
               + std::chrono::milliseconds(bytes * 1000 / Limits::MinBytesPerSecond);
    }

    // A body's time runs from when it is first asked for, and only while the service
    // waits for it.
    Clock::time_point bodyStart() const
    {
        // Set lazily, because is_readable may ask for a deadline before the first body read; the
        // mutable members let the const overrides set it.
        if (!m_bodyBegun) {
            m_bodyBegun = true;
            m_bodyStart = Clock::now();
        }
        return m_bodyStart;
    }

    Clock::time_point readDeadline() const
    {
        return m_phase == Head ? m_headDeadline : rateDeadline(bodyStart(), m_bodyBytes);
    }

    Clock::time_point writeDeadline() const
    {
        // Before the first write the deadline counts from now, so only the base time applies.
        return rateDeadline(m_written == 0 ? Clock::now() : m_writeStart, m_written);
    }

    bool waitFor(short events, Clock::time_point deadline) const
    {
        for (;;) {
            // Waits in slices of at most 1 s, recomputing the time left, and retries after EINTR;
            // only a passed deadline sets m_expired, while other poll errors just fail.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                m_expired = true;
                return false;
            }
            pollfd fd{m_sock, events, 0};
            const int rc = ::poll(&fd, 1, static_cast<int>(std::min<long long>(left, 1000)));
            if (rc > 0)
                return true;
            if (rc < 0 && errno != EINTR)
                return false;
        }
    }

    socket_t m_sock;
    SSL* m_ssl;
    char m_buffer[16 * 1024];
    size_t m_begin = 0;
    size_t m_end = 0;
    Phase m_phase = Head;
    mutable bool m_expired = false;
    int m_matched = 0;
    int m_headBytes = 0;
    long long m_bodyBytes = 0;
    long long m_written = 0;
    Clock::time_point m_headDeadline;
    mutable bool m_bodyBegun = false;
    mutable Clock::time_point m_bodyStart;
    bool m_servicePaused = false;
    Clock::time_point m_pausedAt;
    Clock::time_point m_writeStart;
};

} // namespace

// A connection's socket, its TLS state and its stream, for as long as it is served or
// waits for its next request; closed when the last holder lets it go.
template <typename Base>
struct GuardedServer<Base>::Connection
{
    // Takes ownership of the socket and the TLS session; requests is the keep-alive limit for this
    // connection.
    Connection(socket_t sock, SSL* ssl, size_t requests)
        : sock(sock)
        , ssl(ssl)
        , stream(sock, ssl)
        , requestsLeft(requests)
    {
    }
    ~Connection()
    {
        if (ssl) {
            // close_notify is sent only after a completed handshake and while no limit has run
            // out; the session is freed either way before the socket is shut down and closed.
            if (handshaken && !stream.expired())
                SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
    }

    socket_t sock;
    SSL* ssl;
    GuardedStream stream;
    size_t requestsLeft;
    // begun is set once data has arrived, which switches the idle wait from HeadSeconds to
    // keep_alive_timeout_sec_.
    bool begun = false;
    bool handshaken = false;
};

template <typename Base>
bool GuardedServer<Base>::process_and_close_socket(socket_t sock)
{
    const int flags = fcntl(sock, F_GETFL, 0);
    // The stream's deadlines rely on EAGAIN and poll, so the socket must be non-blocking.
    fcntl(sock, F_SETFL, flags | O_NONBLOCK);
    SSL* ssl = nullptr;
    // Only an SSLServer base gets a TLS session; for a plain server ssl stays null and the stream
    // uses recv and send.
    if constexpr (std::is_base_of<httplib::SSLServer, Base>::value) {
        ssl = SSL_new(this->ssl_context());
        // With no session the socket is closed here, since no Connection will own it.
        if (!ssl) {
            ::close(sock);
            return false;
        }
        SSL_set_fd(ssl, sock);
        // Partial writes match the stream's write, which reports progress per call; a moving write
        // buffer lets a retried SSL_write pass a different pointer.
        SSL_set_mode(ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    }
    // Returns true even when serve has parked the connection; the shared_ptr then lives on in the
    // parked callback.
    serve(std::make_shared<Connection>(sock, ssl, this->keep_alive_max_count_));
    return true;
}

template <typename Base>
void GuardedServer<Base>::serve(const std::shared_ptr<Connection>& connection)
{
    Connection& c = *connection;
    // Stops when the keep-alive count is used up or the server socket has been closed.
    while (c.requestsLeft > 0 && this->svr_sock_ != INVALID_SOCKET) {
        if (!c.stream.hasBuffered()) {
            pollfd fd{c.sock, POLLIN, 0};
            // A zero-timeout poll only checks whether bytes are already waiting.
            if (::poll(&fd, 1, 0) == 0) {
                // Nothing to read yet: a new connection may take the time a head has
                // for its first byte, a kept-alive one the usual idle time.
                const auto deadline = Clock::now()
                                      + std::chrono::seconds(c.begun ? static_cast<long>(this->keep_alive_timeout_sec_)
                                                                     : static_cast<long>(Limits::HeadSeconds));
                // If park accepts the socket this thread returns; the callback holds its own copy
                // of the shared_ptr and calls serve again with it.
                if (m_threads && m_threads->park(c.sock, deadline, [this, connection] { serve(connection); }))
                    return;
                // With no pool, or if park declines, this thread waits itself, and a timeout or
                // poll error ends the connection.
                if (::poll(&fd, 1, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                         deadline - Clock::now())
                                                         .count()))
                    <= 0)
                    return;
            }
        }
        c.begun = true;
        if (c.ssl && !c.handshaken) {
            if (!c.stream.handshake())
                return;
            c.handshaken = true;
            // After the handshake the loop goes back to wait for the request's first bytes, now
            // with the keep-alive idle time because begun is set.
            continue;
        }
        c.stream.beginRequest();
        bool closed = false;
        // The request is told to close the connection when it is the last one the keep-alive count
        // allows.
        const bool ok = this->process_request(c.stream, c.requestsLeft == 1, closed, nullptr);
        --c.requestsLeft;
        // A failed request, a close reported by process_request or a limit that ran out ends the
        // connection; the socket closes when the last holder of the Connection lets it go.
        if (!ok || closed || c.stream.expired())
            return;
    }
}

// Both server kinds are instantiated here, where the template's members are defined.
template class GuardedServer<httplib::Server>;
template class GuardedServer<httplib::SSLServer>;
