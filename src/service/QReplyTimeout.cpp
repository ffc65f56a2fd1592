#include "service/QReplyTimeout.h"

#include <QTimer>

QReplyTimeout::QReplyTimeout(QSharedPointer<QNetworkReply> reply, int timeoutMs)
    : QObject(nullptr)
{
    if (!reply || !reply->isRunning())
        return;
    m_reply = reply;
    QTimer::singleShot(timeoutMs, this, &QReplyTimeout::onTimeout);
}

QReplyTimeout::~QReplyTimeout()
{
    disconnect();
    if (m_reply)
        QObject::disconnect(m_reply.data(), nullptr, this, nullptr);
    m_reply.reset();
}

void QReplyTimeout::onTimeout()
{
    if (m_reply && m_reply->isRunning()) {
        // Only the watchers made with this object as context go, so the abort's own error and
        // finished signals reach none of them; Qt's own connections must stay, as they carry
        // the abort to the network thread that closes the connection.
        QObject::disconnect(m_reply.data(), nullptr, this, nullptr);
        m_reply->abort();
    }
    m_reply.reset();
    emit timeout();
}
