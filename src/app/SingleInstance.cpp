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
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(link.toUtf8());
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
    if (m_server->listen(m_serverName))
        return true;
    // A socket left behind by an instance that crashed: nobody answered forward(), so
    // it is stale.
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
