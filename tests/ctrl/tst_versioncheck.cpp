/*
 * Checks GlobalService's version check and remote configuration fetch against the reference
 * service, along with what GlobalCtrl, run through Dispatch, writes into State's update info,
 * theme and update-window flag. init resets the service to offer no newer version and to serve a
 * configuration that is not grey. It also removes the stored postponement and resets State's
 * update fields, so every case starts from no update. offer() sets the service's version answer,
 * and check() runs one check and counts how often the update window was turned on.
 */
#include "ClientFence.h"
#include "ServiceTestEnv.h"
#include "ctrl/Dispatch.h"
#include "ctrl/GlobalCtrl.h"
#include "service/GlobalService.h"
#include "service/RequestService.h"
#include "state/State.h"
#include "storage/SimpleStorage.h"
#include "util/TimeUtil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

// The version check and the remote configuration against the reference service: the
// service's answers, what the global controller makes of them and when the update
// window opens.
class VersionCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void serviceAnswers_data();
    void serviceAnswers();
    void requestCarriesClientFields();
    void checkOutcomes_data();
    void checkOutcomes();
    void postponedVersionWaitsADay();
    void downloadAddressMustBeWeb_data();
    void downloadAddressMustBeWeb();
    void configuration_data();
    void configuration();
    void configAddressMustBeWeb();

private:
    // badCode asks the service for an answer whose check code the client rejects: the cases expect
    // "$ok" false and state -1 for it.
    void offer(const QString& version, const QString& url = "https://example.test/get",
               bool badCode = false);
    // Runs one check through Dispatch; how often the update window was (re)opened.
    int check(bool manual);

    ServiceTestEnv m_env;
};

void VersionCheckTest::initTestCase()
{
    QVERIFY(m_env.start());
}

void VersionCheckTest::init()
{
    m_env.control()->reset();
    // An empty version means the service offers nothing newer.
    offer(QString());
    m_env.control()->post("/test/config", {{"text", "{\"blackwhite\": false}"}, {"content_type", "text/plain"}});
    // Both postponement keys are removed, so a version blocked in one case cannot hold back the
    // next.
    SimpleStorage::instance()->remove("versionBlock");
    SimpleStorage::instance()->remove("versionBlockTime");
    State* state = State::instance();
    state->m_appThemeStyle = "light";
    state->setShowUpdateWindow(false);
    // State 0 before every check. After a check, the cases expect 1 for current, 2 for newer, or
    // -1 for failure.
    state->m_updateInfo.insert("state", 0);
    state->m_updateInfo.insert("url", QString());
}

void VersionCheckTest::offer(const QString& version, const QString& url, bool badCode)
{
    // The description is "Notes of " plus the version, which checkOutcomes compares against.
    m_env.control()->post("/test/version", {{"version", version}, {"url", url}, {"desc", "Notes of " + version},
                                            {"bad_check_code", badCode}});
}

int VersionCheckTest::check(bool manual)
{
    State* state = State::instance();
    int shows = 0;
    // Counts only the changes that turn the window on. The connection is dropped before returning,
    // so the lambda never outlives the local counter.
    const auto counting = connect(state, &State::showUpdateWindowChange, this, [&shows, state]() {
        if (state->showUpdateWindow())
            ++shows;
    });
    QSignalSpy info(state, &State::updateInfoChange);
    Dispatch::instance()->run(Dispatch::Ctrl_Global, "checkVersion", {manual});
    // One change for "checking", one for the outcome.
    const bool answered = QTest::qWaitFor([&]() { return info.count() >= 2; }, 10000);
    disconnect(counting);
    // -1 on timeout lets callers tell "no answer within 10 s" apart from "window not opened".
    return answered ? shows : -1;
}

void VersionCheckTest::serviceAnswers_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("badCode");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("latest");
    QTest::newRow("newer version, code in lower case") << "9.9.9" << false << true << false;
    QTest::newRow("newer version, code over other fields") << "9.9.9" << true << false << false;
    QTest::newRow("nothing newer") << "" << false << true << true;
    // An older version counts as nothing newer.
    QTest::newRow("only an older version") << "0.0.1" << false << true << true;
}

void VersionCheckTest::serviceAnswers()
{
    QFETCH(QString, offered);
    QFETCH(bool, badCode);
    QFETCH(bool, ok);
    QFETCH(bool, latest);
    offer(offered, "https://example.test/get", badCode);
    const QVariantMap answer = ServiceTestEnv::await([](RequestCallback cb) { GlobalService::checkVersion(cb); });
    // "$timeout" in the answer means no reply arrived.
    QVERIFY(!answer.contains("$timeout"));
    QCOMPARE(answer.value("$ok").toBool(), ok);
    QCOMPARE(answer.value("isLastest").toBool(), latest);
    // The version is only meaningful, and only compared, when a newer one was offered.
    if (!latest)
        QCOMPARE(answer.value("version").toString(), offered);
}

void VersionCheckTest::requestCarriesClientFields()
{
    offer("9.9.9");
    ServiceTestEnv::await([](RequestCallback cb) { GlobalService::checkVersion(cb); });
    const QJsonArray received = m_env.control()->received("/api/resourcemanageserver/checkVersion");
    QCOMPARE(received.size(), 1);
    // The service records each request body as JSON text, which is parsed here.
    const QJsonObject body =
        QJsonDocument::fromJson(received.first().toObject().value("body").toString().toUtf8()).object();
    const QJsonObject value = body.value("value").toObject();
    QCOMPARE(value.value("name").toString(), QString("Glossamer"));
    QCOMPARE(value.value("system_type").toString(), State::instance()->updateInfo().value("type").toString());
    QCOMPARE(value.value("old_version").toString(), State::instance()->version());
    // The request time is in seconds and must be within 5 of now.
    QVERIFY(qAbs(value.value("request_time").toDouble() - TimeUtil::currentSecs()) < 5);
    QVERIFY(!body.contains("header"));
}

void VersionCheckTest::checkOutcomes_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("badCode");
    QTest::addColumn<int>("fail500");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<bool>("opens");
    // Only a newer version (state 2) or a manual check opens the window. An automatic check that
    // is current, fails the code check, or meets a failing server stays closed.
    QTest::newRow("automatic, newer") << "9.9.9" << false << 0 << false << 2 << "Notes of 9.9.9" << true;
    QTest::newRow("manual, newer") << "9.9.9" << false << 0 << true << 2 << "Notes of 9.9.9" << true;
    QTest::newRow("automatic, current") << "" << false << 0 << false << 1 << "" << false;
    QTest::newRow("manual, current") << "" << false << 0 << true << 1 << "" << true;
    QTest::newRow("automatic, bad code") << "9.9.9" << true << 0 << false << -1 << "版本信息校验失败" << false;
    QTest::newRow("manual, bad code") << "9.9.9" << true << 0 << true << -1 << "版本信息校验失败" << true;
    QTest::newRow("automatic, server failing") << "9.9.9" << false << 3 << false << -1 << "检查异常" << false;
    QTest::newRow("manual, server failing") << "9.9.9" << false << 3 << true << -1 << "检查异常" << true;
}

void VersionCheckTest::checkOutcomes()
{
    QFETCH(QString, offered);
    QFETCH(bool, badCode);
    QFETCH(int, fail500);
    QFETCH(bool, manual);
    QFETCH(int, state);
    QFETCH(QString, desc);
    QFETCH(bool, opens);
    offer(offered, "https://example.test/get", badCode);
    // Three 500s in a row: the check must end in failure instead of hanging.
    if (fail500 > 0)
        m_env.control()->envelopeStatus("/api/resourcemanageserver/checkVersion", 500, "Busy", "", fail500);

    const int shows = check(manual);
    QVERIFY(shows >= 0);
    const QVariantMap info = State::instance()->updateInfo();
    QCOMPARE(info.value("state").toInt(), state);
    if (!desc.isEmpty())
        QCOMPARE(info.value("desc").toString(), desc);
    QCOMPARE(shows, opens ? 1 : 0);
    if (state == 2) {
        QCOMPARE(info.value("version").toString(), offered);
        QCOMPARE(info.value("url").toString(), QString("https://example.test/get"));
        // force is set only for automatic checks.
        QCOMPARE(info.value("force").toBool(), !manual);
    }
}

void VersionCheckTest::postponedVersionWaitsADay()
{
    offer("9.9.9");
    QCOMPARE(check(false), 1);
    // After postponing 9.9.9, the automatic check no longer opens the window.
    Dispatch::instance()->run(Dispatch::Ctrl_Global, "blockCheckVersion", {"9.9.9"});
    QCOMPARE(check(false), 0);
    // The user can still ask.
    QCOMPARE(check(true), 1);

    // A day and a second later the automatic check shows it again.
    SimpleStorage::instance()->setValue("versionBlockTime", TimeUtil::currentSecs() - 86401);
    QCOMPARE(check(false), 1);

    // A newer version than the postponed one shows at once.
    Dispatch::instance()->run(Dispatch::Ctrl_Global, "blockCheckVersion", {"9.9.9"});
    // 10.0.0 is newer than the postponed 9.9.9, so the postponement does not apply to it.
    offer("10.0.0");
    QCOMPARE(check(false), 1);
}

void VersionCheckTest::downloadAddressMustBeWeb_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("kept");
    // Only http and https addresses with a host are kept. For the others the URL is emptied,
    // although state is still 2.
    QTest::newRow("https") << "https://example.test/v.dmg" << "https://example.test/v.dmg";
    QTest::newRow("http") << "http://example.test/v.dmg" << "http://example.test/v.dmg";
    QTest::newRow("file") << "file:///usr/bin/evil" << "";
    QTest::newRow("javascript") << "javascript:alert(1)" << "";
    QTest::newRow("no host") << "https:///path" << "";
}

void VersionCheckTest::downloadAddressMustBeWeb()
{
    QFETCH(QString, url);
    QFETCH(QString, kept);
    offer("9.9.9", url);
    QCOMPARE(check(true), 1);
    QCOMPARE(State::instance()->updateInfo().value("state").toInt(), 2);
    QCOMPARE(State::instance()->updateInfo().value("url").toString(), kept);
}

void VersionCheckTest::configuration_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QString>("theme");
    // Only text/plain carrying valid JSON with blackwhite true turns the theme to blackwhite. The
    // same text served as application/json leaves it light.
    QTest::newRow("grey") << "{\"blackwhite\": true}" << "text/plain" << "blackwhite";
    QTest::newRow("not grey") << "{\"blackwhite\": false}" << "text/plain" << "light";
    QTest::newRow("empty") << "" << "text/plain" << "light";
    QTest::newRow("invalid") << "{\"blackwhite\": tru" << "text/plain" << "light";
    QTest::newRow("served as JSON") << "{\"blackwhite\": true}" << "application/json" << "light";
}

void VersionCheckTest::configuration()
{
    QFETCH(QString, text);
    QFETCH(QString, contentType);
    QFETCH(QString, theme);
    m_env.control()->post("/test/config", {{"text", text}, {"content_type", contentType}});
    const QVariantMap answer =
        ServiceTestEnv::await([](RequestCallback cb) { GlobalService::findConfig("desktop", cb); });
    QVERIFY(answer.value("$ok").toBool());
    // The text is echoed back only when it is served as text/plain.
    if (contentType == "text/plain")
        QCOMPARE(answer.value("text").toString(), text);

    // checkConfig works asynchronously, so the theme is polled for up to 10 s, or fenced.
    GlobalCtrl::instance()->checkConfig();
    if (theme == "blackwhite") {
        QTRY_COMPARE_WITH_TIMEOUT(State::instance()->appThemeStyle(), theme, 10000);
    } else {
        // The configuration GET follows the envelope's answer: one request of ours after
        // the envelope, one after the GET.
        QVERIFY(ClientFence::pass());
        QVERIFY(ClientFence::pass());
        QCOMPARE(State::instance()->appThemeStyle(), theme);
    }
}

void VersionCheckTest::configAddressMustBeWeb()
{
    const QString path = "/api/resourcemanageserver/findConfig";
    for (const QString& address : {QString("file:///etc/passwd"), QString("javascript:alert(1)")}) {
        // Forces findConfig's envelope to name a non-web address. The answer must be not ok, with
        // no "text", and must not time out.
        m_env.control()->reply(path, {{"status", 200}, {"value", address}, {"error", ""}, {"message", ""}});
        const QVariantMap answer =
            ServiceTestEnv::await([](RequestCallback cb) { GlobalService::findConfig("desktop", cb); });
        QVERIFY(!answer.contains("$timeout"));
        QCOMPARE(answer.value("$ok").toBool(), false);
        QVERIFY(!answer.contains("text"));
    }
}

// Generates main() for this test class. The moc include is needed for the Q_OBJECT class declared
// in this file.
QTEST_MAIN(VersionCheckTest)
#include "tst_versioncheck.moc"
