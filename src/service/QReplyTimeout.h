#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QSharedPointer>

// Aborts a reply that is still running after its time-out and then emits timeout().
// The reply's watchers use this object as their context, so that aborting can drop
// exactly them.
class QReplyTimeout : public QObject
{
    Q_OBJECT
public:
    QReplyTimeout(QSharedPointer<QNetworkReply> reply, int timeoutMs);
    ~QReplyTimeout() override;

signals:
    void timeout();

private slots:
    void onTimeout();

private:
    QSharedPointer<QNetworkReply> m_reply;
};
