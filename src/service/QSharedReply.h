#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QSharedPointer>

// Holds the one pending reply of a kind of request: a newer request of the kind
// cancels the older one, whose callbacks then never run.
class QSharedReply : public QObject
{
    Q_OBJECT
public:
    explicit QSharedReply(QObject* parent);
    ~QSharedReply() override;

    void clear(bool abort);
    void setPoint(QSharedPointer<QNetworkReply> reply);
    // Whether this is still the reply held: a retry of a superseded request must neither
    // release the newer one nor report.
    bool holds(const QSharedPointer<QNetworkReply>& reply) const { return m_reply == reply; }

private:
    QSharedPointer<QNetworkReply> m_reply;
};
