#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QSharedPointer>

#include <functional>

#include "service/RequestCallback.h"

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

    // Sends a request through send (given the callback to pass on, it returns the first
    // attempt's reply) and holds it in place of the one held before. callback runs only
    // while this still holds that request: a newer request or a clear silences it, a
    // retry's answer included (a retry is a new reply, but answers through the same
    // callback). Once this holder is gone, the callback runs.
    using Send = std::function<QSharedPointer<QNetworkReply>(RequestCallback)>;
    void hold(const Send& send, RequestCallback callback);

private:
    QSharedPointer<QNetworkReply> m_reply;
};
