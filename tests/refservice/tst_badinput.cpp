#include "FakeSecretStore.h"
#include "RefService.h"
#include "RefServiceControl.h"
#include "ServiceSession.h"
#include "TestSandbox.h"
#include "state/User.h"
#include "util/AppConfig.h"
#include "util/JsonUtil.h"

#include "Documents.h"
#include "Router.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlDatabase>
#include <QTcpSocket>
#include <QtTest>

#include <memory>
#include <vector>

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

private:
    QJsonArray recordsOfLastUpload();

    std::unique_ptr<TestSandbox> m_sandbox;
    RefService m_ref;
    std::unique_ptr<RefServiceControl> m_control;
};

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

// Megabytes of short broken lines are joined in one pass; the answer arrives within the
// control's ten-second wait.
void BadInputTest::manyShortLinesMerge()
{
    const int lines = 800000;
    QString text;
    text.reserve(lines * 3);
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("ab\n");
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
    const QJsonArray received = m_control->received();
    QVERIFY(received.size() >= 2);
    const QString change = received.at(received.size() - 2).toObject().value("body").toString();
    const QString registration = received.last().toObject().value("body").toString();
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

QTEST_MAIN(BadInputTest)
#include "tst_badinput.moc"
