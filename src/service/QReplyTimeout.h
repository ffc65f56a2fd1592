#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QSharedPointer>

// Aborts a reply that is still running after its time-out and then emits timeout().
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
