#include "FakeSecretStore.h"
#include "OfficePackage.h"
#include "RefService.h"
#include "RefServiceControl.h"
#include "ServiceSession.h"
#include "TestSandbox.h"
#include "state/User.h"
#include "util/AppConfig.h"
#include "util/JsonUtil.h"

#include "Documents.h"
#include "Router.h"
#include "TextEngine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlDatabase>
#include <QTcpSocket>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

// What the heap is asked for on one thread while a count is open: malloc, calloc and
// realloc of this program count and hand on to glibc's own, so every block is glibc's
// as before. Not where a sanitizer keeps the heap.
#if defined(__SANITIZE_ADDRESS__)
#define HEAP_COUNTED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_COUNTED 0
#endif
#endif
#ifndef HEAP_COUNTED
#define HEAP_COUNTED 1
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
}
namespace {
thread_local bool t_heapCounting = false;
thread_local size_t t_heapAsked = 0;
} // namespace
extern "C" void* malloc(size_t size) noexcept
{
    if (t_heapCounting)
        t_heapAsked += size;
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) noexcept
{
    if (t_heapCounting)
        t_heapAsked += count * size;
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, size_t size) noexcept
{
    if (t_heapCounting)
        t_heapAsked += size;
    return __libc_realloc(block, size);
}
#endif

// The reference service under malformed and extreme input: it answers soundly and
// stays available to every other request.
class BadInputTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void telemetryCountBoundByBody_data();
    void telemetryCountBoundByBody();
    void manyShortLinesMerge();
    void lastHistoryPageNumber();
    void extremeLoginTime_data();
    void extremeLoginTime();
    void oversizedBodiesAreRefusedUnread_data();
    void oversizedBodiesAreRefusedUnread();
    void slowPeersAreCutOff_data();
    void slowPeersAreCutOff();
    void receivedKeepsNoSecrets();
    void receivedKeepsOnlyTheLatest();
    void servesBesideIdlePeers_data();
    void servesBesideIdlePeers();
    void largeBodiesShareOneBudget();
    void unsentBytesHoldNoRoom_data();
    void unsentBytesHoldNoRoom();
    void largeDocumentHoldsNobodyUp();

private:
    QJsonArray recordsOfLastUpload();

    std::unique_ptr<TestSandbox> m_sandbox;
    RefService m_ref;
    std::unique_ptr<RefServiceControl> m_control;
};

namespace {

using Clock = std::chrono::steady_clock;

// The floods and the probe use plain sockets on threads of their own, so that nothing
// of theirs waits on this test's event loop.
int connectTo(quint16 port, bool blocking)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | (blocking ? 0 : SOCK_NONBLOCK), 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The length of the first whole answer in `data`, or 0 while it is incomplete.
int answerLength(const QByteArray& data)
{
    const int end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return 0;
    const QByteArray head = data.left(end).toLower();
    const int field = head.indexOf("\r\ncontent-length:");
    const int length = field < 0 ? 0 : head.mid(field + 17, head.indexOf("\r\n", field + 2) - field - 17).trimmed().toInt();
    return data.size() >= end + 4 + length ? end + 4 + length : 0;
}

// Sends `request` on a new connection and reads its answer, all within `ceilingMs`:
// the answer's HTTP status (0 when none came) and, in `waitedMs`, how long it took.
int exchange(quint16 port, const QByteArray& request, int ceilingMs, qint64* waitedMs = nullptr)
{
    const auto begin = Clock::now();
    const auto deadline = begin + std::chrono::milliseconds(ceilingMs);
    const auto waitFor = [&deadline](int fd, short events) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd entry{fd, events, 0};
        return left > 0 && ::poll(&entry, 1, static_cast<int>(left)) > 0;
    };
    QByteArray answer;
    const int fd = connectTo(port, false);
    if (fd >= 0) {
        for (int sent = 0; sent < request.size() && waitFor(fd, POLLOUT);) {
            const ssize_t n = ::send(fd, request.constData() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                break; // refused midway: its answer may still be there to read
            sent += n > 0 ? int(n) : 0;
        }
        char buffer[16 * 1024];
        while (answerLength(answer) == 0 && waitFor(fd, POLLIN)) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)))
                break;
            answer.append(buffer, int(qMax<ssize_t>(n, 0)));
        }
        ::close(fd);
    }
    if (waitedMs)
        *waitedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count();
    return answerLength(answer) > 0 && answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
}

// A client with a small request, as any user of the service sends.
QByteArray probeRequest()
{
    return "POST /api/accesscontrol/fetchUser HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
           "Content-Length: 2\r\nConnection: close\r\n\r\n{}";
}

// Probes the service one after another until `done` holds (at least `minimum` of them):
// false when one was not answered within the ceiling; the longest wait in `longestMs`.
template <typename Done>
bool probeUntil(quint16 port, int minimum, Done done, qint64* longestMs, int* probes = nullptr)
{
    *longestMs = 0;
    for (int n = 0; n < minimum || !done(); ++n) {
        qint64 waited = 0;
        const int status = exchange(port, probeRequest(), 60000, &waited);
        *longestMs = qMax(*longestMs, waited);
        if (probes)
            *probes = n + 1;
        if (status != 200)
            return false;
    }
    return true;
}

// Peers that keep connections to the service open until the flood ends: each sends
// `request` evenly spread over `requestMs` and, once answered, starts it again on the
// same connection (with an empty request it sends nothing at all). A peer the service
// cuts off comes back at once.
class Flood
{
public:
    Flood(quint16 port, int peers, const QByteArray& request, int requestMs)
        : m_thread([this, port, peers, request, requestMs] { run(port, peers, request, requestMs); })
    {
    }
    ~Flood()
    {
        m_stop = true;
        m_thread.join();
    }
    int connected() const { return m_connected; }
    int answered() const { return m_answered; }
    // Connections the service closed, or cut off.
    int closed() const { return m_closed; }

private:
    struct Peer
    {
        int fd = -1;
        int sent = 0;
        bool answered = false;
        QByteArray inbox;
        Clock::time_point begun;
    };

    void run(quint16 port, int count, const QByteArray& request, int requestMs)
    {
        std::vector<Peer> peers(count);
        while (!m_stop) {
            for (Peer& peer : peers) {
                if (peer.fd < 0) {
                    peer = Peer{connectTo(port, false), 0, peer.answered, {}, Clock::now()};
                    m_connected += peer.fd >= 0 ? 1 : 0;
                    continue;
                }
                char buffer[4096];
                ssize_t n;
                while ((n = ::recv(peer.fd, buffer, sizeof buffer, 0)) > 0)
                    peer.inbox.append(buffer, int(n));
                bool closed = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN);
                if (const int length = answerLength(peer.inbox)) {
                    peer.inbox.remove(0, length);
                    peer.sent = 0;
                    peer.begun = Clock::now();
                    if (!peer.answered)
                        ++m_answered;
                    peer.answered = true;
                }
                // As much of the request as is due by now, however late this turn comes.
                const auto elapsed =
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - peer.begun).count();
                const int due = int(qMin<qint64>(request.size(), request.size() * (elapsed + 1) / qMax(1, requestMs)));
                if (!closed && peer.sent < due) {
                    const ssize_t w = ::send(peer.fd, request.constData() + peer.sent, due - peer.sent, MSG_NOSIGNAL);
                    peer.sent += w > 0 ? int(w) : 0;
                    closed = w < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN;
                }
                if (closed) {
                    ::close(peer.fd);
                    peer.fd = -1;
                    --m_connected;
                    ++m_closed;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        for (Peer& peer : peers) {
            if (peer.fd >= 0)
                ::close(peer.fd);
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connected{0};
    std::atomic<int> m_answered{0};
    std::atomic<int> m_closed{0};
    std::thread m_thread;
};

// A field of /proc/<pid>/status, in KiB.
qint64 statusKiB(qint64 pid, const QByteArray& field)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace

void BadInputTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_sandbox = std::make_unique<TestSandbox>();
    QVERIFY(m_ref.start());
    m_control = std::make_unique<RefServiceControl>(m_ref.baseUrl());
    User::instance()->setSecretStore(QSharedPointer<FakeSecretStore>::create());
    QVERIFY(ServiceSession::signIn(*m_control, "probe"));
}

QJsonArray BadInputTest::recordsOfLastUpload()
{
    const QJsonArray uploads = m_control->telemetry();
    return uploads.isEmpty() ? QJsonArray() : uploads.last().toObject().value("records").toArray();
}

void BadInputTest::telemetryCountBoundByBody_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("as sent") << QByteArray("msg[0]=a&level[0]=2&msg[1]=b&level[1]=2&count=2")
                             << QStringList{"a", "b"};
    QTest::newRow("huge count, one record") << QByteArray("msg[0]=a&level[0]=2&count=3000000") << QStringList{"a"};
    QTest::newRow("record beyond the count") << QByteArray("msg[0]=a&msg[5]=z&count=1") << QStringList{"a"};
    QTest::newRow("far index under a huge count")
        << QByteArray("msg[2999999]=z&count=5000000") << QStringList{"z"};
    QTest::newRow("negative count") << QByteArray("msg[0]=a&count=-5") << QStringList{};
}

void BadInputTest::telemetryCountBoundByBody()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, messages);
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(m_ref.baseUrl() + "/collect?id=" + AppConfig::telemetryProjectId()));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QScopedPointer<QNetworkReply> reply(manager.post(request, body));
    QSignalSpy finished(reply.data(), &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QStringList stored;
    for (const QJsonValue& record : recordsOfLastUpload())
        stored << record.toObject().value("msg").toString();
    QCOMPARE(stored, messages);
}

// Short broken lines are joined in one pass: the merge asks the heap for no more than a
// few times the text (one that copied what it had joined at each line break asked for
// some ten thousand times the text here), however busy the machine. The service answers
// megabytes of them whole.
void BadInputTest::manyShortLinesMerge()
{
    auto brokenLines = [](int lines) {
        QString text;
        text.reserve(lines * 3);
        for (int i = 0; i < lines; ++i)
            text += QStringLiteral("ab\n");
        return text;
    };
#if HEAP_COUNTED
    {
        // Enough lines that a copy per line would ask for thousands of times the text.
        const QString text = brokenLines(20000);
        t_heapAsked = 0;
        t_heapCounting = true;
        const QString merged = TextEngine::mergeBrokenLines(text, true);
        t_heapCounting = false;
        const qint64 textBytes = qint64(text.size()) * qint64(sizeof(QChar));
        qInfo("merging %lld bytes of text asked the heap for %lld bytes", textBytes, qint64(t_heapAsked));
        QCOMPARE(merged.size(), text.size());
        QVERIFY2(qint64(t_heapAsked) <= 4 * textBytes,
                 qPrintable(QString("%1 bytes for a text of %2").arg(t_heapAsked).arg(textBytes)));
    }
#endif
    const int lines = 800000;
    const QString text = brokenLines(lines);
    const User* user = User::instance();
    const QJsonObject reply = m_control->post(
        "/api/imt", {{"header", QJsonObject{{"fn", "text_analysis"}, {"session", user->session},
                                             {"client_key", user->clientKey}, {"user", user->userName}}},
                     {"text", text},
                     {"type", "plain"},
                     {"normalize", QJsonObject{{"merge_broken_line", true}}}});
    QCOMPARE(reply.value("header").toObject().value("ret_code").toString(), QString("succ"));
    const QString analysed = reply.value("text").toString();
    // Every break but the last joins two words with a space.
    QCOMPARE(analysed.size(), lines * 3);
    QVERIFY(analysed.startsWith("ab ab ab "));
    QVERIFY(analysed.endsWith("ab ab\n"));
}

void BadInputTest::lastHistoryPageNumber()
{
    const User* user = User::instance();
    const QJsonObject reply = m_control->post(
        "/api/transtask/findTransHistoryByUserIdByPage",
        {{"header", QJsonObject{{"session", user->session}, {"user_name", user->userName}}},
         {"page", QJsonObject{{"page", 2147483647}, {"size", 20}}}});
    const QJsonObject value = reply.value("value").toObject();
    QCOMPARE(value.value("number").toInt(), 2147483647);
    QVERIFY(value.value("content").toArray().isEmpty());
    QCOMPARE(value.value("last").toBool(), true);
}

void BadInputTest::extremeLoginTime_data()
{
    QTest::addColumn<QString>("time");
    QTest::newRow("lowest 64-bit") << "-9223372036854775808";
    QTest::newRow("highest 64-bit") << "9223372036854775807";
    QTest::newRow("beyond 64-bit") << "99999999999999999999";
}

void BadInputTest::extremeLoginTime()
{
    QFETCH(QString, time);
    const QString name = QStringLiteral("timer");
    m_control->addUser(name, QString(), "pw");
    const QString clientKey = User::instance()->clientKey;
    const QString checkCode =
        JsonUtil::sha256Hex(AppConfig::checkCodePrefix() + name + clientKey + time + "false").toUpper();
    const QJsonObject reply = m_control->post(
        "/api/accesscontrol/actionLogin",
        {{"value", QJsonObject{{"name_or_email", name},
                               {"auto_login", false},
                               {"login_time", time},
                               {"check_code", checkCode},
                               {"password", JsonUtil::sha256Hex("pw")},
                               {"client_key", clientKey}}}});
    QCOMPARE(reply.value("status").toInt(), 401);
    QCOMPARE(reply.value("error").toString(), QString("The computer's clock is wrong"));
    QVERIFY(reply.value("value").toObject().value("session").toString().isEmpty());
}

// The head of a POST to an envelope path, with the body's length when it has one.
static QByteArray postHead(const QString& path, qint64 length, bool chunked = false)
{
    QByteArray head = "POST " + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
    if (chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    return head + "\r\n";
}

// The HTTP status and the JSON body of the answer the socket has received.
static int answerStatus(QTcpSocket& socket, QJsonObject* body)
{
    const QByteArray answer = socket.readAll();
    const int split = answer.indexOf("\r\n\r\n");
    *body = QJsonDocument::fromJson(answer.mid(split + 4)).object();
    return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
}

void BadInputTest::oversizedBodiesAreRefusedUnread_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<qint64>("sent"); // body bytes sent after the head
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<int>("httpStatus");

    const qint64 limit = Documents::MaxRequestBytes;
    const QString path = QStringLiteral("/api/accesscontrol/fetchUser");
    QTest::newRow("600 MB declared, nothing sent") << postHead(path, 600LL << 20) << qint64(0) << false << 413;
    QTest::newRow("length beyond 64 bits") << postHead(path, 0).replace("Content-Length: 0", "Content-Length: 99999999999999999999999")
                                           << qint64(0) << false << 413;
    QTest::newRow("one byte over, in chunks") << postHead(path, 0, true) << limit + 1 << true << 413;
    // A body as large as the largest document in its envelope is still read.
    QTest::newRow("at the limit") << postHead(path, limit) << limit << false << 200;
}

// A body larger than any request is refused on its length before it is read, and before
// any route or session is looked at; chunks without a length are counted as they come.
void BadInputTest::oversizedBodiesAreRefusedUnread()
{
    QFETCH(QByteArray, head);
    QFETCH(qint64, sent);
    QFETCH(bool, chunked);
    QFETCH(int, httpStatus);

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_ref.port());
    QVERIFY(socket.waitForConnected(10000));
    socket.write(head);
    const QByteArray block(1 << 20, ' ');
    for (qint64 left = sent; left > 0 && socket.state() == QAbstractSocket::ConnectedState;) {
        const QByteArray piece = block.left(int(qMin<qint64>(left, block.size())));
        socket.write(chunked ? QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n" : piece);
        left -= piece.size();
        while (socket.bytesToWrite() > (4 << 20) && socket.state() == QAbstractSocket::ConnectedState)
            socket.waitForBytesWritten(10000);
    }
    if (chunked && socket.state() == QAbstractSocket::ConnectedState)
        socket.write("0\r\n\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(socket.peek(1 << 16).contains("\r\n\r\n{")
                                 || socket.state() != QAbstractSocket::ConnectedState,
                             60000);
    QJsonObject body;
    const int status = answerStatus(socket, &body);
    // Refused in the middle of a body, the service may cut the connection before all of
    // its answer is read: then there is less of an answer, but never one that took the body.
    if (chunked) {
        QVERIFY2(status == 0 || status == 413, qPrintable(QString::number(status)));
    } else {
        QCOMPARE(status, httpStatus);
        QCOMPARE(body.value("status").toInt(), 401);
        // At the limit the body reaches the path, which reads it as what it is.
        QCOMPARE(body.value("error").toString(),
                 QString(httpStatus == 413 ? "The request is too large" : "Invalid request"));
    }
    // The service goes on answering.
    QCOMPARE(m_control->get("/test/timing").isEmpty(), false);
}

void BadInputTest::slowPeersAreCutOff_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("drip");
    QTest::newRow("head a byte at a time") << false << QByteArray("POST /api/accesscontrol/fetchUser HTTP/1.1\r\n")
                                           << QByteArray("X-Slow: 1\r\n");
    QTest::newRow("body a byte at a time") << false << postHead("/api/accesscontrol/fetchUser", 100000)
                                           << QByteArray("{");
    // A handshake record that announces 16 KiB and gets them a byte at a time.
    QTest::newRow("TLS handshake a byte at a time") << true << QByteArray("\x16\x03\x01\x40\x00", 5)
                                                    << QByteArray(1, '\0');
}

// More slow peers than the library has workers of its own, each sending a byte every
// half second for as long as it is connected: everybody else is still answered, and each
// slow peer is cut off although its bytes keep coming.
void BadInputTest::slowPeersAreCutOff()
{
    QFETCH(bool, tls);
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, drip);

    QTemporaryDir dir;
    QString cert;
    QString key;
    RefService tlsService;
    if (tls) {
        QVERIFY(RefService::makeCertificate(dir, &cert, &key));
        QVERIFY(tlsService.start({"--cert", cert, "--key", key}));
    }
    RefService& service = tls ? tlsService : m_ref;

    std::vector<std::unique_ptr<QTcpSocket>> peers;
    for (int i = 0; i < 12; ++i) {
        peers.push_back(std::make_unique<QTcpSocket>());
        peers.back()->connectToHost(QHostAddress::LocalHost, service.port());
        QVERIFY(peers.back()->waitForConnected(10000));
        peers.back()->write(start);
    }
    int next = 0;
    QTimer dripping;
    QObject::connect(&dripping, &QTimer::timeout, [&] {
        for (auto& peer : peers) {
            if (peer->state() == QAbstractSocket::ConnectedState)
                peer->write(drip.mid(next % drip.size(), 1));
        }
        ++next;
    });
    dripping.start(500);

    const User* user = User::instance();
    RefServiceControl control(service.baseUrl());
    const QJsonObject answer = control.post(
        "/api/accesscontrol/fetchUser",
        {{"value", user->userId}, {"header", QJsonObject{{"session", user->session}, {"user_name", user->userName}}}});
    // Answered (here the session is the other service's: refused, but answered).
    QCOMPARE(answer.value("status").toInt(), tls ? 401 : 200);

    auto connected = [&] {
        int n = 0;
        for (auto& peer : peers)
            n += peer->state() == QAbstractSocket::ConnectedState ? 1 : 0;
        return n;
    };
    QTRY_COMPARE_WITH_TIMEOUT(connected(), 0, 120000);
    // They were dripping all along: what cut them off was the request's own time.
    QVERIFY(next > 2);
}

void BadInputTest::receivedKeepsNoSecrets()
{
    const QString session = User::instance()->session;
    const QString digest = JsonUtil::sha256Hex("hidden pa55");
    m_control->post("/api/accesscontrol/updateUserPassword",
                    {{"value", QJsonObject{{"user_id", User::instance()->userId},
                                           {"old_password", digest},
                                           {"new_password", digest}}},
                     {"header", QJsonObject{{"session", session}, {"user_name", User::instance()->userName}}}});
    m_control->post("/api/accesscontrol/addRegisterUser",
                    {{"value", QJsonObject{{"user", QJsonObject{{"name", "x"}, {"email", "x@example.org"}}},
                                           {"password", QJsonObject{{"password", digest}}},
                                           {"verify_code", "123456"}}}});
    // Only what this test posted: earlier tests leave bodies of many megabytes behind.
    const QJsonArray changes = m_control->received("/api/accesscontrol/updateUserPassword");
    const QJsonArray registrations = m_control->received("/api/accesscontrol/addRegisterUser");
    QVERIFY(!changes.isEmpty() && !registrations.isEmpty());
    const QString change = changes.last().toObject().value("body").toString();
    const QString registration = registrations.last().toObject().value("body").toString();
    for (const QString& body : {change, registration}) {
        QVERIFY2(!body.contains(digest) && !body.contains(session) && !body.contains("123456"), qPrintable(body));
    }
    // Masked alike, so that a test still tells which value was sent.
    const QJsonObject changed = QJsonDocument::fromJson(change.toUtf8()).object();
    QCOMPARE(changed.value("value").toObject().value("old_password").toString(), m_control->masked(digest));
    QCOMPARE(changed.value("header").toObject().value("session").toString(), m_control->masked(session));
    QCOMPARE(changed.value("value").toObject().value("user_id").toString(), User::instance()->userId);
    const QJsonObject registered = QJsonDocument::fromJson(registration.toUtf8()).object().value("value").toObject();
    QCOMPARE(registered.value("verify_code").toString(), m_control->masked("123456"));
    QCOMPARE(registered.value("password").toObject().value("password").toString(), m_control->masked(digest));
    QCOMPARE(registered.value("user").toObject().value("name").toString(), QString("x"));

    // Nothing of it rests in the service's file.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "received");
        db.setDatabaseName(m_ref.dataDir() + "/refservice.db");
        QVERIFY(db.open());
        QVERIFY(!db.tables().contains("received"));
        db.close();
    }
    QSqlDatabase::removeDatabase("received");
}

void BadInputTest::receivedKeepsOnlyTheLatest()
{
    m_control->reset();
    const int extra = 5;
    for (int i = 0; i < Router::RecordedRequests + extra; ++i) {
        // One write per request: no wait for the peer's delayed acknowledgement.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_ref.port());
        QVERIFY(socket.waitForConnected(10000));
        const QByteArray body = "{\"n\":" + QByteArray::number(i) + "}";
        socket.write(postHead("/api/echo", body.size()).replace("\r\n\r\n", "\r\nConnection: close\r\n\r\n") + body);
        QVERIFY(socket.waitForDisconnected(10000));
    }
    const QJsonArray received = m_control->received("/api/echo");
    QCOMPARE(received.size(), Router::RecordedRequests);
    QCOMPARE(QJsonDocument::fromJson(received.first().toObject().value("body").toString().toUtf8())
                 .object().value("n").toInt(),
             extra);
}

void BadInputTest::servesBesideIdlePeers_data()
{
    QTest::addColumn<int>("peers");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("requestMs");
    // Each request takes seconds, within the time a head may take, and the next one
    // follows on the same connection as soon as it is answered.
    const QByteArray slow("GET /api/slow HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: slow-slow-slow\r\n\r\n");
    QTest::newRow("64 slow keep-alive peers") << 64 << slow << 6000;
    QTest::newRow("256 slow keep-alive peers") << 256 << slow << 6000;
    QTest::newRow("1,024 silent connections") << 1024 << QByteArray() << 0;
}

// Peers that idle between requests, or send their heads slowly, each hold a connection
// of their own: another client is still served at once while they go on.
void BadInputTest::servesBesideIdlePeers()
{
    QFETCH(int, peers);
    QFETCH(QByteArray, request);
    QFETCH(int, requestMs);
    Flood flood(quint16(m_ref.port()), peers, request, requestMs);
    QTRY_COMPARE_WITH_TIMEOUT(flood.connected(), peers, 60000);
    if (!request.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(flood.answered() > 0, 60000);
    qint64 longest = 0;
    const bool served = probeUntil(quint16(m_ref.port()), 5, [] { return true; }, &longest);
    qInfo("probe's longest wait beside %d peers: %lld ms", peers, longest);
    QVERIFY(served);
    // The flood still held its connections while the probe was served.
    QVERIFY(flood.connected() > peers / 2);
}

// Large bodies arriving at once take no more memory than the budget allows (and the
// copies made of them): the rest wait, and a small request is served meanwhile. When
// they are done, the memory goes back.
void BadInputTest::largeBodiesShareOneBudget()
{
    RefService service;
    QVERIFY(service.start());
    const quint16 port = quint16(service.port());
    const qint64 bodyBytes = 50LL * 1000 * 1000;
    const QByteArray body = "{\"value\":\"" + QByteArray(int(bodyBytes) - 12, 'A') + "\"}";
    const QByteArray request = postHead("/api/accesscontrol/fetchUser", body.size())
                                   .replace("\r\n\r\n", "\r\nConnection: close\r\n\r\n")
                               + body;
    const qint64 before = statusKiB(service.processId(), "VmRSS");

    const int senders = 32;
    std::atomic<int> ended{0};
    std::vector<int> statuses(senders, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < senders; ++i)
        threads.emplace_back([&, i] {
            statuses[i] = exchange(port, request, 240000);
            ++ended;
        });
    qint64 longest = 0;
    int probes = 0;
    const bool served = probeUntil(port, 3, [&] { return ended == senders; }, &longest, &probes);
    for (std::thread& thread : threads)
        thread.join();
    const qint64 peak = statusKiB(service.processId(), "VmHWM");
    const qint64 after = statusKiB(service.processId(), "VmRSS");
    QMap<int, int> byStatus;
    for (int status : statuses)
        ++byStatus[status];
    QStringList answers;
    for (auto it = byStatus.cbegin(); it != byStatus.cend(); ++it)
        answers << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
    qInfo("%d bodies of %lld MB at once: service resident %lld MiB before, peak %lld MiB, %lld MiB after; "
          "answers by status %s; %d probes, longest wait %lld ms",
          senders, bodyBytes / 1000000, before / 1024, peak / 1024, after / 1024, qPrintable(answers.join(", ")),
          probes, longest);
    QVERIFY(served);
    // Each body was taken (200) or refused for want of room (503, the connection then
    // closing, perhaps before the answer is read): never lost with the service.
    for (int status : statuses)
        QVERIFY2(status == 200 || status == 503 || status == 0, qPrintable(QString::number(status)));
    QVERIFY(byStatus.value(200) > 0);
    QVERIFY(service.isRunning());
    // The budget, and the copy or two a request makes of its body, bound the peak (all
    // of them at once took more than 4 GiB).
    QVERIFY2(peak < 1536 * 1024, qPrintable(QString::number(peak / 1024)));
}

void BadInputTest::unsentBytesHoldNoRoom_data()
{
    QTest::addColumn<int>("peers");
    QTest::addColumn<qint64>("declared");
    QTest::addColumn<int>("requestMs");
    QTest::addColumn<qint64>("bodyBytes");
    // Together the peers declare more than the whole budget.
    QTest::newRow("300 bodies of 1 MiB declared, next to nothing sent") << 300 << qint64(1) * 1024 * 1024 << 0 << qint64(2);
    // At 300 KiB/s: above the least rate a body must keep, far below what they declare.
    QTest::newRow("5 uploads of 50 MB dripping") << 5 << qint64(50) * 1000 * 1000 << 50000000 / 300 * 1000 / 1024
                                                 << qint64(4) * 1000 * 1000;
}

// Peers that have declared long bodies and sent little or nothing of them hold only what
// they sent: another client's body is taken at once, not after the peers were cut off.
void BadInputTest::unsentBytesHoldNoRoom()
{
    QFETCH(int, peers);
    QFETCH(qint64, declared);
    QFETCH(int, requestMs);
    QFETCH(qint64, bodyBytes);
    RefService service;
    QVERIFY(service.start());
    const quint16 port = quint16(service.port());
    // The service's "100 Continue" tells that it has read the head (from then on the
    // peer sends what it has of the body from its start).
    QByteArray request = postHead("/api/accesscontrol/fetchUser", declared)
                             .replace("\r\n\r\n", "\r\nExpect: 100-continue\r\n\r\n");
    if (requestMs > 0)
        request += "{\"value\":\"" + QByteArray(int(declared) - 12, 'A') + "\"}";
    Flood flood(port, peers, request, requestMs);
    QTRY_COMPARE_WITH_TIMEOUT(flood.answered(), peers, 60000);

    const QByteArray body = bodyBytes > 2 ? "{\"value\":\"" + QByteArray(int(bodyBytes) - 12, 'B') + "\"}" : "{}";
    const QByteArray other =
        postHead("/api/accesscontrol/fetchUser", body.size()).replace("\r\n\r\n", "\r\nConnection: close\r\n\r\n")
        + body;
    for (int i = 0; i < 5; ++i) {
        qint64 waited = 0;
        const int status = exchange(port, other, 60000, &waited);
        qInfo("body of %lld bytes beside %d peers: HTTP %d after %lld ms", qint64(body.size()), peers, status, waited);
        QCOMPARE(status, 200);
    }
    // Room came without a peer being cut off to free it.
    QCOMPARE(flood.closed(), 0);
}

// A document of hundreds of thousands of parts, refused for its size, is decoded and
// looked at without holding other clients up.
void BadInputTest::largeDocumentHoldsNobodyUp()
{
    QMap<QString, QByteArray> entries;
    for (int i = 1; i <= 300000; ++i)
        entries.insert(QStringLiteral("ppt/slides/slide%1.xml").arg(i), QByteArray());
    const QByteArray package = OfficePackage::build(entries);
    QVERIFY(!package.isEmpty());
    const User* user = User::instance();
    const QJsonObject document{
        {"header", QJsonObject{{"fn", "auto_translation_file"}, {"action", "submit"}, {"session", user->session},
                               {"client_key", user->clientKey}, {"user", user->userName}}},
        {"source", QJsonObject{{"lang", "en"}, {"type", "pptx"}, {"name", "deck.pptx"},
                               {"content_base64", QString::fromLatin1(package.toBase64())}}},
        {"target", QJsonObject{{"lang", "zh"}, {"type", "pptx"}}}};
    const QByteArray body = QJsonDocument(document).toJson(QJsonDocument::Compact);
    const QByteArray request =
        postHead("/api/imt", body.size()).replace("\r\n\r\n", "\r\nConnection: close\r\n\r\n") + body;

    const quint16 port = quint16(m_ref.port());
    std::atomic<bool> done{false};
    int status = -1;
    qint64 documentMs = 0;
    std::thread sender([&] {
        status = exchange(port, request, 240000, &documentMs);
        done = true;
    });
    qint64 longest = 0;
    int probes = 0;
    const bool served = probeUntil(port, 3, [&] { return done.load(); }, &longest, &probes);
    sender.join();
    qInfo("document of %d MB answered in %lld ms; %d probes beside it, longest wait %lld ms",
          int(body.size() / 1000000), documentMs, probes, longest);
    QVERIFY(served);
    QCOMPARE(status, 200);
}

QTEST_MAIN(BadInputTest)
#include "tst_badinput.moc"
