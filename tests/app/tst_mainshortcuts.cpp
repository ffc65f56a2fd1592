#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include "AppDriver.h"
#include "AppProcess.h"
#include "GlobalMenuHost.h"
#include "RefService.h"
#include "RefServiceControl.h"
#include "TestDesktop.h"

// The main window's keys and the items of its menu bar, in the real executable under a
// window manager: each key pressed in the main window, each item clicked in the menu
// bar, and what it opens or does. The menu bar shows only where the desktop has a
// global menu, so this desktop has one (GlobalMenuHost) and its items are clicked the
// way that menu's panel clicks them. One run of the application serves the rows until
// a row quits it; the next row starts it again.
class MainShortcutsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pageItemsShowOnceSignedIn();
    void keysAndMenuItems_data();
    void keysAndMenuItems();

private:
    // Starts the application in a profile of its own, on the desktop and its bus, and
    // waits until its menu bar is handed over; signed out.
    void startApp();
    // The application running, signed in, its main window shown and active with no
    // other window open; then on the page titled `from` (by the sidebar), or with the
    // settings open on their selection tab (kSettingsOnCopyTrans), unless empty.
    void prepare(const QString& from);
    QString pageTitle() const { return m_driver->item("mainWindow", {"pageTitle"}).text; }
    bool mainActive() const;

    RefService m_service;
    QScopedPointer<RefServiceControl> m_control;
    QScopedPointer<TestDesktop> m_desktop;
    GlobalMenuHost m_menus;
    QTemporaryDir m_scratch;
    QScopedPointer<AppProcess> m_app;
    QScopedPointer<AppDriver> m_driver;
    QString m_mainId;
    bool m_signedIn = false;
    QString m_user;
    const QString m_password = QStringLiteral("Keys-and-menus-5");
};

// The Window menu, and its items shown only while signed in.
static const char* const kWindowMenu = "窗口";
static const QStringList kPageItems = {"文本翻译", "文件翻译", "术语库", "例句库", "我的账号"};
static const QString kSettingsOnCopyTrans = QStringLiteral("settings on the selection tab");

void MainShortcutsTest::initTestCase()
{
    if (!TestDesktop::windowManagerInstalled())
        QSKIP("openbox is not installed: minimising needs a window manager (tools/install-deps.sh)");
    QVERIFY2(m_service.start(), "the reference service did not start");
    m_control.reset(new RefServiceControl(m_service.baseUrl()));
    m_user = "keys" + QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000);
    QVERIFY(!m_control->addUser(m_user, m_user + "@example.invalid", m_password).isEmpty());
    m_service.pointClientHere();

    m_desktop.reset(new TestDesktop(QSize(1280, 800)));
    QVERIFY2(m_desktop->start(), qPrintable(m_desktop->errorText()));
    m_desktop->enter();
    QVERIFY2(m_menus.start(), qPrintable(m_menus.errorText()));
}

void MainShortcutsTest::cleanupTestCase()
{
    if (m_app)
        m_app->stop();
    m_driver.reset();
    m_app.reset();
    m_desktop.reset();
}

void MainShortcutsTest::startApp()
{
    if (m_app)
        m_app->stop();
    m_driver.reset();
    m_menus.forget();
    m_signedIn = false;
    m_app.reset(new AppProcess);
    const QString mapPath = m_scratch.filePath("items.json");
    QFile::remove(mapPath);
    m_driver.reset(new AppDriver(*m_app, mapPath));
    m_app->setEnvironmentValue("GLOSSAMER_TEST_ITEM_MAP", mapPath);
    m_app->setEnvironmentValue("DBUS_SESSION_BUS_ADDRESS", m_menus.busAddress());
    {
        QSettings settings(m_app->settingsPath(), QSettings::IniFormat);
        settings.setValue("language", "zh");
    }
    m_app->start();
    m_mainId = m_app->waitForWindow("^Glossamer$");
    QVERIFY2(!m_mainId.isEmpty(), "no main window");
    m_driver->setMainWindow(m_mainId);
    QVERIFY2(m_driver->waitFor([this] { return m_menus.hasMenu(); }, 30000), "the menu bar was not handed over");
}

bool MainShortcutsTest::mainActive() const
{
    for (const QJsonValue& w : m_driver->windows()) {
        if (w.toObject().value("window").toString() == "mainWindow")
            return w.toObject().value("active").toBool();
    }
    return false;
}

void MainShortcutsTest::prepare(const QString& from)
{
    if (!m_app || m_app->process().state() == QProcess::NotRunning) {
        startApp();
        if (QTest::currentTestFailed())
            return;
    }
    // Back from the task bar, as a user brings a minimised window back.
    if (m_desktop->isMinimised(m_mainId)) {
        QVERIFY(AppDriver::xdo({"windowactivate", "--sync", m_mainId}));
        QVERIFY2(m_driver->waitFor([this] { return !m_desktop->isMinimised(m_mainId); }, 30000),
                 "the main window stayed minimised");
    }
    // The windows an earlier row opened, closed from their title bars.
    for (const QJsonValue& w : m_driver->windows()) {
        const QString name = w.toObject().value("window").toString();
        if (name == "mainWindow")
            continue;
        const QString id = m_app->waitForWindow(
            "^" + QRegularExpression::escape(w.toObject().value("title").toString()) + "$", 30000);
        QVERIFY2(!id.isEmpty() && AppProcess::closeWindow(id), qPrintable(name + " could not be closed"));
        QVERIFY2(m_driver->waitFor([&] { return !m_driver->hasWindow(name); }, 30000),
                 qPrintable(name + " did not close"));
    }
    if (!m_signedIn) {
        m_signedIn = m_driver->signIn(m_user, m_password)
                     && m_driver->waitItem("mainWindow", {"sidebar", "termButton"}, 30000).found;
        // The next row starts afresh.
        if (!m_signedIn)
            m_app->stop();
        QVERIFY2(m_signedIn, "not signed in");
    }
    if (from == kSettingsOnCopyTrans) {
        QString error;
        QVERIFY2(m_menus.click("功能", "划词翻译自定义", &error), qPrintable(error));
        QVERIFY2(m_driver->waitItem("settingWindow", {"copyTransPanel"}, 30000).found,
                 "the selection settings did not open");
    } else if (!from.isEmpty()) {
        const QHash<QString, QStringList> buttons{{"文本翻译", {"sidebar", "textTransButton"}},
                                                  {"文件翻译", {"sidebar", "fileTransButton"}},
                                                  {"我的账号", {"sidebar", "avatar"}}};
        QVERIFY(m_driver->click(buttons.value(from)));
        QVERIFY2(m_driver->waitFor([&] { return pageTitle() == from; }, 30000),
                 qPrintable("the sidebar did not show " + from));
    }
    QVERIFY(AppDriver::xdo({"windowactivate", "--sync", m_mainId}));
    QVERIFY2(m_driver->waitFor([this] { return mainActive(); }, 30000), "the main window is not active");
}

// Signed out, the Window menu offers no page and their keys do nothing; signed in, the
// menu offers all five.
void MainShortcutsTest::pageItemsShowOnceSignedIn()
{
    startApp();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_driver->waitItem("mainWindow", {"signWindow", "loginButton"}, 30000).found);
    for (const QString& item : kPageItems) {
        QString error;
        const GlobalMenuHost::Entry entry = m_menus.find(kWindowMenu, item, &error);
        QVERIFY2(entry.id >= 0, qPrintable(error));
        QVERIFY2(!entry.visible, qPrintable(item + " shows while signed out"));
        QVERIFY2(!m_menus.click(kWindowMenu, item), qPrintable(item + " could be clicked while signed out"));
    }
    // Their keys do nothing either. The settings, which open signed out too, come last:
    // a base window opened by an earlier key would show by then (windows load at once).
    QVERIFY(AppDriver::xdo({"windowactivate", "--sync", m_mainId}));
    QVERIFY(m_driver->waitFor([this] { return mainActive(); }, 30000));
    QVERIFY(AppDriver::xdo({"key", "--clearmodifiers", "--delay", "60", "ctrl+1", "ctrl+2", "ctrl+3", "ctrl+4",
                            "ctrl+5", "ctrl+comma"}));
    QVERIFY2(m_driver->waitItem("settingWindow", {"generalPanel"}, 30000).found, "the settings did not open");
    QVERIFY2(!m_driver->hasWindow("termWindow") && !m_driver->hasWindow("termSentWindow"),
             "a base window opened while signed out");
    QVERIFY(m_driver->item("mainWindow", {"signWindow", "loginButton"}).found);
    prepare(QString());
    if (QTest::currentTestFailed())
        return;
    for (const QString& item : kPageItems) {
        const GlobalMenuHost::Entry entry = m_menus.find(kWindowMenu, item);
        QVERIFY2(entry.id >= 0 && entry.visible && entry.enabled, qPrintable(item + " is not offered once signed in"));
    }
}

void MainShortcutsTest::keysAndMenuItems_data()
{
    // Either a key (xdotool's name) or a menu and its item; the page shown before it;
    // what it must do: show a page (by its title), open a window (by its object name,
    // once the named item shows in it), minimise the main window or end the application.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("ready");

    const QString none;
    QTest::newRow("Ctrl+1: text page") << "ctrl+1" << none << none << "文件翻译" << "page" << "文本翻译" << none;
    QTest::newRow("menu Text Translation") << none << kWindowMenu << "文本翻译" << "文件翻译" << "page" << "文本翻译"
                                           << none;
    QTest::newRow("Ctrl+2: document page") << "ctrl+2" << none << none << "文本翻译" << "page" << "文件翻译" << none;
    QTest::newRow("menu Document Translation") << none << kWindowMenu << "文件翻译" << "文本翻译" << "page" << "文件翻译"
                                               << none;
    QTest::newRow("Ctrl+3: term bases") << "ctrl+3" << none << none << none << "window" << "termWindow"
                                        << "repoSearch";
    QTest::newRow("menu Glossary") << none << kWindowMenu << "术语库" << none << "window" << "termWindow"
                                   << "repoSearch";
    QTest::newRow("Ctrl+4: sentence bases") << "ctrl+4" << none << none << none << "window" << "termSentWindow"
                                            << "repoSearch";
    QTest::newRow("menu Sentence") << none << kWindowMenu << "例句库" << none << "window" << "termSentWindow"
                                   << "repoSearch";
    QTest::newRow("Ctrl+5: account page") << "ctrl+5" << none << none << "文本翻译" << "page" << "我的账号" << none;
    QTest::newRow("menu My Account") << none << kWindowMenu << "我的账号" << "文本翻译" << "page" << "我的账号" << none;
    QTest::newRow("Ctrl+M: minimise") << "ctrl+m" << none << none << none << "minimised" << none << none;
    QTest::newRow("menu Minimize") << none << kWindowMenu << "最小化" << none << "minimised" << none << none;
    // Preferences shows the settings' general tab, also where they were left on another.
    QTest::newRow("Ctrl+comma: preferences") << "ctrl+comma" << none << none << none << "window" << "settingWindow"
                                             << "generalPanel";
    QTest::newRow("Ctrl+comma: from the selection tab") << "ctrl+comma" << none << none << kSettingsOnCopyTrans
                                                         << "window" << "settingWindow" << "generalPanel";
    QTest::newRow("menu Preferences") << none << "" << "设置" << kSettingsOnCopyTrans << "window" << "settingWindow"
                                      << "generalPanel";
    QTest::newRow("Ctrl+Q: quit") << "ctrl+q" << none << none << none << "quit" << none << none;
    QTest::newRow("menu Quit") << none << "" << "退出" << none << "quit" << none << none;
}

void MainShortcutsTest::keysAndMenuItems()
{
    QFETCH(QString, key);
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, from);
    QFETCH(QString, effect);
    QFETCH(QString, target);
    QFETCH(QString, ready);

    prepare(from);
    if (QTest::currentTestFailed())
        return;
    const QSize mainSize = AppProcess::windowGeometry(m_mainId).size();
    if (!key.isEmpty()) {
        QVERIFY(AppDriver::xdo({"key", "--clearmodifiers", key}));
    } else {
        QString error;
        QVERIFY2(m_menus.click(menu, item, &error), qPrintable(error));
    }

    if (effect == "page") {
        QVERIFY2(m_driver->waitFor([&] { return pageTitle() == target; }, 30000),
                 qPrintable(QString("the page shown is \"%1\"").arg(pageTitle())));
    } else if (effect == "window") {
        QVERIFY2(m_driver->waitItem(target, {ready}, 30000).found, qPrintable(target + " did not show " + ready));
    } else if (effect == "minimised") {
        QVERIFY2(m_driver->waitFor([this] { return m_desktop->isMinimised(m_mainId); }, 30000),
                 "the main window was not minimised");
        QVERIFY(!AppProcess::isWindowShown(m_mainId));
    } else if (effect == "quit") {
        // Turning the event loop: on its way out the application tells the menu host its
        // menu bar is gone, and waits for the answer.
        QVERIFY2(QTest::qWaitFor([this] { return m_app->process().state() == QProcess::NotRunning; }, 30000),
                 "the application did not end");
        QCOMPARE(m_app->process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_app->process().exitCode(), 0);
        // Its orderly end ran: the main window's size is kept for the next start.
        QSettings settings(m_app->settingsPath(), QSettings::IniFormat);
        const QString frame = settings.value("winFrameTemp").toString();
        QVERIFY2(frame.endsWith(QString("|%1|%2").arg(mainSize.width()).arg(mainSize.height())),
                 qPrintable("the kept frame is \"" + frame + "\""));
    }
}

QTEST_MAIN(MainShortcutsTest)
#include "tst_mainshortcuts.moc"
