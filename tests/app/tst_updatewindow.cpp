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
    ServiceTestEnv m_env;
};

void UpdateWindowTest::initTestCase()
{
    QVERIFY(m_env.start());
}

void UpdateWindowTest::init()
{
    m_env.control()->reset();
}

void UpdateWindowTest::newerVersionOpensUpdateWindowAtStart()
{
    m_env.control()->post("/test/version", {{"version", "9.9.9"}, {"url", "https://example.test/get"},
                                            {"desc", "Faster"}});
    AppProcess app;
    app.start();
    const QString window = app.waitForWindow("^(更新|Update)$");
    QVERIFY(!window.isEmpty());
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
    QVERIFY(QTest::qWaitFor([this]() {
        return !m_env.control()->received("/api/resourcemanageserver/checkVersion").isEmpty();
    }, 10000));
    QTest::qWait(1000);
    QVERIFY(app.waitForWindow("^(更新|Update)$", 500).isEmpty());
    app.stop();
}

QTEST_MAIN(UpdateWindowTest)
#include "tst_updatewindow.moc"
