/*
 * Drives RequestService's postJson and postJsonForTrans against a local reference service whose
 * control object scripts replies, faults and status envelopes per path. Each test then checks what
 * reached the caller's callback, how many posts the service logged, the tips left in State's
 * window HUD and the error records uploaded as telemetry. init runs before every test function and
 * every data row: it resets the scripted replies, clears the HUD and the user, and sets the
 * language to zh, so rows never see each other's tips or session. Delivery captures one callback's
 * outcome. waitForErrorReports uses a unique marker error to know when every earlier report has
 * been uploaded before it counts them.
 */
#include "FakeSecretStore.h"
#include "ServiceTestEnv.h"
#include "TestSandbox.h"
#include "platform/fake/FakePlatform.h"
#include "platform/Platform.h"
#include "service/RequestService.h"
#include "state/State.h"
#include "state/User.h"
#include "util/JsonUtil.h"
#include "util/OrbekService.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QUuid>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// What one call delivered.
struct Delivery
{
    // Counts deliveries, so a test can prove the callback ran exactly once, including after
    // retries and late replies.
    int calls = 0;
    bool success = false;
    // Whether the failure map said a dialog told the user; the flag is kept out of data.
    bool tipShown = false;
    QVariantMap data;

    // The lambda captures this, so the Delivery must outlive the request. Each test keeps it on
    // the stack and waits for calls to reach 1 before returning.
    RequestCallback callback()
    {
        return [this](bool ok, const QVariantMap& map) {
            ++calls;
            success = ok;
            // Read before the key is removed, so the flag survives while data keeps only what the
            // server sent.
            tipShown = RequestService::tipShown(map);
            data = map;
            // Without this removal, the whole-map comparisons in mapsSuccessValues and
            // translationReplies would see the extra key and fail.
            data.remove(RequestService::TipShownKey);
        };
    }
};

// Maps are compared by their compact JSON text, so two values whose variant types differ but whose
// JSON form is the same count as equal.
static QByteArray json(const QVariant& value)
{
    return QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
}

// RequestService against the reference service: retries, reply mapping, session
// expiry, tips and reports.
class RequestServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void envelopeBuilders();
    void retriesServerFailures_data();
    void retriesServerFailures();
    void lastFailureShowsAndReportsOnce();
    void mapsSuccessValues_data();
    void mapsSuccessValues();
    void refusalAndSessionExpiry_data();
    void refusalAndSessionExpiry();
    void refusalTipComesAfterCallback();
    void networkFailureTips_data();
    void networkFailureTips();
    void noAnswerSaysSo();
    void refusalsShowTheServiceWords_data();
    void refusalsShowTheServiceWords();
    void quietFailures_data();
    void quietFailures();
    void translationReplies_data();
    void translationReplies();
    void translationRetriesThenTips();
    void busyMessageFollowsLanguage_data();
    void busyMessageFollowsLanguage();

private:
    // Tips are the entries of State's window HUD list. init empties it, so a test counts only the
    // tips it caused itself.
    QVariantList tips() const { return State::instance()->windowHud(); }
    void signIn();
    // Counts the requests the reference service logged for path since the last reset.
    int countReceived(const QString& path) { return m_control->received(path).size(); }
    void waitForErrorReports(int expected);

    // m_service is bound from m_env in the member initialisers, so m_env must stay declared before
    // it.
    ServiceTestEnv m_env;
    RefService& m_service = m_env.service();
    // Null until initTestCase fills it. Every test relies on initTestCase having passed.
    RefServiceControl* m_control = nullptr;
    QSharedPointer<FakeSecretStore> m_secrets;
};

void RequestServiceTest::initTestCase()
{
    QVERIFY(m_env.start());
    m_control = m_env.control();
    m_secrets = m_env.secrets();
    // Each attempt is capped at 2000, below the 5000 ms delay in quietFailures' time-out row, so
    // that row times out instead of being answered.
    RequestService::setAttemptTimeoutForTesting(2000);
    // Confirms the singleton already targets the reference service, so no request in these tests
    // goes elsewhere.
    QCOMPARE(RequestService::instance()->baseUrl(), m_service.baseUrl());
}

void RequestServiceTest::cleanupTestCase()
{
    Platform::install(nullptr);
}

void RequestServiceTest::init()
{
    // Clears the scripted replies and the logged requests, so the counts from countReceived start
    // at zero for each row.
    m_control->reset();
    State::instance()->setWindowHud({});
    // zh is the default language, so the expected Chinese titles apply. busyMessageFollowsLanguage
    // overrides it per row.
    State::instance()->setLanguage("zh");
    User::instance()->clear();
}

// Fills the user fields directly, without a sign-in request, so the expiry tests have a non-empty
// session to lose.
void RequestServiceTest::signIn()
{
    User* user = User::instance();
    user->userId = "u1";
    user->userName = "alice";
    user->session = "s3cr3t";
    user->logined = true;
}

void RequestServiceTest::waitForErrorReports(int expected)
{
    // Error reports go out together a while after the last one. A marker error reported
    // now goes out with them or after them: once it is in, every report made before it
    // is too.
    const QString marker = QUuid::createUuid().toString(QUuid::WithoutBraces);
    OrbekService::instance()->error("marker", marker);
    // Recounted on every poll, because the telemetry list is reread whole each time. Example:
    // uploads holding E1 and then the marker give records 1 and markerIn true.
    int records = 0;
    // Polls for up to 30000 ms, since reports are sent in batches some time after the last one.
    const bool seen = QTest::qWaitFor(
        [&] {
            records = 0;
            bool markerIn = false;
            for (const QJsonValue& upload : m_control->telemetry()) {
                for (const QJsonValue& record : upload.toObject().value("records").toArray()) {
                    if (record.toObject().value("msg").toString() == marker)
                        markerIn = true;
                    else
                        ++records;
                }
            }
            return markerIn;
        },
        30000);
    QVERIFY2(seen, "the marker error never went out");
    QCOMPARE(records, expected);
}

void RequestServiceTest::envelopeBuilders()
{
    // The first list is flat key, value pairs: the later "a" (2) replaces the first (1), and the
    // keys come out sorted. The second list becomes the header.
    const auto withHeader = RequestService::buildJson({"a", 1, "b", "x", "a", 2}, {"session", "s"});
    QCOMPARE(QJsonDocument(*withHeader).toJson(QJsonDocument::Compact),
             QByteArray(R"({"header":{"session":"s"},"value":{"a":2,"b":"x"}})"));
    // With no header pairs, the envelope has no header key at all.
    const auto bare = RequestService::buildJson({});
    QCOMPARE(QJsonDocument(*bare).toJson(QJsonDocument::Compact), QByteArray(R"({"value":{}})"));
    // buildJsonOfValue puts a scalar straight under value. Its empty header list also yields no
    // header.
    const auto ofValue = RequestService::buildJsonOfValue("id-7", {});
    QCOMPARE(QJsonDocument(*ofValue).toJson(QJsonDocument::Compact), QByteArray(R"({"value":"id-7"})"));
    // Nested lists and maps convert recursively into JSON arrays and objects.
    const auto nested = RequestService::buildJson({"list", QVariantList{QVariantMap{{"k", "v"}}}});
    QCOMPARE(QJsonDocument(*nested).toJson(QJsonDocument::Compact), QByteArray(R"({"value":{"list":[{"k":"v"}]}})"));
}

void RequestServiceTest::retriesServerFailures_data()
{
    // attempts goes to postJson, failures is the number of 500 envelopes scripted ahead of the
    // success reply, and posts is the number of requests expected.
    QTest::addColumn<int>("attempts");
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("posts");
    QTest::addColumn<bool>("success");

    QTest::newRow("three failures use up three attempts") << 3 << 3 << 3 << false;
    // Two 500s use up two attempts, and the third attempt meets the success reply.
    QTest::newRow("two failures then success") << 3 << 2 << 3 << true;
    QTest::newRow("one attempt") << 1 << 3 << 1 << false;
    // Even with attempts 0, the request is still sent once.
    QTest::newRow("zero attempts still posts once") << 0 << 3 << 1 << false;
}

void RequestServiceTest::retriesServerFailures()
{
    QFETCH(int, attempts);
    QFETCH(int, failures);
    QFETCH(int, posts);
    QFETCH(bool, success);

    const QString path = "/api/accesscontrol/isExistUserByName";
    // The first failures posts get a status-500 envelope. Any later post falls through to the
    // success reply set on the next line.
    m_control->envelopeStatus(path, 500, "Busy", "", failures);
    m_control->reply(path, {{"status", 200}, {"value", true}});
    Delivery delivery;
    const auto body = RequestService::buildJsonOfValue("bob", {"client_key", "k"});
    // The arguments after the callback are the tip window, a flag passed as true in every test,
    // and the attempt count.
    RequestService::instance()->postJson(path, *body, delivery.callback(), "main", true, attempts);
    QTRY_COMPARE_WITH_TIMEOUT(delivery.calls, 1, 10000);
    QCOMPARE(delivery.success, success);

    const QJsonArray received = m_control->received(path);
    QCOMPARE(received.size(), posts);
    // Every retry resends the first body unchanged.
    for (const QJsonValue& request : received)
        QCOMPARE(request.toObject().value("body").toString(), received.at(0).toObject().value("body").toString());
    // The body the service received, parsed back, equals the envelope the test built.
    QCOMPARE(QJsonDocument::fromJson(received.at(0).toObject().value("body").toString().toUtf8()).object(), *body);
    // Nothing more: a marker call on the same path, sent now and answered, is the only
    // request the service gets from here on and the only delivery.
    m_control->reset();
    Delivery marker;
    RequestService::instance()->postJson(path, *body, marker.callback(), "main", true, 1);
    QTRY_COMPARE_WITH_TIMEOUT(marker.calls, 1, 10000);
    // A late retry or a second delivery would have raised delivery.calls past 1 by now.
    QCOMPARE(delivery.calls, 1);
    QCOMPARE(countReceived(path), 1);
}

void RequestServiceTest::lastFailureShowsAndReportsOnce()
{
    const QString path = "/api/memory/x";
    // All three attempts get status 500 with error E1 and a message, so the request fails in the
    // end.
    m_control->envelopeStatus(path, 500, "E1", "Disk is full", 3);
    Delivery delivery;
    RequestService::instance()->postJson(path, *RequestService::buildJson({}), delivery.callback(), "term", true, 3);
    QTRY_COMPARE_WITH_TIMEOUT(delivery.calls, 1, 10000);
    QVERIFY(!delivery.success);
    // The server's message and status reach the caller in the failure map.
    QCOMPARE(delivery.data.value("message").toString(), QString("Disk is full"));
    QCOMPARE(delivery.data.value("status").toInt(), 500);
    QVERIFY(delivery.tipShown);

    // Three failures leave only one tip, from the last one. Its title is the server message, its
    // text is empty and it goes to the window passed in.
    QCOMPARE(tips().size(), 1);
    const QVariantMap tip = tips().at(0).toMap();
    QCOMPARE(tip.value("type").toString(), QString("warning"));
    QCOMPARE(tip.value("title").toString(), QString("Disk is full"));
    QCOMPARE(tip.value("message").toString(), QString());
    QCOMPARE(tip.value("window").toString(), QString("term"));

    waitForErrorReports(1);
    const QJsonObject record = m_control->telemetry().at(0).toObject().value("records").toArray().at(0).toObject();
    // The report message joins the error and the message with a colon.
    QCOMPARE(record.value("msg").toString(), QString("E1:Disk is full"));
    // ext1 starts with the HTTP status, the full URL and a trailing bar. Only that prefix is
    // checked.
    QVERIFY(record.value("ext1").toString().startsWith(
        QString("post[req-500]:%1%2|").arg(m_service.baseUrl(), path)));
    QCOMPARE(record.value("level").toInt(), 4);
}

void RequestServiceTest::mapsSuccessValues_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QVariantMap>("expected");

    // A null value becomes the text "null" and keeps error and message. An object value becomes
    // the map itself. Any other value is wrapped under "value", and a missing value gives an empty
    // string.
    QTest::newRow("null value keeps error and message")
        << QJsonObject{{"status", 200}, {"value", QJsonValue::Null}, {"error", "E"}, {"message", ""}}
        << QVariantMap{{"value", "null"}, {"error", "E"}, {"message", ""}};
    QTest::newRow("object value is the map")
        << QJsonObject{{"status", 200}, {"value", QJsonObject{{"a", 1}}}} << QVariantMap{{"a", 1}};
    QTest::newRow("array value") << QJsonObject{{"status", 200}, {"value", QJsonArray{1, 2}}}
                                 << QVariantMap{{"value", QVariantList{1, 2}}};
    QTest::newRow("text value") << QJsonObject{{"status", 200}, {"value", "t"}} << QVariantMap{{"value", "t"}};
    QTest::newRow("bool value") << QJsonObject{{"status", 200}, {"value", false}} << QVariantMap{{"value", false}};
    QTest::newRow("no value") << QJsonObject{{"status", 200}} << QVariantMap{{"value", ""}};
}

void RequestServiceTest::mapsSuccessValues()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QVariantMap, expected);

    m_control->reply("/api/x", reply);
    Delivery delivery;
    RequestService::instance()->postJson("/api/x", *RequestService::buildJson({}), delivery.callback(), "main", true, 3);
    QTRY_COMPARE_WITH_TIMEOUT(delivery.calls, 1, 10000);
    QVERIFY(delivery.success);
    QCOMPARE(json(delivery.data), json(expected));
    // A success never leaves a tip.
    QVERIFY(tips().isEmpty());
}

void RequestServiceTest::refusalAndSessionExpiry_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("tipTitle");
    QTest::addColumn<QString>("tipWindow");
    QTest::addColumn<bool>("stillSignedIn");

    // Expiry happens only while signed in and only when the error is exactly "Session-Out". Its
    // tip always goes to main, even when the call named term or no window.
    QTest::newRow("expired while signed in") << true << "Session-Out" << "term" << "登录态过期，请重新登录"
                                             << "main" << false;
    QTest::newRow("expired while signed in, no tip window")
        << true << "Session-Out" << "" << "登录态过期，请重新登录" << "main" << false;
    // Signed out, Session-Out changes nothing and shows nothing.
    QTest::newRow("expired while signed out") << false << "Session-Out" << "main" << "" << "" << false;
    // Other refusals use the error as the tip title in the caller's window. An empty window gives
    // no tip.
    QTest::newRow("other refusal while signed in") << true << "NoRight" << "main" << "NoRight" << "main" << true;
    QTest::newRow("other refusal, no tip window") << true << "NoRight" << "" << "" << "" << true;
    QTest::newRow("session error is case-sensitive") << true << "session-out" << "main" << "session-out" << "main"
                                                     << true;
}

void RequestServiceTest::refusalAndSessionExpiry()
{
    QFETCH(bool, signedIn);
    QFETCH(QString, error);
    QFETCH(QString, window);
    QFETCH(QString, tipTitle);
    QFETCH(QString, tipWindow);
    QFETCH(bool, stillSignedIn);

    if (signedIn)
        signIn();
    // The spy is created after signIn, so it counts only emissions caused by the request.
    QSignalSpy logined(State::instance(), &State::userLoginedChange);
    m_control->envelopeStatus("/api/x", 401, error, "msg");
    Delivery delivery;
    RequestService::instance()->postJson("/api/x", *RequestService::buildJson({}), delivery.callback(), window, true, 3);
    QTRY_COMPARE_WITH_TIMEOUT(delivery.calls, 1, 10000);
    QVERIFY(!delivery.success);
    // A refusal delivers an empty map, not the envelope.
    QVERIFY(delivery.data.isEmpty());
    // A 401 is not retried: one post, although 3 attempts were allowed.
    QCOMPARE(countReceived("/api/x"), 1);
    QCOMPARE(!User::instance()->isSessionEmpty(), stillSignedIn);

    const bool expired = signedIn && error == "Session-Out";
    QCOMPARE(logined.count(), expired ? 1 : 0);
    if (expired)
        QCOMPARE(User::instance()->session, QString());
    // The caller learns whether a dialog told the user, also when it follows the callback.
    QCOMPARE(delivery.tipShown, !tipTitle.isEmpty());
    if (tipTitle.isEmpty()) {
        QVERIFY(tips().isEmpty());
    } else {
        QCOMPARE(tips().size(), 1);
        QCOMPARE(tips().at(0).toMap().value("title").toString(), tipTitle);
        QCOMPARE(tips().at(0).toMap().value("type").toString(), QString("warning"));
        QCOMPARE(tips().at(0).toMap().value("window").toString(), tipWindow);
    }
}

void RequestServiceTest::refusalTipComesAfterCallback()
{
    m_control->envelopeStatus("/api/x", 401, "NoRight", "");
    // -1 tells "not called yet" apart from "called and saw no tips".
    int tipsSeenByCallback = -1;
    RequestService::instance()->postJson(
        "/api/x", *RequestService::buildJson({}),
        [&](bool, const QVariantMap&) { tipsSeenByCallback = tips().size(); }, "main", true, 3);
    // The callback saw zero tips, and a tip exists right after it, so the tip is added after the
    // callback returns.
    QTRY_COMPARE_WITH_TIMEOUT(tipsSeenByCallback, 0, 10000);
    QCOMPARE(tips().size(), 1);
}

void RequestServiceTest::networkFailureTips_data()
{
    QTest::addColumn<bool>("translation");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");

    // The server answered: said so, with the HTTP status as such (Qt's own codes for
    // these, 203 and 401, read as something else entirely).
    const QString answered = "服务器返回了错误";
    // Each fault sets a raw HTTP status. The 400 fault also carries a service envelope, whose
    // message becomes the tip title.
    const QJsonObject http404{{"http_status", 404}, {"body", "gone"}};
    const QJsonObject http500{{"http_status", 500}, {"body", "{}"}};
    const QJsonObject http400{{"http_status", 400},
                              {"reply", QJsonObject{{"status", 400}, {"error", "BadName"}, {"message", "Name is empty"}}}};
    // postJson shows warning tips, while postJsonForTrans shows error tips. The tip text is "HTTP
    // " plus the status. An empty expected type means no window and no tip.
    QTest::newRow("envelope, 404") << false << "main" << http404 << "warning" << answered << "HTTP 404";
    QTest::newRow("envelope, 500 at HTTP level") << false << "term" << http500 << "warning" << answered << "HTTP 500";
    QTest::newRow("envelope, 400 with the service's words")
        << false << "main" << http400 << "warning" << "Name is empty" << "HTTP 400";
    QTest::newRow("envelope, no window") << false << "" << http404 << "" << "" << "";
    QTest::newRow("translation, 404") << true << "main" << http404 << "error" << answered << "HTTP 404";
    QTest::newRow("translation, 400 with the service's words")
        << true << "main" << http400 << "error" << "Name is empty" << "HTTP 400";
    QTest::newRow("translation, no window") << true << "" << http404 << "" << "" << "";
}

void RequestServiceTest::networkFailureTips()
{
    QFETCH(bool, translation);
    QFETCH(QString, window);
    QFETCH(QJsonObject, fault);
    QFETCH(QString, type);
    QFETCH(QString, title);
    QFETCH(QString, message);

    // The fault is scripted five times, more than the three attempts, so a retry would meet it
    // again. The single logged post shows that none was made.
    m_control->fault("/api/x", fault, 5);
    Delivery delivery;
    const auto body = RequestService::buildJson({});
    if (translation)
        RequestService::instance()->postJsonForTrans("/api/x", *body, delivery.callback(), window, 3);
    else
        RequestService::instance()->postJson("/api/x", *body, delivery.callback(), window, true, 3);
    QTRY_COMPARE_WITH_TIMEOUT(delivery.calls, 1, 10000);
    QVERIFY(!delivery.success);
    QVERIFY(delivery.data.isEmpty());
    // Transport failures are never retried.
    QCOMPARE(countReceived("/api/x"), 1);
    QCOMPARE(delivery.tipShown, !type.isEmpty());
    if (type.isEmpty()) {
        QVERIFY(tips().isEmpty());
        return;
    }
    QCOMPARE(tips().size(), 1);
    const QVariantMap tip = tips().at(0).toMap();
    QCOMPARE(tip.value("type").toString(), type);
    QCOMPARE(tip.value("title").toString(), title);
    QCOMPARE(tip.value("message").toString(), message);
    QCOMPARE(tip.value("window").toString(), window);
}

void RequestServiceTest::noAnswerSaysSo()
{
    // A port nobody listens on: refused, no HTTP status, so "could not reach".
    QTcpServer closed;
    // Listening on an ephemeral port and then closing it leaves a known port with no listener.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString url = QString("http://127.0.0.1:%1/api/x").arg(closed.serverPort());
    closed.close();
    int kind = 0;
    RequestService::Failure failure;
    // The lower-level request object is called directly with no body and a 5000 timeout, so only
    // the error path is observed. The success callback ignores its result.
    RequestService::instance()->request()->asyncPostJson(
        url, nullptr, 5000, [](const QVariantMap&, Request::ReplyPtr) {},
        [&](Request::RequestErrorType k, int code, Request::ReplyPtr reply) {
            // describeFailure turns the error code and the reply into the tip title and message
            // checked below.
            failure = RequestService::describeFailure(code, reply);
            kind = k;
        });
    QTRY_COMPARE_WITH_TIMEOUT(kind, int(Request::RequestNetworkError), 10000);
    QCOMPARE(failure.title, QString("网络异常，请检查网络"));
    // With no HTTP status to show, the message is "code:" plus Qt's network error number.
    QCOMPARE(failure.message, QString("code:%1").arg(int(QNetworkReply::ConnectionRefusedError)));
}

void RequestServiceTest::refusalsShowTheServiceWords_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");

    // Builds a service envelope with the given status, error and message.
    const auto envelope = [](int status, const QString& error, const QString& message) {
        return QJsonObject{{"status", status}, {"error", error}, {"message", message}};
    };
    // The title is the service message if present, else its error, else a fixed Chinese refusal
    // title. The window name is passed through as given.
    QTest::newRow("400 with a message") << envelope(400, "BadInput", "An entry cannot be only spaces") << "term"
                                        << "An entry cannot be only spaces";
    QTest::newRow("403 with a message") << envelope(403, "NotAdmin", "Only the administrator may add members")
                                        << "main" << "Only the administrator may add members";
    QTest::newRow("404 with only an error") << envelope(404, "No such workgroup", "") << "main" << "No such workgroup";
    QTest::newRow("403 without words") << envelope(403, "", "") << "main" << "服务器拒绝了该请求";
    QTest::newRow("401 with only a message") << envelope(401, "", "Not allowed") << "main" << "Not allowed";
    QTest::newRow("401 without words") << envelope(401, "", "") << "termSent" << "服务器拒绝了该请求";
    QTest::newRow("no window, nothing shown") << envelope(403, "NotAdmin", "m") << "" << "";
}

void RequestServiceTest::refusalsShowTheServiceWords()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, window);
    QFETCH(QString, title);

    // Signed in, so the test can check that these refusals leave the session in place.
    signIn();
    // The reply is scripted three times, so a retry would meet the same refusal.
    m_control->reply("/api/x", reply, 3);
    Delivery delivery;
    RequestService::instance()->postJson("/api/x", *RequestService::buildJson({}), delivery.callback(), window, true, 3);
    QTRY_COMPARE_WITH_TIMEOUT(delivery.calls, 1, 10000);
    QVERIFY(!delivery.success);
    // A refusal is final: sent once.
    QCOMPARE(countReceived("/api/x"), 1);
    QVERIFY(!User::instance()->isSessionEmpty());
    QCOMPARE(delivery.tipShown, !title.isEmpty());
    if (title.isEmpty()) {
        QVERIFY(tips().isEmpty());
        return;
    }
    QCOMPARE(tips().size(), 1);
    const QVariantMap tip = tips().at(0).toMap();
    QCOMPARE(tip.value("type").toString(), QString("warning"));
    QCOMPARE(tip.value("title").toString(), title);
    QCOMPARE(tip.value("window").toString(), window);
}

void RequestServiceTest::quietFailures_data()
{
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<bool>("emptyData");

    // None of these failures shows a tip or sends a report. Time-out and redirect deliver an empty
    // map. The others deliver whatever was read from the body.
    QTest::newRow("time-out") << QJsonObject{{"delay_ms", 5000}} << true;
    QTest::newRow("redirect") << QJsonObject{{"http_status", 302}, {"location", "/elsewhere"}} << true;
    QTest::newRow("no status") << QJsonObject{{"reply", QJsonObject{{"value", 1}}}} << false;
    QTest::newRow("plain text") << QJsonObject{{"content_type", "text/plain"}, {"body", "hello"}} << false;
    QTest::newRow("500 without message")
        << QJsonObject{{"reply", QJsonObject{{"status", 500}, {"message", ""}}}} << false;
}

void RequestServiceTest::quietFailures()
{
    QFETCH(QJsonObject, fault);
    QFETCH(bool, emptyData);

    m_control->fault("/api/x", fault, 3);
    Delivery delivery;
    RequestService::instance()->postJson("/api/x", *RequestService::buildJson({}), delivery.callback(), "main", true, 3);
    // The wait is longer than elsewhere because the time-out row has to run out first.
    QTRY_COMPARE_WITH_TIMEOUT(delivery.calls, 1, 15000);
    QVERIFY(!delivery.success);
    QCOMPARE(delivery.data.isEmpty(), emptyData);
    QVERIFY(tips().isEmpty());
    QVERIFY(!delivery.tipShown);
    waitForErrorReports(0);
}

void RequestServiceTest::translationReplies_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("success");
    QTest::addColumn<int>("posts");
    QTest::addColumn<bool>("signedOut");

    // Translation replies are judged by header.ret_code. Only "succ" counts as success, yet every
    // reply is delivered whole.
    const QJsonObject succ{{"header", QJsonObject{{"ret_code", "succ"}, {"request_id", "r"}}}, {"data", "x"}};
    const QJsonObject out{{"header", QJsonObject{{"ret_code", "Session-Out"}}}, {"message", "m"}};
    QTest::newRow("succ keeps the whole reply") << succ << true << true << 1 << false;
    QTest::newRow("no header") << QJsonObject{{"status", 200}} << true << false << 1 << false;
    // Session-Out while signed in signs the user out and leaves one tip on main.
    QTest::newRow("session out while signed in") << out << true << false << 1 << true;
    QTest::newRow("session out while signed out") << out << false << false << 1 << false;
}

void RequestServiceTest::translationReplies()
{
    QFETCH(QJsonObject, reply);
    QFETCH(bool, signedIn);
    QFETCH(bool, success);
    QFETCH(int, posts);
    QFETCH(bool, signedOut);

    if (signedIn)
        signIn();
    QSignalSpy logined(State::instance(), &State::userLoginedChange);
    m_control->reply("/api/imt", reply, 3);
    Delivery delivery;
    RequestService::instance()->postJsonForTrans("/api/imt", QJsonObject{{"text", "hi"}}, delivery.callback(), "main", 3);
    QTRY_COMPARE_WITH_TIMEOUT(delivery.calls, 1, 10000);
    QCOMPARE(delivery.success, success);
    // Whatever the server answered reaches the caller whole.
    QCOMPARE(json(delivery.data), json(reply.toVariantMap()));
    // None of these replies is retried.
    QCOMPARE(countReceived("/api/imt"), posts);
    QCOMPARE(logined.count(), signedOut ? 1 : 0);
    QCOMPARE(tips().size(), signedOut ? 1 : 0);
    QCOMPARE(delivery.tipShown, signedOut);
    if (signedOut)
        QCOMPARE(tips().at(0).toMap().value("window").toString(), QString("main"));
}

void RequestServiceTest::translationRetriesThenTips()
{
    // Three replies with ret_code E42 and no message. All three attempts are used, then one lite
    // error tip with a fixed Chinese server title appears.
    m_control->retCode("/api/imt", "E42", "", 3);
    Delivery delivery;
    RequestService::instance()->postJsonForTrans("/api/imt", QJsonObject{{"text", "hi"}}, delivery.callback(), "main", 3);
    QTRY_COMPARE_WITH_TIMEOUT(delivery.calls, 1, 10000);
    QVERIFY(!delivery.success);
    QCOMPARE(countReceived("/api/imt"), 3);
    QCOMPARE(tips().size(), 1);
    QVERIFY(delivery.tipShown);
    const QVariantMap tip = tips().at(0).toMap();
    QCOMPARE(tip.value("type").toString(), QString("error"));
    QCOMPARE(tip.value("lite").toBool(), true);
    QCOMPARE(tip.value("title").toString(), QString("服务器异常，请稍后重试"));
    // No server message, no report.
    waitForErrorReports(0);
}

void RequestServiceTest::busyMessageFollowsLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");

    // Under zh and zh-Hant the busy message is replaced by a Chinese title, and under en it is
    // kept. Other text, and the busy text in lower case, stay as sent.
    const QString busy = "Server is busy now, try later";
    QTest::newRow("zh") << "zh" << busy << "服务器现在有点忙，请稍后重试哟";
    QTest::newRow("zh-Hant") << "zh-Hant" << busy << "服务器现在有点忙，请稍后重试哟";
    QTest::newRow("en") << "en" << busy << busy;
    QTest::newRow("other text under zh") << "zh" << "Quota used up" << "Quota used up";
    QTest::newRow("prefix is case-sensitive") << "zh" << "server is busy now" << "server is busy now";
}

void RequestServiceTest::busyMessageFollowsLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, message);
    QFETCH(QString, title);

    State::instance()->setLanguage(language);
    // One attempt and one scripted reply keep a single tip and a single report.
    m_control->retCode("/api/imt", "Busy", message, 1);
    Delivery delivery;
    RequestService::instance()->postJsonForTrans("/api/imt", QJsonObject(), delivery.callback(), "term", 1);
    QTRY_COMPARE_WITH_TIMEOUT(delivery.calls, 1, 10000);
    QCOMPARE(tips().size(), 1);
    QCOMPARE(tips().at(0).toMap().value("title").toString(), title);
    QCOMPARE(tips().at(0).toMap().value("window").toString(), QString("term"));
    waitForErrorReports(1);
    const QJsonObject record = m_control->telemetry().at(0).toObject().value("records").toArray().at(0).toObject();
    // The report carries the title that was shown, not the raw message, after "Busy:".
    QCOMPARE(record.value("msg").toString(), "Busy:" + title);
}

// Runs with a non-GUI application, whose event loop carries the network replies that the QTRY
// waits depend on.
QTEST_GUILESS_MAIN(RequestServiceTest)
#include "tst_requestservice.moc"
