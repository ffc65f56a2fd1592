#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QObject;
class QUrl;

// Qt's HTTP client writes a POST's header and body in two writes and never sets
// TCP_NODELAY, so on a kept-alive connection the body waits for the peer's delayed
// acknowledgement (about 40 ms on Linux). This sets TCP_NODELAY on the process's own
// TCP sockets to a host and port; the network thread keeps owning them.
class LowDelay
{
public:
    // Sets TCP_NODELAY on every TCP socket of this process connected to the port and,
    // when the host is an address (or "localhost"), to that address. A host name is not
    // resolved here: the process's only TCP connections to a port are the request
    // layer's. Returns how many sockets it changed.
    static int apply(const QString& host, quint16 port);

    // A request body that calls apply() for the target when the network thread first
    // asks for it: after the connection is up and the header is written, before the
    // body goes out, on a new connection as on a kept-alive one.
    static QIODevice* uploadDevice(const QByteArray& body, const QUrl& target, QObject* parent = nullptr);
    // The manager's POST with the body above, owned by the reply.
    static QNetworkReply* post(QNetworkAccessManager* manager, const QNetworkRequest& request, const QByteArray& body);

    // For the translation benchmark's baseline only.
    static void setEnabled(bool enabled);
    static bool isEnabled();
};
