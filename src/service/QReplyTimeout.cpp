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
        m_reply->disconnect();
    m_reply.reset();
}

void QReplyTimeout::onTimeout()
{
    if (m_reply && m_reply->isRunning()) {
        // Gone first, so the abort's own error and finished signals reach nobody.
        m_reply->disconnect();
        m_reply->abort();
    }
    m_reply.reset();
    emit timeout();
}
