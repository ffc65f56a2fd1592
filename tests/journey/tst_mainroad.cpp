/*
 * Runs the application through one journey as ordered test steps, which QtTest calls in the order
 * the slots are declared, after initTestCase and before cleanupTestCase. Each step expects the
 * page that the step before it left showing, so all steps share the m_broken flag: a step that
 * fails leaves the flag set, and the steps after it skip. The driver finds and clicks items
 * through the map file at m_mapPath. The control object reports which requests the reference
 * service got. The user name, e-mail and password made in initTestCase carry through registering,
 * signing in and signing in again.
 */
#include <QtTest>
#include <QJsonDocument>
#include <QSettings>

#include "AppDriver.h"
#include "AppProcess.h"
#include "RefService.h"
#include "RefServiceControl.h"

// The first whole journey through the real executable, driven with real X input:
// register, sign in, translate, find it in the history, sign out, then start again
// with automatic sign-in. Where to click comes from the item map the application
// writes when GLOSSAMER_TEST_ITEM_MAP is set; every outcome is read from the service,
// the settings file or that map.
class MainRoadTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Each later step needs the page the one before it left, so these must stay in this order.
    void startsOnTheSignInPage();
    void registersWithTheMailedCode();
    void signsIn();
    void translatesASentence();
    void findsItInTheHistory();
    void signsOut();
    void autoSignInOnTheNextStart();

private:
    using Item = AppDriver::Item;

    // Both pass mainWindow as the first argument to the driver, so the names the steps give are
    // looked up below it.
    Item item(const QStringList& names) const { return m_driver.item("mainWindow", names); }
    Item waitItem(const QStringList& names, int timeoutMs = 10000)
    {
        return m_driver.waitItem("mainWindow", names, timeoutMs);
    }
    bool waitGone(const QStringList& names, int timeoutMs = 10000);
    bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000) { return m_driver.waitFor(done, timeoutMs); }
    bool click(const QStringList& names) { return m_driver.click(names); }
    bool fill(const QStringList& names, const QString& text) { return m_driver.fill(names, text); }
    static bool xdo(const QStringList& arguments) { return AppDriver::xdo(arguments); }
    void findMainWindow();
    QString processState();
    int receivedCount(const QString& path);
    int visibleWindows();

    // Empty when no window with the title was found; steps check this before using it.
    QString m_window;
    RefService m_service;
    QScopedPointer<RefServiceControl> m_control;
    AppProcess m_app;
    // Members start in the order they are declared: the path needs m_scratch, and the driver needs
    // m_app and the path, so moving these lines would build them from unset members.
    QTemporaryDir m_scratch;
    QString m_mapPath = m_scratch.filePath("items.json");
    AppDriver m_driver{m_app, m_mapPath};
    // Set by STEP_GUARD as a step starts and cleared only by STEP_DONE, so any early return from a
    // failed check leaves it set.
    bool m_broken = false;

    QString m_user;
    QString m_email;
    const QString m_password = QStringLiteral("Road-works-42");
    const QString m_sentence = QStringLiteral("Hello world.");
};

// Sets the flag before the step's checks run, so every QVERIFY that returns early counts as a
// failure of the journey.
#define STEP_GUARD()                                                                  \
    do {                                                                              \
        if (m_broken)                                                                 \
            QSKIP("an earlier step of the journey failed");                           \
        m_broken = true;                                                              \
    } while (0)
// A step that fails returns before STEP_DONE, so the steps after it are skipped.
#define STEP_DONE() (m_broken = false)

void MainRoadTest::initTestCase()
{
    QVERIFY2(m_service.start(), "the reference service did not start");
    m_control.reset(new RefServiceControl(m_service.baseUrl()));
    m_service.pointClientHere();
    // Set before the first m_app.start, so each start of the application is run with the map path
    // set.
    qputenv("GLOSSAMER_TEST_ITEM_MAP", m_mapPath.toUtf8());
    const QString tag = QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000);
    m_user = "road" + tag;
    m_email = "road" + tag + "@example.invalid";
}

void MainRoadTest::cleanupTestCase()
{
    // Stops the application whichever step failed.
    m_app.stop();
}

bool MainRoadTest::waitGone(const QStringList& names, int timeoutMs)
{
    // Checks the map again on each poll until the item is not found or the time runs out.
    return waitFor([&] { return !item(names).found; }, timeoutMs);
}

void MainRoadTest::findMainWindow()
{
    QElapsedTimer clock;
    clock.start();
    // The anchors match the title Glossamer exactly and nothing longer.
    m_window = m_app.waitForWindow("^Glossamer$");
    m_driver.setMainWindow(m_window);
    // A figure, not a check: how long the window took on this machine.
    qInfo("main window %s after %lld ms", m_window.isEmpty() ? "not found" : "found", clock.elapsed());
}

QString MainRoadTest::processState()
{
    QProcess& process = m_app.process();
    // Text for failure messages, telling whether the application is still running or how it ended.
    if (process.state() != QProcess::NotRunning)
        return QStringLiteral("the process runs");
    return QStringLiteral("the process ended (%1, code %2)")
        .arg(process.exitStatus() == QProcess::NormalExit ? "normally" : "crashed")
        .arg(process.exitCode());
}

int MainRoadTest::visibleWindows()
{
    QProcess xdotool;
    // xdotool prints one window id per line for the application's process; an empty result, or
    // none within 10 seconds, counts as 0.
    xdotool.start("xdotool", {"search", "--onlyvisible", "--pid", QString::number(m_app.process().processId())});
    xdotool.waitForFinished(10000);
    return QString::fromLatin1(xdotool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size();
}

int MainRoadTest::receivedCount(const QString& path)
{
    // Counts the requests to this path that the service recorded since its last reset.
    return m_control->received(path).size();
}

void MainRoadTest::startsOnTheSignInPage()
{
    STEP_GUARD();
    m_app.start();
    findMainWindow();
    QVERIFY2(!m_window.isEmpty(), qPrintable("start: no window titled Glossamer; " + processState()));
    QVERIFY2(waitItem({"signWindow", "loginButton"}).found, "start: the sign-in form did not show");
    // The sidebar shows only when signed in, so finding it here would mean an old session was
    // used.
    QVERIFY2(!item({"sidebar"}).found, "start: an empty profile must not be signed in");
    STEP_DONE();
}

void MainRoadTest::registersWithTheMailedCode()
{
    STEP_GUARD();
    QVERIFY2(click({"registerLink"}), "register: no link to the registration form");
    QVERIFY2(waitItem({"subPageLoader", "emailInput"}).found && waitItem({"submitButton"}).found,
             "register: the registration form did not open");
    QVERIFY2(fill({"subPageLoader", "nameInput"}, m_user), "register: cannot type the user name");
    QVERIFY2(fill({"emailInput"}, m_email), "register: cannot type the e-mail address");

    QVERIFY2(click({"codeButton"}), "register: no code button");
    QString code;
    // The code is fetched again on each poll and kept in code once it is not empty, so the fill
    // below uses it.
    QVERIFY2(waitFor([&] { return !(code = m_control->verifyCode(m_email)).isEmpty(); }),
             "register: the service never issued a code for the typed address");
    QVERIFY2(fill({"codeInput"}, code), "register: cannot type the code");
    QVERIFY2(fill({"subPageLoader", "passwdInput"}, m_password), "register: cannot type the password");
    QVERIFY2(click({"submitButton"}), "register: no submit button");
    QVERIFY2(waitItem({"successView", "successButton"}).found, "register: no success view after submitting");

    // The service got exactly what was typed.
    const QJsonArray sent = m_control->received("/api/accesscontrol/addRegisterUser");
    // Exactly one request: a second one would mean the form was sent twice.
    QCOMPARE(sent.size(), 1);
    const QString body = sent.first().toObject().value("body").toString();
    // The code shows there only masked.
    QVERIFY2(body.contains(m_user) && body.contains(m_email) && body.contains(m_control->masked(code)),
             qPrintable(body));

    QVERIFY2(click({"successView", "successButton"}), "register: cannot leave the success view");
    QVERIFY2(waitItem({"signWindow", "loginButton"}).found, "register: did not return to the sign-in form");
    STEP_DONE();
}

void MainRoadTest::signsIn()
{
    STEP_GUARD();
    QVERIFY2(fill({"subPageLoader", "nameInput"}, m_user), "sign-in: cannot type the user name");
    QVERIFY2(fill({"subPageLoader", "passwdInput"}, m_password), "sign-in: cannot type the password");
    QVERIFY2(click({"loginButton"}), "sign-in: no sign-in button");
    QVERIFY2(waitItem({"textTransPage", "inputArea"}, 15000).found,
             "sign-in: did not land on the text translation page");
    // Only the signed-in view has the sidebar, and only the signed-out view has the sign-in
    // window.
    QVERIFY(item({"sidebar"}).found);
    QVERIFY(!item({"signWindow"}).found);
    // The count includes only this sign-in, since the register step sends no login request.
    QCOMPARE(receivedCount("/api/accesscontrol/actionLogin"), 1);
    // Not asked to remember: no auto sign-in record.
    QSettings settings(m_app.settingsPath(), QSettings::IniFormat);
    // The record loginTemp is written only when automatic sign-in is checked; the last step relies
    // on that.
    QVERIFY(!settings.contains("loginTemp"));
    STEP_DONE();
}

void MainRoadTest::translatesASentence()
{
    STEP_GUARD();
    QVERIFY2(click({"inputArea", "editor"}), "translate: no input box");
    // Types with real key events, 15 ms apart, so the editor sees each character.
    QVERIFY2(xdo({"type", "--delay", "15", m_sentence}), "translate: cannot type");
    QVERIFY2(waitFor([&] { return item({"inputArea", "editor"}).text == m_sentence; }),
             qPrintable("translate: the input box holds \"" + item({"inputArea", "editor"}).text + "\""));
    // When the button is absent, the result below is expected to come from typing alone.
    if (item({"translateButton"}).found)
        QVERIFY2(click({"translateButton"}), "translate: cannot press the translate button");

    // The word-table engine translates both words (into Chinese, the default target);
    // its fallback would only mark the English text.
    QString result;
    const bool shown = waitFor([&] {
        // Kept outside the lambda so the failure message shows the last text that was read.
        result = item({"resultArea", "editor"}).text;
        return result.contains(QStringLiteral("你好")) && result.contains(QStringLiteral("世界"));
    }, 15000);
    QVERIFY2(shown, qPrintable("translate: the result box holds \"" + result + "\""));
    QVERIFY2(receivedCount("/api/imt") >= 1, "translate: the service was never asked");

    // The smart editor below the result is drawn without shaders here: it must not have
    // loaded the CPU OpenGL stack (Mesa's software driver and LLVM) for its shadow.
    QVERIFY2(waitItem({"smartEditorPanel"}, 15000).found, "translate: the smart editor did not show");
    // The maps file of the process lists every library it has mapped, so a plain search of the
    // names is enough.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(m_app.process().processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY2(!mapped.contains("libLLVM") && !mapped.contains("swrast_dri"),
             "translate: the CPU OpenGL stack was loaded");
    STEP_DONE();
}

// Has no STEP_GUARD or STEP_DONE, so a failure here leaves the flag clear and signsOut still runs.
void MainRoadTest::findsItInTheHistory()
{
    // Only looks: the journey goes on from here even when this step fails.
    if (m_broken)
        QSKIP("an earlier step of the journey failed");
    // The history is uploaded once the translation is in.
    QVERIFY2(waitFor([&] { return receivedCount("/api/transtask/addTransHistory") > 0; }, 15000),
             "history: the translation was never uploaded to the history");
    // The history list shows while the input is empty.
    QVERIFY2(click({"inputArea", "clearButton"}), "history: no clear button on the input box");
    // The list shows only on an empty input, so this waits for the clear to take effect first.
    QVERIFY2(waitFor([&] { return item({"inputArea", "editor"}).text.isEmpty(); }),
             "history: the input box did not clear");
    QVERIFY2(waitItem({"historyTable"}).found, "history: the history list did not show");
    QVERIFY2(waitFor([&] { return item({"historyTable", "historyText"}).text == m_sentence; }, 15000),
             qPrintable("history: the sentence is not in the history list (first row \""
                        + item({"historyTable", "historyText"}).text + "\")"));
}

void MainRoadTest::signsOut()
{
    STEP_GUARD();
    // Counted before the click, so the pop-up shows up as one more visible window.
    const int windowsBefore = visibleWindows();
    QVERIFY2(click({"moreButton"}), "sign-out: no \"more\" button");
    // The menu is a native pop-up outside the item map: settings, feedback, group,
    // about, then sign-out.
    QVERIFY2(waitFor([&] { return visibleWindows() > windowsBefore; }), "sign-out: the \"more\" menu did not open");
    // Five Down presses step over the entries listed above and Return picks sign-out; 60 ms
    // between keys lets the menu follow.
    QVERIFY(xdo({"key", "--delay", "60", "Down", "Down", "Down", "Down", "Down", "Return"}));
    QVERIFY2(waitItem({"signWindow", "loginButton"}).found, "sign-out: the sign-in form did not come back");
    QVERIFY(!item({"sidebar"}).found);
    // Polled, since the logout request can arrive after the sign-in form is back.
    QVERIFY2(waitFor([&] { return receivedCount("/api/accesscontrol/actionLogout") == 1; }),
             "sign-out: the service was not told");
    STEP_DONE();
}

void MainRoadTest::autoSignInOnTheNextStart()
{
    STEP_GUARD();
    if (qEnvironmentVariableIsEmpty("GLOSSAMER_REAL_SECRET_STORE"))
        QSKIP("automatic sign-in needs the real secret store of the wrapper script");
    QVERIFY2(fill({"subPageLoader", "nameInput"}, m_user), "auto sign-in: cannot type the user name");
    QVERIFY2(fill({"subPageLoader", "passwdInput"}, m_password), "auto sign-in: cannot type the password");
    QVERIFY2(click({"autoLoginCheck"}), "auto sign-in: no auto sign-in box");
    QVERIFY2(click({"loginButton"}), "auto sign-in: no sign-in button");
    QVERIFY2(waitItem({"textTransPage", "inputArea"}, 15000).found,
             "auto sign-in: the sign-in with the box checked did not land on the translation page");
    // Two: the one from signsIn plus this one, as the service has not been reset yet.
    QCOMPARE(receivedCount("/api/accesscontrol/actionLogin"), 2);
    QVERIFY2(waitFor([&] {
                 // A new QSettings on each poll reads the file again, so a record written later is
                 // seen.
                 return QSettings(m_app.settingsPath(), QSettings::IniFormat).contains("loginTemp");
             }), "auto sign-in: no auto sign-in record was written");
    // The record never holds the password.
    QFile ini(m_app.settingsPath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // Reads the raw file, so the password would be found in any key, not only in loginTemp.
    QVERIFY(!ini.readAll().contains(m_password.toUtf8()));
    ini.close();

    m_app.stop();
    // Clears what the service recorded, so the counts below are for the second start alone.
    m_control->reset();
    // Removes the map of the first run, so the driver reads no items from it before the new
    // process writes its own.
    QFile::remove(m_mapPath);
    m_app.start();
    findMainWindow();
    QVERIFY2(!m_window.isEmpty(), qPrintable("auto sign-in: no window on the second start; " + processState()));
    QVERIFY2(waitItem({"textTransPage", "inputArea"}, 15000).found,
             "auto sign-in: the second start did not land on the translation page");
    QVERIFY(item({"sidebar"}).found);
    // Signed in with the stored session, not with the password.
    QCOMPARE(receivedCount("/api/accesscontrol/actionLogin"), 0);
    QVERIFY(receivedCount("/api/accesscontrol/fetchUser") >= 1);
    STEP_DONE();
}

// QTEST_MAIN builds main for this class, and the moc include is needed because the Q_OBJECT class
// is declared in this file.
QTEST_MAIN(MainRoadTest)
#include "tst_mainroad.moc"
