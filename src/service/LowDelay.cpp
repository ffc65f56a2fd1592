/*
 * Sets TCP_NODELAY on this process's connected TCP sockets by walking /proc/self/fd. A POST body
 * is wrapped in a device that triggers that walk the first time it is read. A process-wide flag
 * turns the walk off. post ties the device's lifetime to its reply.
 */
#include "service/LowDelay.h"

#include <QHostAddress>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <atomic>
#include <cstring>

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checked at the start of each walk, so turning it off only affects walks that start afterwards.
std::atomic<bool> g_enabled{true};

// Whether a socket's peer is one of the addresses (any address when there are none) at the port.
bool matchesPeer(const sockaddr_storage& peer, quint16 port, const QList<QHostAddress>& addresses)
{
    // Ports are stored in network byte order. Any family other than IPv4 or IPv6, such as a local
    // socket, never matches.
    quint16 peerPort = 0;
    if (peer.ss_family == AF_INET)
        peerPort = ntohs(reinterpret_cast<const sockaddr_in&>(peer).sin_port);
    else if (peer.ss_family == AF_INET6)
        peerPort = ntohs(reinterpret_cast<const sockaddr_in6&>(peer).sin6_port);
    else
        return false;
    if (peerPort != port)
        return false;
    // An empty list stands for an unresolved host name: any peer on the port matches.
    if (addresses.isEmpty())
        return true;
    const QHostAddress address(reinterpret_cast<const sockaddr*>(&peer));
    for (const QHostAddress& wanted : addresses) {
        if (address.isEqual(wanted, QHostAddress::TolerantConversion))
            return true;
    }
    return false;
}

// Hands the body over from the user-interface thread, which is where Qt's network
// thread asks for it once the header has gone to the socket.
class LowDelayBody : public QIODevice
{
public:
    LowDelayBody(const QByteArray& body, const QUrl& target, QObject* parent)
        : QIODevice(parent)
        , m_body(body)
        , m_host(target.host())
        , m_port(static_cast<quint16>(target.port(target.scheme() == QLatin1String("https") ? 443 : 80)))
    {
        // Opened here, so the manager receives a device that is already readable.
        open(QIODevice::ReadOnly);
    }

    qint64 size() const override { return m_body.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Only the first read walks the sockets. Later chunks, or a read after a rewind, do not
        // walk again.
        if (!m_applied) {
            m_applied = true;
            LowDelay::apply(m_host, m_port);
        }
        const qint64 from = pos();
        // Counts from the current position. For example, a 10-byte body at position 8 with maxSize
        // 4 copies 2 bytes, and at the end it copies 0.
        const qint64 count = qMin(maxSize, qint64(m_body.size()) - from);
        if (count <= 0)
            return 0;
        std::memcpy(data, m_body.constData() + from, static_cast<size_t>(count));
        return count;
    }

    // The device is read-only, so every write fails.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray m_body;
    const QString m_host;
    const quint16 m_port;
    bool m_applied = false;
};

} // namespace

int LowDelay::apply(const QString& host, quint16 port)
{
    if (!g_enabled.load(std::memory_order_relaxed))
        return 0;
    QList<QHostAddress> addresses;
    QHostAddress literal;
    // "localhost" stands for both loopback addresses and a literal address for itself. Any other
    // host leaves the list empty.
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        addresses = {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)};
    else if (literal.setAddress(host))
        addresses = {literal};

    DIR* dir = opendir("/proc/self/fd");
    // Without /proc nothing is changed and 0 is returned.
    if (!dir)
        return 0;
    const int own = dirfd(dir);
    int changed = 0;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long value = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", other non-numeric names and the directory's own descriptor.
        if (end == entry->d_name || *end != '\0' || value == own)
            continue;
        const int fd = static_cast<int>(value);
        struct stat info {};
        if (fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode))
            continue;
        sockaddr_storage peer {};
        socklen_t length = sizeof peer;
        // Unconnected sockets fail here and are skipped.
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
            continue;
        if (!matchesPeer(peer, port, addresses))
            continue;
        int type = 0;
        socklen_t typeLength = sizeof type;
        // Only stream sockets, so a datagram socket on the same port is left alone.
        if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 || type != SOCK_STREAM)
            continue;
        int on = 0;
        socklen_t onLength = sizeof on;
        // Sockets that already have the option are skipped and not counted, so the result counts
        // changes only.
        if (getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &onLength) == 0 && on)
            continue;
        on = 1;
        if (setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0)
            ++changed;
    }
    closedir(dir);
    return changed;
}

QIODevice* LowDelay::uploadDevice(const QByteArray& body, const QUrl& target, QObject* parent)
{
    return new LowDelayBody(body, target, parent);
}

QNetworkReply* LowDelay::post(QNetworkAccessManager* manager, const QNetworkRequest& request, const QByteArray& body)
{
    // Created without a parent and then handed to the reply. The body therefore lives until the
    // reply is deleted.
    QIODevice* device = uploadDevice(body, request.url());
    QNetworkReply* reply = manager->post(request, device);
    device->setParent(reply);
    return reply;
}

void LowDelay::setEnabled(bool enabled)
{
    g_enabled.store(enabled, std::memory_order_relaxed);
}

bool LowDelay::isEnabled()
{
    return g_enabled.load(std::memory_order_relaxed);
}
