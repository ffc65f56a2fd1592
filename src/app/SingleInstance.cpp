#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QFileOpenEvent>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {

const char kLinkScheme[] = "glossamer";
// A link is a short URL; anything longer is not one of ours.
constexpr qint64 kMaxLinkBytes = 8192;
// Sent by a start without a link; never a link, which has a scheme.
const char kActivateMessage[] = "activate";

} // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent),
      m_serverName(QStringLiteral("glossamer-link-%1%2")
                       .arg(getuid())
                       .arg(key.isEmpty() ? QString() : QStringLiteral("-") + key))
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::linkArgument(const QStringList& arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QUrl url(arguments.at(i), QUrl::StrictMode);
        if (url.isValid() && url.scheme() == QLatin1String(kLinkScheme))
            return arguments.at(i);
    }
    return QString();
}

bool SingleInstance::forward(const QString& link, int timeoutMs) const
{
    return send(link.toUtf8(), timeoutMs);
}

bool SingleInstance::activate(int timeoutMs) const
{
    return send(QByteArray(kActivateMessage), timeoutMs);
}

bool SingleInstance::send(const QByteArray& message, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::listen()
{
    if (m_server)
        return m_server->isListening();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    // Asked first, as listening would replace the name even where a live instance holds
    // it: that one answers and keeps its channel. Only a name left behind by an instance
    // that ended without closing it is removed.
    QLocalSocket probe;
    probe.connectToServer(m_serverName);
    if (probe.waitForConnected(1000)) {
        probe.abort();
        return false;
    }
    QLocalServer::removeServer(m_serverName);
    return m_server->listen(m_serverName);
}

void SingleInstance::deliverAsFileOpen(QObject* receiver)
{
    connect(this, &SingleInstance::linkReceived, receiver, [receiver](const QUrl& url) {
        QCoreApplication::postEvent(receiver, new QFileOpenEvent(url));
    });
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        auto finish = [this, socket]() {
            const QByteArray bytes = socket->isOpen() ? socket->readAll() : QByteArray();
            socket->deleteLater();
            if (bytes.isEmpty() || bytes.size() > kMaxLinkBytes)
                return;
            if (bytes == kActivateMessage) {
                emit activationRequested();
                return;
            }
            const QUrl url(QString::fromUtf8(bytes), QUrl::StrictMode);
            if (url.isValid() && url.scheme() == QLatin1String(kLinkScheme))
                emit linkReceived(url);
        };
        connect(socket, &QLocalSocket::readyRead, socket, [socket]() {
            if (socket->bytesAvailable() > kMaxLinkBytes)
                socket->abort();
        });
        // The sender may already be gone by now; its bytes are still buffered.
        if (socket->state() == QLocalSocket::UnconnectedState)
            finish();
        else
            connect(socket, &QLocalSocket::disconnected, socket, finish);
    }
}
