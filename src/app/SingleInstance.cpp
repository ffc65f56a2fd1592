#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileOpenEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcInstance, "glossamer.instance", QtInfoMsg)

const char kLinkScheme[] = "glossamer";
// A link is a short URL; anything longer is not one of ours.
constexpr qint64 kMaxLinkBytes = 8192;
// Sent by a start without a link; never a link, which has a scheme.
const char kActivateMessage[] = "activate";

// Empty when path is a real folder (not a link) of this user with no access for
// anyone else; else the reason.
QString privateFolderProblem(const QString& path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("%1 is a link, not a folder").arg(path);
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1 is not a folder").arg(path);
    if (info.st_uid != ::getuid())
        return QStringLiteral("%1 belongs to uid %2, not to us (uid %3)").arg(path).arg(info.st_uid).arg(::getuid());
    if ((info.st_mode & 0077) != 0)
        return QStringLiteral("%1 is open to others (mode %2)").arg(path).arg(info.st_mode & 0777, 3, 8, QLatin1Char('0'));
    return QString();
}

} // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent)
{
    QString why;
    const QString folder = channelFolder(&why);
    if (folder.isEmpty()) {
        qCWarning(lcInstance) << "no single-instance channel:" << why;
        return;
    }
    m_serverName = folder + QStringLiteral("/glossamer-link")
                   + (key.isEmpty() ? QString() : QStringLiteral("-") + key);
}

QString SingleInstance::channelFolder(QString* why)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QString problem = privateFolderProblem(runtime);
        if (problem.isEmpty())
            return runtime;
        qCWarning(lcInstance) << "XDG_RUNTIME_DIR not used:" << problem;
    }
    // Named with the uid, so that each user has one; another user may have made it
    // first, which the check below refuses.
    const QString own = QDir::tempPath() + QStringLiteral("/glossamer-%1").arg(::getuid());
    if (::mkdir(QFile::encodeName(own).constData(), 0700) != 0 && errno != EEXIST) {
        *why = QStringLiteral("cannot make %1: %2").arg(own, QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }
    *why = privateFolderProblem(own);
    return why->isEmpty() ? own : QString();
}

bool SingleInstance::peerIsThisUser(const QLocalSocket& socket, QString* why)
{
    struct ucred peer;
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
        *why = QStringLiteral("cannot ask who listens: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (peer.uid != ::getuid()) {
        *why = QStringLiteral("the listener runs as uid %1, not as us (uid %2)").arg(peer.uid).arg(::getuid());
        return false;
    }
    return true;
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
    if (m_serverName.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // Links carry sign-in tokens: they go to nobody but ourselves.
    QString why;
    if (!peerIsThisUser(socket, &why)) {
        qCWarning(lcInstance) << "not handing over to" << m_serverName << "-" << why << "- starting on our own";
        socket.abort();
        return false;
    }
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
    if (m_serverName.isEmpty())
        return false;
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
