#include <QtTest>
#include <QWindow>

#include "AppDriver.h"
#include "AppProcess.h"
#include "RefService.h"
#include "RefServiceControl.h"

// The keyboard focus of the real main window when the user goes to another window and
// comes back: it stays where it was, and never moves into the text page under the quit
// prompt, where typed text would be translated behind the prompt. Keys and window
// switches go through "xdotool", so this test has the display alone.
class WindowFocusTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void focusComesBackWhereItWas();

private:
    QString sourceText() const { return m_driver->item("mainWindow", {"inputArea", "editor"}).text; }
    bool sourceFocused() const { return m_driver->item("mainWindow", {"inputArea", "editor"}).focused; }
    bool mainActive() const;
    bool switchTo(const QString& windowId, bool mainShouldBeActive);

    RefService m_service;
    QScopedPointer<RefServiceControl> m_control;
    QTemporaryDir m_scratch;
    QString m_user;
    QString m_password = "Window-focus-5";
    QString m_mainWindow;
    AppProcess m_app;
    QScopedPointer<AppDriver> m_driver;
};

void WindowFocusTest::initTestCase()
{
    QVERIFY2(m_service.start(), "the reference service did not start");
    m_control.reset(new RefServiceControl(m_service.baseUrl()));
    m_user = "focus" + QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000);
    QVERIFY(!m_control->addUser(m_user, m_user + "@example.invalid", m_password).isEmpty());
    const QString mapPath = m_scratch.filePath("items.json");
    m_service.pointClientHere();
    qputenv("GLOSSAMER_TEST_ITEM_MAP", mapPath.toUtf8());
    m_driver.reset(new AppDriver(m_app, mapPath));
}

void WindowFocusTest::cleanupTestCase()
{
    m_app.stop();
}

bool WindowFocusTest::mainActive() const
{
    for (const QJsonValue& w : m_driver->windows()) {
        if (w.toObject().value("window").toString() == QLatin1String("mainWindow"))
            return w.toObject().value("active").toBool();
    }
    return false;
}

// Gives the X input focus to a window, as a window manager does on a click, and waits
// until the main window knows whether it is the active one.
bool WindowFocusTest::switchTo(const QString& windowId, bool mainShouldBeActive)
{
    return AppDriver::xdo({"windowfocus", "--sync", windowId})
           && m_driver->waitFor([&] { return mainActive() == mainShouldBeActive; }, 15000);
}

void WindowFocusTest::focusComesBackWhereItWas()
{
    m_app.start();
    m_mainWindow = m_app.waitForWindow("^Glossamer$");
    QVERIFY2(!m_mainWindow.isEmpty(), "no main window");
    m_driver->setMainWindow(m_mainWindow);

    QVERIFY(m_driver->signIn(m_user, m_password));
    QVERIFY2(m_driver->waitItem("mainWindow", {"inputArea", "editor"}, 15000).found, "no text page");

    // Signed in, the source box takes the focus and typing goes into it. The page may
    // show before the focus has come (on a busy machine, seconds before): keys typed
    // then would go to the sign-in form.
    QVERIFY2(m_driver->waitFor([this] { return sourceFocused(); }, 30000), "the source box has no focus");
    QVERIFY(AppDriver::xdo({"type", "--delay", "15", "abc"}));
    QVERIFY2(m_driver->waitFor([this] { return sourceText() == QLatin1String("abc"); }),
             qPrintable("source box holds \"" + sourceText() + "\""));

    // Another window of the desktop, to switch to and back.
    QWindow other;
    other.setTitle(QStringLiteral("other application"));
    other.resize(200, 120);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    const QString otherId = QString::number(other.winId());

    // Away and back with the focus in the source box: it stays there.
    QVERIFY2(switchTo(otherId, false), "the main window stayed active");
    QVERIFY2(switchTo(m_mainWindow, true), "the main window did not become active again");
    QVERIFY(AppDriver::xdo({"type", "--delay", "15", "d"}));
    QVERIFY2(m_driver->waitFor([this] { return sourceText() == QLatin1String("abcd"); }),
             qPrintable("source box holds \"" + sourceText() + "\""));

    // The quit prompt open, away and back: keys go to the prompt, not to the page.
    QVERIFY(AppProcess::closeWindow(m_mainWindow));
    QVERIFY2(m_driver->waitItem("mainWindow", {"quitPopOk"}).found, "no quit prompt");
    QVERIFY2(switchTo(otherId, false), "the main window stayed active under the prompt");
    QVERIFY2(switchTo(m_mainWindow, true), "the main window did not become active again");
    QVERIFY(AppDriver::xdo({"type", "--delay", "15", "xyz"}));
    QVERIFY2(m_driver->item("mainWindow", {"quitPopOk"}).found, "the prompt went away");

    // Escape closes the prompt: the keys before it have been handled once it is gone,
    // and none of them reached the source box. The focus is back there.
    QVERIFY(AppDriver::xdo({"key", "Escape"}));
    QVERIFY(m_driver->waitFor([this] { return !m_driver->item("mainWindow", {"quitPopOk"}).found; }));
    QCOMPARE(sourceText(), QString("abcd"));
    QVERIFY2(m_driver->waitFor([this] { return sourceFocused(); }, 30000), "the focus did not come back");
    QVERIFY(AppDriver::xdo({"type", "--delay", "15", "e"}));
    QVERIFY2(m_driver->waitFor([this] { return sourceText() == QLatin1String("abcde"); }),
             qPrintable("source box holds \"" + sourceText() + "\""));
    QCOMPARE(m_app.process().state(), QProcess::Running);
}

QTEST_MAIN(WindowFocusTest)
#include "tst_windowfocus.moc"
