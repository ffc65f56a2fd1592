#include "service/QSharedReply.h"

#include <QPointer>

QSharedReply::QSharedReply(QObject* parent)
    : QObject(parent)
{
}

QSharedReply::~QSharedReply()
{
    clear(true);
}

void QSharedReply::clear(bool abort)
{
    if (abort && m_reply) {
        // The watcher takes this as the cancel path: it lets go of the reply and calls nothing.
        // The reply keeps Qt's own connections, which carry the abort to the network thread.
        emit m_reply->errorOccurred(QNetworkReply::OperationCanceledError);
        m_reply->abort();
    }
    m_reply.reset();
}

void QSharedReply::setPoint(QSharedPointer<QNetworkReply> reply)
{
    clear(true);
    m_reply = reply;
}

void QSharedReply::hold(const Send& send, RequestCallback callback)
{
    clear(true);
    // The first attempt's handle: the callback compares against it, not its own reply.
    auto ticket = QSharedPointer<QSharedPointer<QNetworkReply>>::create();
    const QPointer<QSharedReply> holder(this);
    *ticket = send([holder, ticket, callback](bool ok, const QVariantMap& reply) {
        if (holder) {
            if (!holder->holds(*ticket))
                return;
            holder->clear(false);
        }
        ticket->reset();
        callback(ok, reply);
    });
    setPoint(*ticket);
}
