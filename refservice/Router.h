#pragma once

#include "Call.h"
#include "FaultTable.h"

#include <QHash>
#include <QJsonObject>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

namespace httplib { class Server; struct Response; }
class Store;

// Maps paths to handlers. Adding a path is one call here from the module that owns it.
// With the test controls, every request outside them is recorded (the latest ones, with
// their secrets masked) and may be answered by a fault first; handlers run one at a time
// under one lock, so they need no locking of their own.
class Router
{
public:
    using EnvelopeHandler = std::function<EnvelopeReply(Call&)>;
    using JsonHandler = std::function<QJsonObject(Call&)>;
    using RawHandler = std::function<void(Call&, httplib::Response&)>;

    Router(Store& store, bool testControls);

    // POST with a JSON envelope; the reply gets "status", "value", "error", "message".
    void envelope(const QString& path, EnvelopeHandler handler);
    // POST whose handler builds the whole JSON reply.
    void json(const QString& path, JsonHandler handler);
    // Anything else (monitoring).
    void raw(const QString& method, const QString& path, RawHandler handler);
    // Test controls: only registered with --test-controls, only answered on loopback.
    void control(const QString& method, const QString& path, RawHandler handler);

    // Bodies above `maxBodyBytes` are refused before they are read.
    void install(httplib::Server& server, qint64 maxBodyBytes);

    // What the read-back shows in place of a secret: a fingerprint under a key of this
    // run, so that a test can tell which value was sent without the service keeping it.
    QString masked(const QString& secret) const;
    // How many requests the read-back keeps, and how many body bytes in all.
    static constexpr int RecordedRequests = 2000;
    static constexpr qint64 RecordedBytes = 128LL * 1024 * 1024;

    FaultTable& faults() { return m_faults; }
    bool testControls() const { return m_testControls; }

    static void sendJson(httplib::Response& response, const QJsonObject& object);

    // Time spent answering API requests (test controls excluded), so that a client
    // benchmark can take the service's share out of its round trips. Each answer also
    // carries its own time in a "Server-Timing" header.
    qint64 handledRequests() const { return m_handledRequests; }
    qint64 handlingMicros() const { return m_handlingMicros; }

private:
    void dispatch(const httplib::Request& request, httplib::Response& response);
    void record(const Call& call);
    QByteArray recordedBody(const Call& call) const;

    Store& m_store;
    bool m_testControls;
    std::mutex m_mutex;
    FaultTable m_faults;
    QHash<QString, RawHandler> m_routes;    // "METHOD path"
    QHash<QString, RawHandler> m_controls;  // "METHOD path"
    std::atomic<qint64> m_handledRequests{0};
    std::atomic<qint64> m_handlingMicros{0};
    // Id and body size of each recorded request, oldest first.
    std::deque<std::pair<qint64, qint64>> m_recorded;
    qint64 m_recordedBytes = 0;
    QByteArray m_maskKey;
};
