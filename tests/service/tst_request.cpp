/*
 * Checks the Request layer and its helpers QReplyTimeout, QSharedReply and LowDelay against the
 * reference service, started once for all cases, and against loopback servers that the cases make
 * themselves. Each request delivers to an Outcome, whose counters show how many callbacks came.
 * released then waits until the reply object is deleted; after that, a count still at one proves
 * there was no late second delivery. SilentServer takes requests and stays silent until healed, so
 * requests can be abandoned mid-flight, and noDelayByPeer reads the TCP_NODELAY flag of the
 * process's own sockets from /proc/self/fd.
 */
#include "RefService.h"
#include "RefServiceControl.h"
#include "service/LowDelay.h"
#include "service/QReplyTimeout.h"
#include "service/QSharedReply.h"
#include "service/Request.h"

#include "TimerFence.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

// Everything one request delivered to its two callbacks.
struct Outcome
{
    // Counts of each callback; a finished request has a total of exactly one.
    int successes = 0;
    int errors = 0;
    // kind and code keep the last error's Request::RequestErrorType and its code.
    int kind = 0;
    int code = 0;
    // The map the last success delivered.
    QVariantMap body;
    // The reply delivered, watched without keeping it alive.
    QPointer<QNetworkReply> reply;

    int total() const { return successes + errors; }
    // The callbacks capture this, so the Outcome must stay alive and at the same address until its
    // request has delivered or been released.
    Request::SuccessCallback onSuccess()
    {
        return [this](const QVariantMap& map, Request::ReplyPtr r) {
            ++successes;
            body = map;
            // Only a raw pointer goes into the QPointer: holding the ReplyPtr would keep the reply
            // alive, and released could never return true.
            reply = r.data();
        };
    }
    Request::ErrorCallback onError()
    {
        return [this](Request::RequestErrorType k, int c, Request::ReplyPtr r) {
            ++errors;
            kind = k;
            code = c;
            reply = r.data();
        };
    }
};

// A loopback server that reads requests and, until healed, never answers.
class SilentServer : public QTcpServer
{
public:
    SilentServer()
    {
        // Every pending socket is taken from the queue, so several connections arriving at once
        // are all served.
        connect(this, &QTcpServer::newConnection, this, [this]() {
            while (QTcpSocket* socket = nextPendingConnection()) {
                m_open.append(socket);
                // Once out of the server's children, a socket is deleted only through the
                // disconnected handler or the destructor below.
                socket->setParent(nullptr);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { serve(socket); });
                // A closed connection is forgotten with its buffer and deleted later, since it is
                // still inside its own signal.
                connect(socket, &QTcpSocket::disconnected, this, [this, socket]() {
                    m_open.removeAll(socket);
                    m_buffers.remove(socket);
                    socket->disconnect(this);
                    socket->deleteLater();
                });
            }
        });
    }
    ~SilentServer() override
    {
        // Disconnected first, so that deleting a socket does not run the disconnected handler
        // against a server being destroyed.
        for (QTcpSocket* socket : qAsConst(m_open))
            socket->disconnect(this);
        qDeleteAll(m_open);
    }
    // From now on, a request whose headers are complete gets a fixed answer.
    void heal() { m_healed = true; }
    // Connections that have brought a request so far, closed ones included.
    int requestsSeen() const { return m_seen; }
    // Open connections that carry a request; an idle one is the client's pool at work.
    int connectionsWithRequests() const
    {
        int count = 0;
        // serve clears a buffer once it answers, so an answered connection counts as idle again.
        for (QTcpSocket* socket : m_open)
            count += m_buffers.value(socket).isEmpty() ? 0 : 1;
        return count;
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/api/x").arg(serverPort()); }

private:
    void serve(QTcpSocket* socket)
    {
        // operator[] makes an empty buffer for a socket seen for the first time.
        QByteArray& buffer = m_buffers[socket];
        // Bytes arriving on an empty buffer start a new request, either on a fresh connection or
        // after an answer.
        if (buffer.isEmpty())
            ++m_seen;
        buffer += socket->readAll();
        // The blank line ends the headers; until healed, the bytes only pile up and nothing is
        // written back.
        if (!m_healed || !buffer.contains("\r\n\r\n"))
            return;
        buffer.clear();
        // Content-Length 11 is the length of {"ok":true}.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\n\r\n"
                      "{\"ok\":true}");
    }

    bool m_healed = false;
    int m_seen = 0;
    QList<QTcpSocket*> m_open;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
// The TCP_NODELAY flag of each socket of this process whose peer is at the port, by peer address.
static QMultiMap<QString, bool> noDelayByPeer(quint16 port)
{
    QMultiMap<QString, bool> flags;
    // Every descriptor of the process is listed here; if the directory cannot be opened, the loop
    // runs no times and the map stays empty.
    DIR* dir = opendir("/proc/self/fd");
    while (dirent* entry = dir ? readdir(dir) : nullptr) {
        bool number = false;
        // Entries such as "." and ".." are not numbers and are skipped.
        const int fd = QByteArray(entry->d_name).toInt(&number);
        sockaddr_in peer {};
        socklen_t length = sizeof peer;
        // getpeername fails for descriptors that are not connected sockets; only IPv4 peers at the
        // port are kept.
        if (!number || getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0
            || peer.sin_family != AF_INET || ntohs(peer.sin_port) != port)
            continue;
        int on = 0;
        socklen_t onLength = sizeof on;
        // A peer may appear more than once, one flag per connection, hence the multimap.
        if (getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &onLength) == 0)
            flags.insert(QHostAddress(reinterpret_cast<sockaddr*>(&peer)).toString(), on != 0);
    }
    if (dir)
        closedir(dir);
    return flags;
}

// A throw-away self-signed certificate for 127.0.0.1.
// Waits until the reply object is gone. The request layer lets go of a reply once it
// has delivered its outcome or dropped it; until then its watchers, and the time-out
// that holds it, could still deliver. Once it is gone, nothing of it can.
static bool released(const QPointer<QNetworkReply>& reply)
{
    // Polls for up to 30 s while the event loop runs, so a pending deleteLater can take effect.
    return QTest::qWaitFor([&reply] { return reply.isNull(); }, 30000);
}

class RequestTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void decodesByContentType_data();
    void decodesByContentType();
    void httpLevelFailures_data();
    void httpLevelFailures();
    void postsIndentedJson();
    void queryValuesArriveIntact();
    void refusedConnectionOnce();
    void silentServerTimesOutOnce();
    void givesConnectionsBack_data();
    void givesConnectionsBack();
    void untrustedCertificateFails();
    void finishedReplyGetsNoTimeout();
    void newerRequestCancelsOlder();
    void releasingHolderKeepsRequest();
    void destroyingHolderCancels();
    void clearingDeliveredReplyIsHarmless();
    void destroyingRequestWithPendingReply();
    void connectionRunsWithoutDelay_data();
    void connectionRunsWithoutDelay();
    void lowDelayTouchesOnlyItsPeer();

private:
    // The reference service's base URL with the path appended.
    QString url(const QString& path) const { return m_service.baseUrl() + path; }

    RefService m_service;
    QScopedPointer<RefServiceControl> m_control;
};

void RequestTest::initTestCase()
{
    // Points QStandardPaths at test locations, so nothing the layer stores touches the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_service.start());
    // The control needs the base URL, which is known only once the service has started.
    m_control.reset(new RefServiceControl(m_service.baseUrl()));
}

void RequestTest::decodesByContentType_data()
{
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QVariantMap>("expected");

    // The JSON type is matched case-insensitively with its parameters ignored. An empty body, a
    // JSON array and text that does not parse all still count as success, with an empty map. Plain
    // text comes under "text", cut at the first NUL, and any other type comes as raw "bytes".
    QTest::newRow("json, other case, charset")
        << "Application/JSON; charset=UTF-8" << R"({"a":1,"b":"x"})"
        << QVariantMap{{"a", 1}, {"b", "x"}};
    QTest::newRow("json, empty body") << "application/json" << "" << QVariantMap();
    QTest::newRow("json, not an object") << "application/json" << "[1,2]" << QVariantMap();
    QTest::newRow("json, does not parse") << "application/json" << "{oops" << QVariantMap();
    QTest::newRow("plain text, charset") << "text/plain; charset=utf-8" << "héllo 中文"
                                         << QVariantMap{{"text", QStringLiteral("héllo 中文")}};
    QTest::newRow("plain text stops at NUL") << "text/plain" << QStringLiteral("ab") + QChar(0) + "cd"
                                             << QVariantMap{{"text", "ab"}};
    QTest::newRow("html") << "text/html; charset=utf-8" << "<p>x</p>"
                          << QVariantMap{{"bytes", QByteArray("<p>x</p>")}};
}

void RequestTest::decodesByContentType()
{
    QFETCH(QString, contentType);
    QFETCH(QString, body);
    QFETCH(QVariantMap, expected);

    // Makes /api/decode answer with this content type and body.
    m_control->fault("/api/decode", {{"content_type", contentType}, {"body", body}});
    Request request;
    Outcome outcome;
    request.asyncGet(url("/api/decode"), nullptr, 10000, outcome.onSuccess(), outcome.onError());
    QTRY_COMPARE_WITH_TIMEOUT(outcome.total(), 1, 10000);
    QCOMPARE(outcome.successes, 1);
    // Compare through JSON so that 1 and 1.0 are the same number.
    QCOMPARE(QJsonDocument::fromVariant(outcome.body).toJson(), QJsonDocument::fromVariant(expected).toJson());
    // Once the reply is gone no second delivery can follow, so the count still at one is final.
    QVERIFY(released(outcome.reply));
    QCOMPARE(outcome.total(), 1);
}

void RequestTest::httpLevelFailures_data()
{
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");

    // 404 and 500 come back as network errors carrying Qt's codes for them; a redirect is not
    // followed and ends as a reply error with code -301.
    QTest::newRow("404 is a network error") << QJsonObject{{"http_status", 404}, {"body", "no"}}
                                            << int(Request::RequestNetworkError)
                                            << int(QNetworkReply::ContentNotFoundError);
    QTest::newRow("500 is a network error") << QJsonObject{{"http_status", 500}, {"body", "{}"}}
                                            << int(Request::RequestNetworkError)
                                            << int(QNetworkReply::InternalServerError);
    // The location points at a loopback port where no server is expected; the row checks only that
    // the 302 itself is reported.
    QTest::newRow("redirect is not followed")
        << QJsonObject{{"http_status", 302}, {"location", "http://127.0.0.1:1/elsewhere"}}
        << int(Request::RequestReplyError) << -301;
}

void RequestTest::httpLevelFailures()
{
    QFETCH(QJsonObject, fault);
    QFETCH(int, kind);
    QFETCH(int, code);

    m_control->fault("/api/fail", fault);
    Request request;
    Outcome outcome;
    request.asyncPostJson(url("/api/fail"), nullptr, 10000, outcome.onSuccess(), outcome.onError());
    QTRY_COMPARE_WITH_TIMEOUT(outcome.total(), 1, 10000);
    QCOMPARE(outcome.errors, 1);
    QCOMPARE(outcome.kind, kind);
    QCOMPARE(outcome.code, code);
    QVERIFY(released(outcome.reply));
    QCOMPARE(outcome.total(), 1);
}

void RequestTest::postsIndentedJson()
{
    m_control->reset();
    Request request;
    Outcome outcome;
    const QJsonObject body{{"value", QJsonObject{{"k", "v"}}}, {"n", 2}};
    // Passing a body makes the layer serialize it; the record below shows it went out in Indented
    // form.
    request.asyncPostJson(url("/api/echo"), &body, 10000, outcome.onSuccess(), outcome.onError());
    QTRY_COMPARE_WITH_TIMEOUT(outcome.total(), 1, 10000);
    // Unknown paths still answer an envelope: a refusal.
    QCOMPARE(outcome.successes, 1);
    QCOMPARE(outcome.body.value("status").toInt(), 401);

    const QJsonArray received = m_control->received("/api/echo");
    QCOMPARE(received.size(), 1);
    const QJsonObject sent = received.at(0).toObject();
    QCOMPARE(sent.value("method").toString(), QStringLiteral("POST"));
    QCOMPARE(sent.value("content_type").toString(), QStringLiteral("application/json"));
    // The bytes on the wire equal QJsonDocument's Indented output of the same object.
    QCOMPARE(sent.value("body").toString().toUtf8(), QJsonDocument(body).toJson(QJsonDocument::Indented));
}

void RequestTest::queryValuesArriveIntact()
{
    m_control->reset();
    Request request;
    Outcome outcome;
    // Delimiters, a literal percent sign, a plus, spaces and non-ASCII text must all survive the
    // query encoding unchanged.
    const QVariantMap query{{"plain", "abc"},
                            {"delims", "a&b=c#d"},
                            {"percent", "100%25 + x"},
                            {"text", QStringLiteral("中文 |x")}};
    // The query already in the URL does not reach the service: the received query equals the map
    // exactly.
    request.asyncGet(url("/api/query?ignored=1"), &query, 10000, outcome.onSuccess(), outcome.onError());
    QTRY_COMPARE_WITH_TIMEOUT(outcome.total(), 1, 10000);
    const QJsonArray received = m_control->received("/api/query");
    QCOMPARE(received.size(), 1);
    const QVariantMap got = received.at(0).toObject().value("query").toObject().toVariantMap();
    QCOMPARE(got, query);
}

void RequestTest::refusedConnectionOnce()
{
    // A port that was free a moment ago and is now closed, so a connection to it is refused.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();

    Request request;
    Outcome outcome;
    request.asyncGet(QStringLiteral("http://127.0.0.1:%1/x").arg(port), nullptr, 10000, outcome.onSuccess(),
                     outcome.onError());
    QTRY_COMPARE_WITH_TIMEOUT(outcome.total(), 1, 10000);
    QCOMPARE(outcome.kind, int(Request::RequestNetworkError));
    QCOMPARE(outcome.code, int(QNetworkReply::ConnectionRefusedError));
    QVERIFY(released(outcome.reply));
    QCOMPARE(outcome.total(), 1);
}

void RequestTest::silentServerTimesOutOnce()
{
    // The answer is held for 5 s while the time-out is 300 ms.
    m_control->delay("/api/slow", 5000);
    Request request;
    Outcome outcome;
    request.asyncPostJson(url("/api/slow"), nullptr, 300, outcome.onSuccess(), outcome.onError());
    QTRY_COMPARE_WITH_TIMEOUT(outcome.total(), 1, 10000);
    QCOMPARE(outcome.kind, int(Request::RequestTimeout));
    QCOMPARE(outcome.code, -100);
    QVERIFY(released(outcome.reply));
    QCOMPARE(outcome.total(), 1);
}

void RequestTest::givesConnectionsBack_data()
{
    // Two ways to abandon a request: let its time-out fire, or replace it in a QSharedReply.
    QTest::addColumn<bool>("superseded");
    QTest::newRow("timed out") << false;
    QTest::newRow("superseded through a holder") << true;
}

// More abandoned requests than the six connections a host gets: each must close its own,
// or the host stays unreachable once the server answers again.
void RequestTest::givesConnectionsBack()
{
    QFETCH(bool, superseded);
    SilentServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    Request request;
    QSharedReply holder(nullptr);
    // Eight requests, more than a host's six connections.
    QVector<Outcome> abandoned(8);
    QList<QPointer<QNetworkReply>> replies;
    for (Outcome& outcome : abandoned) {
        const QJsonObject body{{QStringLiteral("q"), QStringLiteral("x")}};
        if (superseded) {
            const Request::ReplyPtr reply =
                request.asyncPostJson(server.url(), &body, 60000, outcome.onSuccess(), outcome.onError());
            replies << reply.data();
            // Each setPoint replaces the reply held before, which cancels the earlier request.
            holder.setPoint(reply);
            // Let the request reach the server before the next one replaces it.
            const int seen = replies.size();
            QTRY_COMPARE_WITH_TIMEOUT(server.requestsSeen(), seen, 10000);
        } else {
            // Without a holder, each request ends by its 200 ms time-out.
            request.asyncPostJson(server.url(), &body, 200, outcome.onSuccess(), outcome.onError());
        }
    }
    if (superseded) {
        // Cancels the last request, the only one still held.
        holder.clear(true);
        for (const QPointer<QNetworkReply>& reply : qAsConst(replies))
            QVERIFY(released(reply));
    } else {
        for (const Outcome& outcome : abandoned)
            QTRY_COMPARE_WITH_TIMEOUT(outcome.total(), 1, 10000);
    }
    // Every connection that carried a request has been closed; an idle one the client keeps open
    // does not count.
    QTRY_COMPARE_WITH_TIMEOUT(server.connectionsWithRequests(), 0, 10000);
    for (const Outcome& outcome : abandoned) {
        QCOMPARE(outcome.successes, 0);
        // Superseded requests deliver nothing; timed-out ones each deliver one error.
        QCOMPARE(outcome.errors, superseded ? 0 : 1);
        if (!superseded)
            QCOMPARE(outcome.kind, int(Request::RequestTimeout));
    }

    server.heal();
    Outcome next;
    // This request needs a connection to the host, which it gets only if the abandoned requests
    // gave theirs back.
    request.asyncPostJson(server.url(), nullptr, 5000, next.onSuccess(), next.onError());
    QTRY_COMPARE_WITH_TIMEOUT(next.total(), 1, 10000);
    QCOMPARE(next.successes, 1);
    QCOMPARE(next.body.value("ok").toBool(), true);
}

void RequestTest::untrustedCertificateFails()
{
    QTemporaryDir dir;
    QString cert;
    QString key;
    // The certificate and key live in dir and go with it at the end of the case.
    QVERIFY(RefService::makeCertificate(dir, &cert, &key));

    RefService tls;
    QVERIFY(tls.start({"--cert", cert, "--key", key}));
    QVERIFY(tls.baseUrl().startsWith("https://"));

    Request request;
    Outcome outcome;
    // Any path will do: the certificate is trusted nowhere, so the TLS handshake fails before a
    // request is sent.
    request.asyncPostJson(tls.baseUrl() + "/api/accesscontrol/fetchUser", nullptr, 10000, outcome.onSuccess(),
                          outcome.onError());
    QTRY_COMPARE_WITH_TIMEOUT(outcome.total(), 1, 10000);
    QCOMPARE(outcome.kind, int(Request::RequestNetworkError));
    QCOMPARE(outcome.code, -200);
    QVERIFY(released(outcome.reply));
    QCOMPARE(outcome.total(), 1);
    // The request never reached a handler.
    QCOMPARE(RefServiceControl(tls.baseUrl()).received().size(), 0);
}

void RequestTest::finishedReplyGetsNoTimeout()
{
    QNetworkAccessManager manager;
    // A reply made straight from a manager, outside the Request layer, and deleted later when its
    // last reference goes.
    Request::ReplyPtr reply(manager.get(QNetworkRequest(QUrl(url("/api/done")))), &QObject::deleteLater);
    // The shared pointer alone decides when the reply goes, not the manager as its parent.
    reply->setParent(nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
    // A 1 ms time-out on a reply that has already finished.
    QReplyTimeout timeout(reply, 1);
    QSignalSpy spy(&timeout, &QReplyTimeout::timeout);
    // A time-out would be a timer of this thread, due in 1 ms.
    QVERIFY(TimerFence::pass(1));
    QCOMPARE(spy.count(), 0);
}

void RequestTest::newerRequestCancelsOlder()
{
    Request request;
    QSharedReply holder(nullptr);
    Outcome first;
    Outcome second;
    // Holding answers on /api/held keeps the first request pending when the second replaces it.
    m_control->delay("/api/held", 100, 2);
    QPointer<QNetworkReply> firstReply;
    {
        // The block ends the local ReplyPtr, so only the holder keeps the first reply.
        const Request::ReplyPtr reply =
            request.asyncPostJson(url("/api/held"), nullptr, 10000, first.onSuccess(), first.onError());
        firstReply = reply.data();
        holder.setPoint(reply);
    }
    // Setting a newer reply cancels the one held so far.
    holder.setPoint(request.asyncPostJson(url("/api/held"), nullptr, 10000, second.onSuccess(), second.onError()));
    QTRY_COMPARE_WITH_TIMEOUT(second.total(), 1, 10000);
    QCOMPARE(second.successes, 1);
    QVERIFY(released(firstReply));
    // The cancelled request delivers nothing, neither a success nor an error.
    QCOMPARE(first.total(), 0);
}

void RequestTest::releasingHolderKeepsRequest()
{
    Request request;
    QSharedReply holder(nullptr);
    Outcome outcome;
    m_control->delay("/api/held", 100);
    holder.setPoint(request.asyncPostJson(url("/api/held"), nullptr, 10000, outcome.onSuccess(), outcome.onError()));
    // Clearing with false lets go of the reply without cancelling it, so its answer still comes.
    holder.clear(false);
    QTRY_COMPARE_WITH_TIMEOUT(outcome.total(), 1, 10000);
    QCOMPARE(outcome.successes, 1);
}

void RequestTest::destroyingHolderCancels()
{
    Request request;
    Outcome outcome;
    m_control->delay("/api/held", 100);
    QPointer<QNetworkReply> held;
    {
        // The holder is destroyed at the end of the block with its request still pending.
        QSharedReply holder(nullptr);
        const Request::ReplyPtr reply =
            request.asyncPostJson(url("/api/held"), nullptr, 300, outcome.onSuccess(), outcome.onError());
        held = reply.data();
        holder.setPoint(reply);
    }
    // Not even the time-out reports: a timer of this thread due 300 ms after the request.
    QVERIFY(TimerFence::pass(300));
    QVERIFY(released(held));
    QCOMPARE(outcome.total(), 0);
}

void RequestTest::clearingDeliveredReplyIsHarmless()
{
    Request request;
    QSharedReply holder(nullptr);
    Outcome outcome;
    holder.setPoint(request.asyncPostJson(url("/api/x"), nullptr, 10000, outcome.onSuccess(), outcome.onError()));
    QTRY_COMPARE_WITH_TIMEOUT(outcome.total(), 1, 10000);
    // The reply has already delivered; clearing with cancel now must not add a callback.
    holder.clear(true);
    QVERIFY(released(outcome.reply));
    QCOMPARE(outcome.total(), 1);
    QCOMPARE(outcome.successes, 1);
}

void RequestTest::destroyingRequestWithPendingReply()
{
    Outcome outcome;
    Request::ReplyPtr kept;
    m_control->delay("/api/held", 200);
    {
        // The Request is destroyed at the end of the block while its reply is still pending.
        Request request;
        kept = request.asyncPostJson(url("/api/held"), nullptr, 300, outcome.onSuccess(), outcome.onError());
    }
    // Aborted: no answer can come any more.
    QVERIFY(!kept->isRunning());
    // Nor does the time-out report: a timer of this thread due 300 ms after the request.
    QVERIFY(TimerFence::pass(300));
    QCOMPARE(outcome.total(), 0);
    // A holder that outlives the request layer can still let go of its reply.
    QSharedReply holder(nullptr);
    // kept still holds the aborted reply, which the new holder takes and then clears with cancel.
    holder.setPoint(kept);
    holder.clear(true);
}

void RequestTest::connectionRunsWithoutDelay_data()
{
    QTest::addColumn<bool>("tls");
    QTest::newRow("http") << false;
    QTest::newRow("https") << true;
}

// Qt never sets TCP_NODELAY itself: without it a POST's body waits for the service's
// delayed acknowledgement on every kept-alive connection.
void RequestTest::connectionRunsWithoutDelay()
{
    QFETCH(bool, tls);

    QTemporaryDir dir;
    QStringList arguments;
    // Saved so that the process-wide default can be restored after the request.
    const QSslConfiguration defaults = QSslConfiguration::defaultConfiguration();
    if (tls) {
        QString cert;
        QString key;
        QVERIFY(RefService::makeCertificate(dir, &cert, &key));
        arguments << "--cert" << cert << "--key" << key;
        QSslConfiguration trusting = defaults;
        // Trusts the self-signed certificate just made, so the TLS handshake succeeds.
        trusting.addCaCertificates(cert);
        // The default applies to every later TLS connection of the process, this request's
        // included.
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    // A fresh service: the request opens a new connection.
    RefService service;
    QVERIFY(service.start(arguments));

    Request request;
    Outcome outcome;
    const QJsonObject body{{"value", "x"}};
    request.asyncPostJson(service.baseUrl() + "/api/x", &body, 10000, outcome.onSuccess(), outcome.onError());
    QTRY_COMPARE_WITH_TIMEOUT(outcome.total(), 1, 10000);
    // Restored here so that later cases start from the usual default.
    QSslConfiguration::setDefaultConfiguration(defaults);
    QCOMPARE(outcome.successes, 1);

    // Every socket of the process whose peer is at the service's port.
    const QMultiMap<QString, bool> flags = noDelayByPeer(static_cast<quint16>(service.port()));
    // At least one such socket exists: the connection the client keeps open after the answer.
    QVERIFY(!flags.isEmpty());
    QVERIFY2(!flags.values().contains(false), "a connection to the service runs with Nagle's delay");
}

void RequestTest::lowDelayTouchesOnlyItsPeer()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::Any));
    QTcpServer other;
    QVERIFY(other.listen(QHostAddress::Any));
    const quint16 port = server.serverPort();

    // The same port at two loopback addresses, and another port at the first address.
    QTcpSocket first;
    first.connectToHost(QHostAddress("127.0.0.1"), port);
    QTcpSocket second;
    second.connectToHost(QHostAddress("127.0.0.2"), port);
    QTcpSocket elsewhere;
    elsewhere.connectToHost(QHostAddress("127.0.0.1"), other.serverPort());
    QVERIFY(first.waitForConnected(5000));
    QVERIFY(second.waitForConnected(5000));
    QVERIFY(elsewhere.waitForConnected(5000));
    // Before apply, neither connection to port has the flag.
    QCOMPARE(noDelayByPeer(port).values(), QList<bool>() << false << false);

    QCOMPARE(LowDelay::apply("127.0.0.1", port), 1);
    QCOMPARE(noDelayByPeer(port).values("127.0.0.1"), QList<bool>{true});
    QCOMPARE(noDelayByPeer(port).values("127.0.0.2"), QList<bool>{false});
    // The connection to the other port is left alone.
    QCOMPARE(noDelayByPeer(other.serverPort()).values(), QList<bool>{false});
    // Once set, nothing is left to change.
    QCOMPARE(LowDelay::apply("127.0.0.1", port), 0);
    // A host name is not resolved: every connection to the port counts.
    QCOMPARE(LowDelay::apply("service.invalid", port), 1);
    // Both connections to port now have the flag, and the other port's connection still does not.
    QCOMPARE(noDelayByPeer(port).values(), QList<bool>() << true << true);
    QCOMPARE(noDelayByPeer(other.serverPort()).values(), QList<bool>{false});
}

// The cases need no widgets, so they run on a QCoreApplication.
QTEST_GUILESS_MAIN(RequestTest)
#include "tst_request.moc"
