/*
 * Runs OrbekService against a local reference service and checks what arrives at its monitoring
 * paths. Page views go out at once as GET requests, and crash reports go out at once too. Errors,
 * info and events wait for a quiet period and then go out as batches with form-encoded bodies.
 * RefServiceControl reads back both the raw requests and the records the service parsed from them.
 * init clears these and the user before each test.
 */
#include "FakeSecretStore.h"
#include "RefService.h"
#include "RefServiceControl.h"
#include "TestSandbox.h"
#include "platform/fake/FakePlatform.h"
#include "platform/Platform.h"
#include "state/State.h"
#include "state/User.h"
#include "util/AppConfig.h"
#include "util/JsonUtil.h"
#include "util/OrbekService.h"
#include "util/TimeUtil.h"

#include <QSysInfo>
#include <QtTest>

#include <memory>

// Telemetry as the monitoring endpoint of the reference service receives it.
class OrbekServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void pageViewCarriesStandardItems_data();
    void pageViewCarriesStandardItems();
    void errorsGoOutAsOneBatch();
    void crashReportGoesOutAtOnce();
    void infoAndEventsWaitForQuiet();

private:
    QJsonArray uploadsTo(const QString& path, int expected);
    int recordsUploaded();

    std::unique_ptr<TestSandbox> m_sandbox;
    RefService m_service;
    std::unique_ptr<RefServiceControl> m_control;
};

void OrbekServiceTest::initTestCase()
{
    // Test mode moves QStandardPaths locations to test folders. The fake platform and the fake
    // secret store are installed once for the whole run.
    QStandardPaths::setTestModeEnabled(true);
    m_sandbox = std::make_unique<TestSandbox>();
    QVERIFY(m_sandbox->isValid());
    Platform::install(new FakePlatform());
    QVERIFY(m_service.start());
    // The monitoring base URL is pointed at the reference service before any test reports
    // anything.
    qputenv("GLOSSAMER_MONITOR_BASE", m_service.baseUrl().toUtf8());
    m_control = std::make_unique<RefServiceControl>(m_service.baseUrl());
    User::instance()->setSecretStore(QSharedPointer<FakeSecretStore>::create());
}

void OrbekServiceTest::cleanupTestCase()
{
    Platform::install(nullptr);
}

void OrbekServiceTest::init()
{
    // Each test starts with no recorded requests and a signed-out user, so every count and query
    // item belongs to that test alone.
    m_control->reset();
    User::instance()->clear();
}

// Polls for up to 30 s, rebuilding the list from scratch on each pass, until at least the expected
// number of requests has reached path. On timeout it returns whatever arrived, and callers check
// the size.
QJsonArray OrbekServiceTest::uploadsTo(const QString& path, int expected)
{
    QJsonArray found;
    const bool done = QTest::qWaitFor(
        [&]() {
            found = QJsonArray();
            for (const QJsonValue& request : m_control->received(path))
                found.append(request);
            return found.size() >= expected;
        },
        30000);
    Q_UNUSED(done)
    return found;
}

// Sums the records over every upload the service parsed, whatever its path.
int OrbekServiceTest::recordsUploaded()
{
    int records = 0;
    for (const QJsonValue& upload : m_control->telemetry())
        records += upload.toObject().value("records").toArray().size();
    return records;
}

void OrbekServiceTest::pageViewCarriesStandardItems_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("signed in") << true;
    QTest::newRow("signed out") << false;
}

void OrbekServiceTest::pageViewCarriesStandardItems()
{
    QFETCH(bool, signedIn);
    // The session and user id hold characters that need escaping in a query, so matching decoded
    // values shows that the encoding round-trips.
    const QString session = "sess+/=&%token";
    if (signedIn) {
        User::instance()->userId = "u 1&2";
        User::instance()->session = session;
        User::instance()->logined = true;
    }
    OrbekService::instance()->reportPv("Glossamer_Home");
    const QJsonArray requests = uploadsTo("/collect/pv", 1);
    QCOMPARE(requests.size(), 1);
    const QJsonObject request = requests.at(0).toObject();
    QCOMPARE(request.value("method").toString(), QString("GET"));
    const QVariantMap query = request.value("query").toObject().toVariantMap();
    // The whole query is compared, so an extra item fails the test. Signed out, sessionId and uin
    // are empty; signed in, the session is sent only as its SHA-256 hex.
    const QVariantMap expected{{"from", "Glossamer_Home"},
                               {"id", AppConfig::telemetryProjectId()},
                               {"sessionId", signedIn ? JsonUtil::sha256Hex(session) : QString()},
                               {"uin", signedIn ? "u 1&2" : ""},
                               {"version", State::instance()->version()}};
    QCOMPARE(query, expected);
    // The service must have marked this upload as accepted.
    QVERIFY(m_control->telemetry().at(0).toObject().value("accepted").toBool());
}

void OrbekServiceTest::errorsGoOutAsOneBatch()
{
    User::instance()->userId = "u9";
    User::instance()->session = "the-session";
    User::instance()->logined = true;
    // Taken before the errors so that each record's timestamp can be checked to be no earlier.
    const quint32 before = TimeUtil::currentSecs();
    // The errors must come closer together than the quiet period (300 ms): a machine
    // that stalls between two of them splits the batch, and the three are sent again.
    constexpr int quietMs = 300;
    QJsonArray requests;
    for (int attempt = 1;; ++attempt) {
        QElapsedTimer sinceLast;
        qint64 longestGap = 0;
        sinceLast.start();
        OrbekService::instance()->error("post[r1]:/api/x", "e:m");
        QTest::qWait(100);
        longestGap = qMax(longestGap, sinceLast.restart());
        OrbekService::instance()->error("ctx|2", "100% sure & more");
        QTest::qWait(100);
        longestGap = qMax(longestGap, sinceLast.restart());
        OrbekService::instance()->error("中文", "");
        // The threshold allows a coarse timer to fire 5% early: 300 * 95 / 100 = 285 ms. A longest
        // gap of 285 ms or more retries the attempt.
        if (longestGap < quietMs * 95 / 100) {
            requests = uploadsTo("/collect", 1);
            break;
        }
        qInfo("attempt %d: %lld ms between two errors, past the quiet period", attempt, longestGap);
        // Every record of this attempt has gone out before the next begins.
        QVERIFY(QTest::qWaitFor([this] { return recordsUploaded() >= 3; }, 30000));
        m_control->reset();
        if (attempt == 5)
            QSKIP("the machine stalled past the quiet period in every attempt");
    }
    // No second batch: a marker error reported now goes out in a batch of its own,
    // after anything the three could still have sent.
    OrbekService::instance()->error("marker", "marker");
    // Two uploads at /collect and four records in all mean the three errors left as one batch and
    // the marker left as a second.
    QCOMPARE(uploadsTo("/collect", 2).size(), 2);
    QCOMPARE(recordsUploaded(), 4);
    QVERIFY(m_control->received("/collect").at(1).toObject().value("body").toString().startsWith("msg[0]=marker&"));

    const QJsonObject request = requests.at(0).toObject();
    QCOMPARE(request.value("content_type").toString(), QString("application/x-www-form-urlencoded"));
    const QString body = request.value("body").toString();
    // Each error gives msg, ext1 as context|seconds and level 4, indexed from 0, followed by
    // count. Values are percent-encoded, for example ":" as %3A and a space as %20.
    const QRegularExpression shape(
        R"(^msg\[0\]=e%3Am&ext1\[0\]=post%5Br1%5D%3A%2Fapi%2Fx%7C(\d+)&level\[0\]=4&)"
        R"(msg\[1\]=100%25%20sure%20%26%20more&ext1\[1\]=ctx%7C2%7C\d+&level\[1\]=4&)"
        R"(msg\[2\]=&ext1\[2\]=%E4%B8%AD%E6%96%87%7C\d+&level\[2\]=4&count=3$)");
    const auto match = shape.match(body);
    QVERIFY2(match.hasMatch(), qPrintable(body));
    // The first record's seconds must not be earlier than the time taken at the start.
    QVERIFY(match.captured(1).toUInt() >= before);

    const QVariantMap query = request.value("query").toObject().toVariantMap();
    QCOMPARE(query.value("uin").toString(), QString("u9"));
    QCOMPARE(query.value("sessionId").toString(), JsonUtil::sha256Hex("the-session"));
    QCOMPARE(query.value("id").toString(), AppConfig::telemetryProjectId());
    QCOMPARE(query.value("version").toString(), State::instance()->version());
    // ext3 joins the product name, the CPU architecture and the user's client key with "|".
    QCOMPARE(query.value("ext3").toString(), QSysInfo::prettyProductName() + "|" + QSysInfo::buildCpuArchitecture()
                                                 + "|" + User::instance()->clientKey);
    // The session itself never leaves the program.
    for (const QJsonValue& any : m_control->received())
        QVERIFY(!QJsonDocument(any.toObject()).toJson().contains("the-session"));

    // The service's parsed records hold the decoded message text.
    const QJsonArray records = m_control->telemetry().at(0).toObject().value("records").toArray();
    QCOMPARE(records.size(), 3);
    QCOMPARE(records.at(1).toObject().value("msg").toString(), QString("100% sure & more"));
}

void OrbekServiceTest::crashReportGoesOutAtOnce()
{
    OrbekService::instance()->reportCrash("", "ZHVtcA==");
    const QJsonArray requests = uploadsTo("/collect", 1);
    QCOMPARE(requests.size(), 1);
    const QString body = requests.at(0).toObject().value("body").toString();
    // An empty first argument leaves the middle of ext1 empty, giving Crash||seconds. The
    // payload's = signs are encoded as %3D, and the level is 32.
    QVERIFY2(QRegularExpression(R"(^msg\[0\]=ZHVtcA%3D%3D&ext1\[0\]=Crash%7C%7C\d+&level\[0\]=32&count=1$)")
                 .match(body)
                 .hasMatch(),
             qPrintable(body));
}

void OrbekServiceTest::infoAndEventsWaitForQuiet()
{
    OrbekService::instance()->info("n1", "t1");
    OrbekService::instance()->reportEvent("open", "a&b");
    OrbekService::instance()->reportEvent("close", "中");
    // Encoded once and decoded once, a "%" and an escape-like text stay as they are.
    OrbekService::instance()->reportEvent("done", "100% %41");
    OrbekService::instance()->info("n2", "t2");
    // Nothing before the quiet period: a page view, which goes out at once, is sent
    // after them and arrives before either batch.
    OrbekService::instance()->reportPv("marker");
    // Waiting for the page view gives the batches time to go out first if they were not held back.
    QCOMPARE(uploadsTo("/collect/pv", 1).size(), 1);
    QCOMPARE(m_control->received("/collect").size(), 0);
    QCOMPARE(m_control->received("/collect/events").size(), 0);

    QCOMPARE(uploadsTo("/collect", 1).size(), 1);
    QCOMPARE(uploadsTo("/collect/events", 1).size(), 1);
    // The first request of all is the page view, though it was reported last.
    QCOMPARE(m_control->received().at(0).toObject().value("path").toString(), QString("/collect/pv"));
    QJsonArray events;
    QJsonArray records;
    for (const QJsonValue& upload : m_control->telemetry()) {
        const QJsonObject object = upload.toObject();
        if (object.value("path").toString() == "/collect/events")
            events = object.value("records").toArray();
        else if (object.value("path").toString() == "/collect")
            records = object.value("records").toArray();
    }
    // Events keep their order and their exact text, including the & and the percent signs.
    QCOMPARE(events, (QJsonArray{QJsonObject{{"name", "open"}, {"ext1", "a&b"}},
                                 QJsonObject{{"name", "close"}, {"ext1", "中"}},
                                 QJsonObject{{"name", "done"}, {"ext1", "100% %41"}}}));
    QCOMPARE(records.size(), 2);
    // Info records carry level 2, where errors carry level 4.
    QCOMPARE(records.at(0).toObject().value("level").toInt(), 2);
    QCOMPARE(records.at(1).toObject().value("msg").toString(), QString("t2"));
}

QTEST_GUILESS_MAIN(OrbekServiceTest)
#include "tst_orbekservice.moc"
