#include <QtTest>
#include <QSystemTrayIcon>

#include "AppDriver.h"
#include "AppProcess.h"
#include "RefService.h"
#include "RefServiceControl.h"

// Closing the main window of the real executable on a desktop without a tray: the
// prompt asks, keeping it running leaves a window the user can get back, quitting
// ends the process, and a remembered "quit" holds from the start, before sign-in.
// Clicks go through "xdotool", so this test has the display alone.
class QuitPromptTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void noTrayPromptMinimizesOrQuits();

private:
    bool promptShown() { return m_driver->waitItem("mainWindow", {"quitPopOk"}, 10000).found; }
    QString startApp();
    bool signIn();

    RefService m_service;
    QScopedPointer<RefServiceControl> m_control;
    QTemporaryDir m_scratch;
    QString m_user;
    QString m_password = "Quit-prompt-7";
    AppProcess m_app;
    QScopedPointer<AppDriver> m_driver;
};

void QuitPromptTest::initTestCase()
{
    if (QSystemTrayIcon::isSystemTrayAvailable())
        QSKIP("this desktop has a system tray; the case here is the desktop without one");
    QVERIFY2(m_service.start(), "the reference service did not start");
    m_control.reset(new RefServiceControl(m_service.baseUrl()));
    m_user = "quit" + QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000);
    QVERIFY(!m_control->addUser(m_user, m_user + "@example.invalid", m_password).isEmpty());
    const QString mapPath = m_scratch.filePath("items.json");
    m_service.pointClientHere();
    qputenv("GLOSSAMER_TEST_ITEM_MAP", mapPath.toUtf8());
    m_driver.reset(new AppDriver(m_app, mapPath));
}

void QuitPromptTest::cleanupTestCase()
{
    m_app.stop();
}

QString QuitPromptTest::startApp()
{
    QFile::remove(m_scratch.filePath("items.json"));
    m_app.start();
    const QString window = m_app.waitForWindow("^Glossamer$");
    m_driver->setMainWindow(window);
    return window;
}

bool QuitPromptTest::signIn()
{
    return m_driver->signIn(m_user, m_password) && m_driver->waitItem("mainWindow", {"sidebar"}, 15000).found;
}

void QuitPromptTest::noTrayPromptMinimizesOrQuits()
{
    QString window = startApp();
    QVERIFY2(!window.isEmpty(), "no main window");
    QVERIFY(m_driver->waitItem("mainWindow", {"signWindow", "loginButton"}).found);

    // Nothing remembered: the close button asks, and the first choice does not
    // promise a tray.
    QVERIFY(AppProcess::closeWindow(window));
    QVERIFY2(promptShown(), "no quit prompt");
    const AppDriver::Item keep = m_driver->item("mainWindow", {"quitPopKeep"});
    QVERIFY(keep.found);
    QVERIFY(AppProcess::isWindowShown(window));

    // Keep running: the window is minimized, never withdrawn (with no window manager
    // here nothing iconifies it, so it stays mapped), and the process goes on. The
    // prompt is gone from the map only after the close reaction has run.
    QVERIFY(m_driver->click({"quitPopOk"}));
    QVERIFY(m_driver->waitFor([this] { return !m_driver->item("mainWindow", {"quitPopOk"}).found; }));
    QVERIFY(AppProcess::isWindowShown(window));
    QCOMPARE(m_app.process().state(), QProcess::Running);
    // Starting the program again brings it to the front.
    QCOMPARE(m_app.runSecond({}), 0);
    QVERIFY(AppProcess::isWindowShown(window));

    // Signed in, quit and remember it.
    QVERIFY2(signIn(), "sign-in failed");
    QVERIFY(AppProcess::closeWindow(window));
    QVERIFY2(promptShown(), "no quit prompt after sign-in");
    QVERIFY(m_driver->click({"quitPopQuit"}));
    QVERIFY(m_driver->click({"quitPopRemember"}));
    QVERIFY(m_driver->click({"quitPopOk"}));
    QVERIFY2(m_app.process().waitForFinished(15000), "the process did not end");
    QCOMPARE(m_app.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_app.process().exitCode(), 0);

    // The next run restores the choice at start: the close button of the sign-in page
    // quits at once, without asking again.
    window = startApp();
    QVERIFY2(!window.isEmpty(), "no main window on the second run");
    QVERIFY(m_driver->waitItem("mainWindow", {"signWindow", "loginButton"}).found);
    QVERIFY(AppProcess::closeWindow(window));
    QVERIFY2(m_app.process().waitForFinished(15000), "a remembered quit did not end the process at sign-in");
    QCOMPARE(m_app.process().exitCode(), 0);

    // And after a sign-in, which restores it again.
    window = startApp();
    QVERIFY2(!window.isEmpty(), "no main window on the third run");
    QVERIFY2(signIn(), "sign-in failed on the third run");
    QVERIFY(AppProcess::closeWindow(window));
    QVERIFY2(m_app.process().waitForFinished(15000), "a remembered quit did not end the process");
    QCOMPARE(m_app.process().exitCode(), 0);
}

QTEST_MAIN(QuitPromptTest)
#include "tst_quitprompt.moc"
