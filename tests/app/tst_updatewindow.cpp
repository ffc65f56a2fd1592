#include "AppProcess.h"
#include "ServiceTestEnv.h"

#include <QtTest>

// The real executable checks for a newer version at start and opens the update window
// at its size; a version answer that fails its check code opens nothing.
class UpdateWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void newerVersionOpensUpdateWindowAtStart();
    void badCheckCodeOpensNothing();

private:
    bool versionAsked();

    ServiceTestEnv m_env;
    // How long the window took to show once its answer was on its way, on this
    // machine now; -1 until seen.
    qint64 m_windowLatencyMs = -1;
};

void UpdateWindowTest::initTestCase()
{
    QVERIFY(m_env.start());
}

void UpdateWindowTest::init()
{
    m_env.control()->reset();
}

bool UpdateWindowTest::versionAsked()
{
    return QTest::qWaitFor(
        [this]() { return !m_env.control()->received("/api/resourcemanageserver/checkVersion").isEmpty(); }, 10000);
}

void UpdateWindowTest::newerVersionOpensUpdateWindowAtStart()
{
    m_env.control()->post("/test/version", {{"version", "9.9.9"}, {"url", "https://example.test/get"},
                                            {"desc", "Faster"}});
    AppProcess app;
    app.start();
    QVERIFY(versionAsked());
    QElapsedTimer latency;
    latency.start();
    const QString window = app.waitForWindow("^(更新|Update)$");
    QVERIFY(!window.isEmpty());
    m_windowLatencyMs = latency.elapsed();
    // 0.24 of a 1600-pixel work area is below the lower width: 512 by 288 at scale 1.
    const QRect geometry = AppProcess::windowGeometry(window);
    QCOMPARE(geometry.size(), QSize(512, 288));
    app.stop();
}

void UpdateWindowTest::badCheckCodeOpensNothing()
{
    m_env.control()->post("/test/version", {{"version", "9.9.9"}, {"url", "https://example.test/get"},
                                            {"bad_check_code", true}});
    AppProcess app;
    app.start();
    QVERIFY(!app.waitForWindow("^Glossamer$").isEmpty());
    QVERIFY(versionAsked());
    // Nothing outside the process shows that the answer has been handled: this waits
    // at least a second, and twice as long as a good answer took to show its window.
    QTest::qWait(int(qMax<qint64>(1000, 2 * m_windowLatencyMs)));
    QVERIFY(app.waitForWindow("^(更新|Update)$", 500).isEmpty());
    app.stop();
}

QTEST_MAIN(UpdateWindowTest)
#include "tst_updatewindow.moc"
