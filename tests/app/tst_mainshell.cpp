/*
 * Loads the application's main QML into a fresh engine for each test and checks how the main
 * window reacts to the shared singletons State, User, Hud, WindowState, GlobalCtrl and
 * QuickStorage. init sets the context properties, loads main.qml, hands the window to GlobalCtrl
 * and waits until it is exposed, and cleanup deletes the engine. The singletons outlive each
 * engine, so several tests write their members directly (m_quitStyle, the User session) and put
 * them back before returning. Helpers find items by object name, through SceneItems for visible
 * ones, and click them at their centre.
 */
#include <QtTest>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include "SceneItems.h"
#include "TestSandbox.h"
#include "app/Startup.h"
#include "app/TrayStatus.h"
#include "ctrl/GlobalCtrl.h"
#include "state/Hud.h"
#include "state/State.h"
#include "state/User.h"
#include "app/StartupSizing.h"
#include "state/WindowState.h"
#include "storage/QuickStorage.h"

class MainShellTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void signedOutShowsSignInPage();
    void desktopMenusFollowFirstFrame();
    void windowReportsReachGlobalCtrl();
    void closeFollowsQuitStyle_data();
    void closeFollowsQuitStyle();
    void closeInFullScreenLeavesItFirst();
    void promptChoiceIsRemembered();
    void showFlagsDriveWindowLoaders();
    void dialogsForMainShowThere();
    void teardownSavesTheFrame();
    void mainPageTitles_data();
    void mainPageTitles();
    void signedInShowsMainPage();
    void screenshots_data();
    void screenshots();

private:
    // Takes the first root object without checking, so it relies on init having verified that the
    // engine loaded something.
    QQuickWindow* mainWindow() const
    {
        return m_engine->rootObjects().first()->findChild<QQuickWindow*>("mainWindow");
    }
    // Where the desktop has a tray or not, for the close button's reaction.
    void setTray(bool present)
    {
        // The TrayStatus is parented to the engine, so it goes away with the engine; replacing
        // "$tray" makes QML bindings that read it re-evaluate before the close.
        m_engine->rootContext()->setContextProperty(
            "$tray", new TrayStatus(m_engine, present ? TrayStatus::Tray::Present : TrayStatus::Tray::Absent));
    }
    QQuickItem* windowItem(const QString& name) const { return SceneItems::visible(mainWindow(), name); }
    // Returns false when no visible item has that name; otherwise clicks its centre in scene
    // coordinates, e.g. a 100x40 item at scene (20,30) is clicked at (70,50).
    bool clickItem(const QString& name)
    {
        QQuickItem* item = windowItem(name);
        if (!item)
            return false;
        QTest::mouseClick(mainWindow(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        return true;
    }
    // A prompt that was never created counts as closed; otherwise its "opened" property decides.
    bool quitPromptOpen() const
    {
        QObject* pop = mainWindow()->findChild<QObject*>("quitPop");
        return pop && pop->property("opened").toBool();
    }

    TestSandbox m_sandbox;
    // Owned here; null between cleanup and the next init, and teardownSavesTheFrame deletes and
    // rebuilds it itself.
    QQmlApplicationEngine* m_engine = nullptr;
};

void MainShellTest::initTestCase()
{
    QVERIFY(m_sandbox.isValid());
}

void MainShellTest::init()
{
    m_engine = new QQmlApplicationEngine();
    // Context properties must exist before load, or main.qml's bindings would see them undefined
    // when it is created.
    Startup::setContextProperties(m_engine->rootContext(), "glossamericon", "PingFang SC");
    m_engine->load(QUrl("qrc:/ui/main.qml"));
    QVERIFY(!m_engine->rootObjects().isEmpty());
    QVERIFY(mainWindow());
    // Registered before the window is shown, so the activation that windowReportsReachGlobalCtrl
    // checks reaches GlobalCtrl.
    GlobalCtrl::instance()->setMainWindow(mainWindow());
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
}

void MainShellTest::cleanup()
{
    delete m_engine;
    m_engine = nullptr;
}

void MainShellTest::signedOutShowsSignInPage()
{
    QCOMPARE(mainWindow()->title(), QString("Glossamer"));
    auto* loader = mainWindow()->findChild<QObject*>("pageLoader");
    QVERIFY(loader);
    QVERIFY(loader->property("source").toUrl().toString().endsWith("pages/login/LoginPage.qml"));
    // The minimum width comes from State's window-size map, key "minWidth".
    QCOMPARE(mainWindow()->minimumWidth(),
             State::instance()->mainWindowSize().value("minWidth").toInt());
}

// The tray icon and the menu bar are made once the window has drawn; they must still come.
void MainShellTest::desktopMenusFollowFirstFrame()
{
    // The menus loader sits under the root object, not under the main window.
    auto* loader = m_engine->rootObjects().first()->findChild<QObject*>("desktopMenusLoader");
    QVERIFY(loader);
    // QTRY because the loader gets its item only after the first frame is drawn.
    QTRY_VERIFY(loader->property("item").value<QObject*>());
    QStringList kinds;
    for (QObject* child : loader->property("item").value<QObject*>()->children())
        kinds << QString::fromLatin1(child->metaObject()->className());
    // filter matches substrings, so exactly one child class name may contain "MenuBar".
    QVERIFY2(kinds.filter("MenuBar").size() == 1, qPrintable(kinds.join(", ")));
    // Tied to the main window, where a global menu shows it.
    auto* bar = loader->property("item").value<QObject*>()->findChild<QObject*>("desktopMenuBar");
    QVERIFY(bar);
    QCOMPARE(bar->property("window").value<QObject*>(), static_cast<QObject*>(mainWindow()));
}

void MainShellTest::windowReportsReachGlobalCtrl()
{
    mainWindow()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(mainWindow()));
    // Activation reaches State asynchronously; once it has, WindowState and GlobalCtrl are read
    // without waiting.
    QTRY_VERIFY(State::instance()->windowActive());
    QVERIFY(WindowState::instance()->isActive(WindowState::Main));
    QVERIFY(GlobalCtrl::instance()->lastMainActivation() != 0);
}

void MainShellTest::closeFollowsQuitStyle_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("tray");
    QTest::addColumn<QString>("expect");
    QTest::newRow("close quits") << "close" << false << "quit";
    QTest::newRow("hide hides with a tray") << "hide" << true << "hidden";
    QTest::newRow("hide minimizes without a tray") << "hide" << false << "minimized";
    QTest::newRow("nothing remembered asks, tray") << "" << true << "prompt";
    QTest::newRow("nothing remembered asks, no tray") << "" << false << "prompt";
    // An unrecognised style is treated like nothing remembered.
    QTest::newRow("an unknown style asks") << "sometimes" << false << "prompt";
}

// The window's close button: the remembered style decides, else the prompt asks; a
// window is never hidden where no tray icon could bring it back.
void MainShellTest::closeFollowsQuitStyle()
{
    QFETCH(QString, style);
    QFETCH(bool, tray);
    QFETCH(QString, expect);

    setTray(tray);
    // Set directly, not through storage, and cleared at the end so the next row starts with
    // nothing remembered.
    State::instance()->m_quitStyle = style;
    QSignalSpy quits(m_engine, &QQmlEngine::quit);
    // In no row may closing destroy the window; quitting only emits the engine's quit signal.
    QSignalSpy destroyed(mainWindow(), &QObject::destroyed);
    mainWindow()->close();
    if (expect == "quit") {
        QCOMPARE(quits.count(), 1);
        QVERIFY(!quitPromptOpen());
    } else if (expect == "hidden") {
        QTRY_VERIFY(!mainWindow()->isVisible());
    } else if (expect == "minimized") {
        QTRY_COMPARE(mainWindow()->visibility(), QWindow::Minimized);
    } else {
        QTRY_VERIFY(quitPromptOpen());
        QVERIFY(mainWindow()->isVisible());
        // The keep option's wording depends on whether a tray is present.
        QCOMPARE(windowItem("quitPopKeep")->property("text").toString(),
                 tray ? QString("最小化到托盘，不退出程序") : QString("最小化，不退出程序"));
        // Keeping it running hides it, or minimizes it where there is no tray.
        QVERIFY(clickItem("quitPopOk"));
        if (tray)
            QTRY_VERIFY(!mainWindow()->isVisible());
        else
            QTRY_COMPARE(mainWindow()->visibility(), QWindow::Minimized);
        // Keeping it without "remember" leaves the style as the row set it.
        QCOMPARE(State::instance()->quitStyle(), style);
    }
    if (expect != "quit")
        QCOMPARE(quits.count(), 0);
    QCOMPARE(destroyed.count(), 0);
    State::instance()->m_quitStyle.clear();
}

void MainShellTest::closeInFullScreenLeavesItFirst()
{
    setTray(true);
    State::instance()->m_quitStyle = "hide";
    // Full screen is left synchronously on close while the window stays visible; hiding follows
    // within three seconds.
    mainWindow()->showFullScreen();
    QTRY_COMPARE(mainWindow()->visibility(), QWindow::FullScreen);
    mainWindow()->close();
    QCOMPARE(mainWindow()->visibility(), QWindow::Windowed);
    QVERIFY(mainWindow()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!mainWindow()->isVisible(), 3000);
    State::instance()->m_quitStyle.clear();
}

// "Remember" stores the choice, and the next close follows it without asking.
void MainShellTest::promptChoiceIsRemembered()
{
    setTray(false);
    // Both the stored and the in-memory value are cleared, or the close would follow an earlier
    // choice instead of asking.
    QuickStorage::instance()->remove("quitStyle");
    State::instance()->m_quitStyle.clear();
    QSignalSpy quits(m_engine, &QQmlEngine::quit);
    mainWindow()->close();
    QTRY_VERIFY(quitPromptOpen());
    QVERIFY(clickItem("quitPopQuit"));
    QVERIFY(clickItem("quitPopRemember"));
    QVERIFY(clickItem("quitPopOk"));
    QTRY_COMPARE(quits.count(), 1);
    QCOMPARE(State::instance()->quitStyle(), QString("close"));
    // Stored as three underscore-separated parts: version, style, and epoch seconds, checked to be
    // within an hour of now.
    const QStringList stored = QuickStorage::instance()->value("quitStyle").split('_');
    QCOMPARE(stored.size(), 3);
    QCOMPARE(stored.at(0), State::instance()->version());
    QCOMPARE(stored.at(1), QString("close"));
    QVERIFY(qAbs(stored.at(2).toLongLong() - QDateTime::currentSecsSinceEpoch()) < 3600);

    // The quit request would have ended the event loop; here the window lives on.
    m_engine->rootObjects().first()->setProperty("isQuit", false);
    mainWindow()->close();
    // With "close" remembered, the second close quits at once without the prompt.
    QCOMPARE(quits.count(), 2);
    QVERIFY(!quitPromptOpen());

    // Unremembered, nothing is stored.
    m_engine->rootObjects().first()->setProperty("isQuit", false);
    QuickStorage::instance()->remove("quitStyle");
    State::instance()->m_quitStyle.clear();
    // Quitting without "remember" leaves storage and State empty.
    mainWindow()->close();
    QTRY_VERIFY(quitPromptOpen());
    QVERIFY(clickItem("quitPopQuit"));
    QVERIFY(clickItem("quitPopOk"));
    QTRY_COMPARE(quits.count(), 3);
    QVERIFY(QuickStorage::instance()->value("quitStyle").isEmpty());
    QVERIFY(State::instance()->quitStyle().isEmpty());
}

void MainShellTest::showFlagsDriveWindowLoaders()
{
    State* state = State::instance();
    QObject* root = m_engine->rootObjects().first();
    auto* about = root->findChild<QObject*>("aboutLoader");
    QVERIFY(about);
    QCOMPARE(about->property("active").toBool(), false);
    // Set by name through the meta-object; the loader's active binding follows synchronously.
    state->setProperty("showAboutWindow", true);
    QCOMPARE(about->property("active").toBool(), true);
    state->setProperty("showAboutWindow", false);
    QCOMPARE(about->property("active").toBool(), false);

    auto* trigger = mainWindow()->findChild<QObject*>("copyTransTriggerLoader");
    QVERIFY(trigger);
    state->setShowCopyTransTrigger(true);
    QCOMPARE(trigger->property("active").toBool(), true);
    // Switched back off so later tests start without the trigger.
    state->setShowCopyTransTrigger(false);
}

void MainShellTest::dialogsForMainShowThere()
{
    // QML types get generated class names that start with the type name and "_QMLTYPE", hence the
    // prefix match.
    auto popups = [this](const char* kind) {
        int count = 0;
        const auto objects = mainWindow()->findChildren<QObject*>();
        for (QObject* o : objects)
            count += QString(o->metaObject()->className()).startsWith(kind);
        return count;
    };
    // Only the warning aimed at "main" may show in the main window, so one question window is
    // expected, not two.
    const int term = Hud::warn("elsewhere", "", "term");
    const int tag = Hud::warn("title", "message", "main");
    QTRY_COMPARE(popups("QuestionWindow_QMLTYPE"), 1);
    emit State::instance()->windowHudSureTap(tag);
    QTRY_COMPARE(popups("QuestionWindow_QMLTYPE"), 0);
    // The other warning is answered too, so none stays open for later tests.
    emit State::instance()->windowHudSureTap(term);
}

void MainShellTest::teardownSavesTheFrame()
{
    QuickStorage::instance()->remove("winFrameTemp");
    // Set so the check below shows teardown switching it off.
    State::instance()->m_showTermWindow = true;
    mainWindow()->resize(1000, 640);
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
    QTRY_COMPARE(mainWindow()->size(), QSize(1000, 640));
    // Deleting the engine runs the shell's teardown, which writes the frame.
    delete m_engine;
    m_engine = nullptr;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Available width and height of the primary screen, then the window size; a 1920x1040 area
    // gives "1920|1040|1000|640".
    QCOMPARE(QuickStorage::instance()->value("winFrameTemp"),
             QStringLiteral("%1|%2|1000|640").arg(area.width()).arg(area.height()));
    QVERIFY(!State::instance()->showTermWindow());
    // The next test builds its own engine.
    init();
}

void MainShellTest::mainPageTitles_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("source");
    QTest::newRow("text") << "textTransPage" << "文本翻译" << "textTrans/TextTransPage.qml";
    QTest::newRow("documents") << "fileTransPage" << "文件翻译" << "fileTrans/FileTransPage.qml";
    QTest::newRow("account") << "userPage" << "我的账号" << "user/UserPage.qml";
    QTest::newRow("environment") << "envPage" << "翻译环境" << "pages/EnvPage.qml";
    // An unknown or empty page name gives no title and loads nothing.
    QTest::newRow("unknown") << "nothing" << "" << "";
    QTest::newRow("empty") << "" << "" << "";
}

void MainShellTest::mainPageTitles()
{
    QFETCH(QString, page);
    QFETCH(QString, title);
    QFETCH(QString, source);

    // Created from the test engine apart from the shell's own loader; the scoped pointer deletes
    // it after the row.
    QQmlComponent component(m_engine, QUrl("qrc:/ui/pages/main/MainPage.qml"));
    QScopedPointer<QObject> mainPage(component.create());
    QVERIFY2(mainPage, qPrintable(component.errorString()));
    State::instance()->setMainCurPage(page);
    QCOMPARE(mainPage->findChild<QObject*>("pageTitle")->property("text").toString(), title);
    const QString loaded =
        mainPage->findChild<QObject*>("mainPageLoader")->property("source").toUrl().toString();
    // An empty expected source requires an empty loaded source; otherwise only the path's ending
    // is compared.
    QVERIFY2(source.isEmpty() ? loaded.isEmpty() : loaded.endsWith(source), qPrintable(loaded));
}

// Writes the User fields directly, then emits the change signal that the page loader's binding
// listens to.
static void setSignedIn(bool signedIn)
{
    User* user = User::instance();
    user->session = signedIn ? QStringLiteral("session") : QString();
    user->logined = signedIn;
    emit State::instance()->userLoginedChange();
}

void MainShellTest::signedInShowsMainPage()
{
    auto* loader = mainWindow()->findChild<QObject*>("pageLoader");
    setSignedIn(true);
    // The page loader swaps synchronously on the signal, so no wait is needed.
    QVERIFY(loader->property("source").toUrl().toString().endsWith("pages/main/MainPage.qml"));
    QVERIFY(loader->property("item").value<QObject*>());
    setSignedIn(false);
    QVERIFY(loader->property("source").toUrl().toString().endsWith("pages/login/LoginPage.qml"));
}

// Not a check: the main window as a person sees it, in <build>/screenshots.
void MainShellTest::screenshots_data()
{
    QTest::addColumn<QSize>("workArea");
    QTest::newRow("1600x900") << QSize(1600, 900);
    QTest::newRow("1440x875") << QSize(1440, 875);
}

void MainShellTest::screenshots()
{
    QFETCH(QSize, workArea);
    const QString dir = qEnvironmentVariable("GLOSSAMER_TEST_BINARY_DIR") + "/screenshots";
    if (qEnvironmentVariableIsEmpty("GLOSSAMER_TEST_BINARY_DIR") || !QDir().mkpath(dir))
        QSKIP("no build folder to write into");
    const StartupSizing sizing = StartupSizing::fromWorkArea(QRect(QPoint(0, 0), workArea));
    // The sizes derived from the work area are pushed into State with their change signal before
    // resizing, so the window's limits allow the preferred size.
    State::instance()->m_mainWindowSize = sizing.mainWindowSize();
    emit State::instance()->mainWindowSizeChange();
    setSignedIn(true);
    State::instance()->setMainCurPage("envPage");
    mainWindow()->resize(sizing.preferredSize());
    // Waits until the requested size has actually been applied.
    QTRY_COMPARE(mainWindow()->size(), sizing.preferredSize());
    // The grab lays the scene out and draws it itself, shown on screen or not.
    const QImage image = mainWindow()->grabWindow();
    QVERIFY(image.save(QStringLiteral("%1/main-window-%2x%3.png")
                           .arg(dir)
                           .arg(workArea.width())
                           .arg(workArea.height())));
    // Signed out with no page, as later tests expect.
    setSignedIn(false);
    State::instance()->setMainCurPage(QString());
}

QTEST_MAIN(MainShellTest)
#include "tst_mainshell.moc"
