/*
 * Qt Test suite that sends actions to the global controller through the dispatcher by name and
 * checks what they leave in the shared State singleton, the window registry, the key-value stores,
 * the clipboard and desktop address handling. One main window is made once and handed to
 * GlobalCtrl, and every test reuses it. Before each test a URL sink is installed as the https
 * handler; after each test the handler is removed and the HUD list is cleared. Actions that end or
 * restart the application run inside an event loop through exitCodeOf. The database tests move the
 * data folder aside and put it back from a scope guard. The unwritable-settings test must stay
 * last because it leaves the settings file unwritable.
 */
#include <QtTest>
#include <QClipboard>
#include <QDesktopServices>
#include <QScreen>
#include <QWindow>

#include <memory>

#include <sys/stat.h>

#include "DatabaseFile.h"
#include "DatabaseLock.h"
#include "FullDisk.h"
#include "TestSandbox.h"
#include "ctrl/Dispatch.h"
#include "ctrl/GlobalCtrl.h"
#include "platform/DesktopUtil.h"
#include "platform/Platform.h"
#include "state/State.h"
#include "state/WindowState.h"
#include "storage/QuickStorage.h"
#include "storage/SimpleStorage.h"
#include "storage/Storage.h"
#include "storage/TextTransStorage.h"
#include "util/TimeUtil.h"

namespace {

// Receives the addresses the desktop would open.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    // Every address handed to open, in arrival order; tests clear it before they count.
    QList<QUrl> m_opened;
public slots:
    // Must stay a slot: QDesktopServices calls it by the name "open" given in init.
    void open(const QUrl& url) { m_opened << url; }
};

// Every action goes to the Ctrl_Global target, and the dispatcher's boolean is returned. Tests
// expect true even for unknown window names such as "nothing".
bool run(const QString& action, const QVariantList& args = {})
{
    return Dispatch::instance()->run(Dispatch::Ctrl_Global, action, args);
}

// Runs the action inside a running event loop and returns the loop's exit code.
int exitCodeOf(const QString& action, const QVariantList& args)
{
    // A zero-delay timer runs the action only after exec has started the loop, so an exit the
    // action asks for reaches a running loop.
    QTimer::singleShot(0, [=] { run(action, args); });
    // If the action never ends the loop, this timer ends it after 2000 ms with 12345, the code
    // emptyLanguageDoesNothing expects.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(12345); });
    giveUp.start(2000);
    // Returns whatever code ended the loop: the action's own, or 12345 from the give-up timer.
    return QCoreApplication::exec();
}

} // namespace

class GlobalCtrlTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void raiseClosedWindowAsksQml();
    void raiseRestoresAndShowsWindow();
    void lowerAlwaysMeansMain();
    void centresOnScreenUnderCursor();
    void handsTheWindowItsRoom();
    void windowReportsReachRegistry();
    void fontSizeLevels_data();
    void fontSizeLevels();
    void changeLanguageRestarts_data();
    void changeLanguageRestarts();
    void emptyLanguageDoesNothing();
    void windowExitSavesFrameAndEnds();
    void mainActivationRefreshesOncePerDay();
    void quitStyleExpiry_data();
    void quitStyleExpiry();
    void clearCacheKeepsSettings();
    void copiesToClipboard();
    void opensWebAddresses();
    void failedWebAddressOffersCopy();
    void raiseMainWindowAndTrans();
    void themeFromAppearance();
    void afterLoginTriggerPlacement_data();
    void afterLoginTriggerPlacement();
    void sessionTimerStartsOnce();
    void unusableDatabaseTold_data();
    void unusableDatabaseTold();
    void changesNotKeptToldAtTheEnd();
    // Last: the settings file stays unwritable for the rest of the run.
    void unwritableSettingsToldOnce();

private:
    // Its validity is checked once in initTestCase, before any test runs.
    TestSandbox m_sandbox;
    // Made once and never replaced; lowerAlwaysMeansMain and raiseMainWindowAndTrans hide it, and
    // each of them leaves it visible again.
    QWindow* m_main = nullptr;
    // Lives as long as the test object, so the handler pointer given to QDesktopServices stays
    // valid.
    UrlSink m_sink;
    // Cached State::instance(); tests set its m_ fields directly to prepare each case.
    State* m_state = nullptr;
};

void GlobalCtrlTest::initTestCase()
{
    QVERIFY(m_sandbox.isValid());
    m_state = State::instance();
    m_main = new QWindow();
    // Other windows are tied to the controller only through titles from WindowState; this one is
    // handed over directly by setMainWindow below.
    m_main->setTitle("Glossamer");
    m_main->resize(800, 500);
    m_main->show();
    // Waits until the window is mapped, so later visibility and size checks see a real window.
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
    GlobalCtrl::instance()->setMainWindow(m_main);
}

void GlobalCtrlTest::init()
{
    // Installed again before every test because cleanup removes it; failedWebAddressOffersCopy
    // removes it itself to make opening fail.
    QDesktopServices::setUrlHandler("https", &m_sink, "open");
}

void GlobalCtrlTest::cleanup()
{
    QDesktopServices::unsetUrlHandler("https");
    // Clears HUD records so that every test that expects exactly one record starts from zero.
    m_state->setWindowHud({});
}

void GlobalCtrlTest::raiseClosedWindowAsksQml()
{
    // Starts closed so the first raise has to ask QML to show the window.
    m_state->m_showSettingWindow = false;
    QSignalSpy shown(m_state, &State::showSettingWindowChange);
    QVERIFY(run("raiseWindow", {"setting"}));
    QVERIFY(m_state->showSettingWindow());
    QVERIFY(run("raiseWindow", {"setting"}));
    // Two emissions although the flag was already true after the first raise: the test requires
    // the change signal on every raise.
    QCOMPARE(shown.count(), 2);

    QSignalSpy term(m_state, &State::showTermWindowChange);
    QVERIFY(run("raiseWindow", {"term"}));
    QCOMPARE(term.count(), 1);
    // An unknown window name is still reported as handled.
    QVERIFY(run("raiseWindow", {"nothing"}));
}

void GlobalCtrlTest::raiseRestoresAndShowsWindow()
{
    QWindow about;
    about.setTitle(WindowState::instance()->title(WindowState::About));
    about.resize(300, 200);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    about.showMinimized();
    QCOMPARE(about.windowState(), Qt::WindowMinimized);
    // The hint is set after minimizing, so the raise must both restore the window and clear the
    // hint.
    about.setFlag(Qt::WindowStaysOnBottomHint, true);

    m_state->m_showAboutWindow = false;
    QVERIFY(run("raiseWindow", {"about"}));
    QCOMPARE(about.windowState(), Qt::WindowNoState);
    QVERIFY(about.isVisible());
    // A raise leaves neither stay-on-bottom nor stay-on-top behind.
    QVERIFY(!(about.flags() & Qt::WindowStaysOnBottomHint));
    QVERIFY(!(about.flags() & Qt::WindowStaysOnTopHint));
    // The window exists, so QML is not asked to create another.
    QVERIFY(!m_state->showAboutWindow());
}

void GlobalCtrlTest::lowerAlwaysMeansMain()
{
    QWindow term;
    term.setTitle(WindowState::instance()->title(WindowState::Term));
    term.show();
    QVERIFY(QTest::qWaitForWindowExposed(&term));
    // The window named is ignored: lowering "term" hides the main window and leaves term visible.
    QVERIFY(run("lowerWindow", {"term"}));
    QVERIFY(term.isVisible());
    QVERIFY(!m_main->isVisible());
    // Brings the shared main window back for the tests that follow.
    QVERIFY(run("raiseWindow", {"main"}));
    QVERIFY(m_main->isVisible());
}

void GlobalCtrlTest::centresOnScreenUnderCursor()
{
    QWindow setting;
    setting.setTitle(WindowState::instance()->title(WindowState::Setting));
    setting.resize(400, 300);
    setting.setPosition(5, 5);
    setting.show();
    QVERIFY(QTest::qWaitForWindowExposed(&setting));
    QScreen* screen = QGuiApplication::primaryScreen();
    QCursor::setPos(screen, screen->geometry().center());
    // Retries until the cursor position really lies on a screen, because moving the cursor is not
    // synchronous here.
    QTRY_VERIFY(QGuiApplication::screenAt(QCursor::pos()));

    QVERIFY(run("windowCenterInScreen", {"setting"}));
    // The full geometry, not the work area (under Xvfb without panels the two coincide).
    const QRect area = screen->geometry();
    // Worked example: on a 1920x1080 screen at the origin, the 400x300 window lands at (760, 390).
    QCOMPARE(setting.position(), QPoint(area.left() + (area.width() - 400) / 2,
                                        area.top() + (area.height() - 300) / 2));
}

// The room goes to the window itself as a size: the whole work area for a frameless
// one, less a frame for a framed one (no window manager here tells which: a likely one).
void GlobalCtrlTest::handsTheWindowItsRoom()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    QCursor::setPos(screen, screen->geometry().center());
    QTRY_VERIFY(QGuiApplication::screenAt(QCursor::pos()));
    const QSize area = screen->availableGeometry().size();

    QWindow detail;
    detail.setTitle(WindowState::instance()->title(WindowState::CopyTransDetail));
    // Neither window is ever shown; the size arrives as the window's "room" property while it
    // stays hidden.
    detail.setFlags(Qt::Tool | Qt::FramelessWindowHint);
    QVERIFY(run("windowRoomInScreen", {"copyTransDetail"}));
    QCOMPARE(detail.property("room").toSize(), area);

    QWindow term;
    term.setTitle(WindowState::instance()->title(WindowState::Term));
    term.setFlags(Qt::Dialog);
    QVERIFY(run("windowRoomInScreen", {"term"}));
    const QSize room = term.property("room").toSize();
    // A framed window gets less than the work area in both directions but more than half its
    // height; on failure the size it got is printed.
    QVERIFY2(room.width() < area.width() && room.height() < area.height() && room.height() > area.height() / 2,
             qPrintable(QString("%1x%2").arg(room.width()).arg(room.height())));

    // A window that is not there gets nothing, and nothing else does.
    detail.setProperty("room", QVariant());
    // No window titled for About exists, so the call still succeeds and the detail window's
    // cleared property stays invalid.
    QVERIFY(run("windowRoomInScreen", {"about"}));
    QVERIFY(!detail.property("room").isValid());
}

void GlobalCtrlTest::windowReportsReachRegistry()
{
    WindowState* registry = WindowState::instance();
    // true registers the window id and marks it active; false removes the id again, while
    // windowActiveChange only switches activity.
    QVERIFY(run("windowStateChange", {"termSent", true}));
    QVERIFY(registry->hasWindowId(WindowState::TermSent));
    QVERIFY(registry->isActive(WindowState::TermSent));
    QVERIFY(run("windowActiveChange", {"termSent", false}));
    QVERIFY(!registry->isActive(WindowState::TermSent));
    QVERIFY(run("windowStateChange", {"termSent", false}));
    QVERIFY(!registry->hasWindowId(WindowState::TermSent));
}

void GlobalCtrlTest::fontSizeLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("large");
    // Level maps to the "large" size: -1 gives 14, 1 gives 20, and 9, named the largest, gives 22.
    QTest::newRow("-1") << -1 << 14;
    QTest::newRow("1") << 1 << 20;
    QTest::newRow("9 is the largest") << 9 << 22;
}

void GlobalCtrlTest::fontSizeLevels()
{
    QFETCH(int, level);
    QFETCH(int, large);
    QSignalSpy changed(m_state, &State::windowFontSizeChange);
    QVERIFY(run("changeFontSizeLevel", {level}));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_state->windowFontSize().value("large").toInt(), large);
    // The level is stored as its decimal string exactly as given, so -1 is kept as "-1".
    QCOMPARE(QuickStorage::instance()->value("fontSize"), QString::number(level));
}

void GlobalCtrlTest::changeLanguageRestarts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("preferred");
    // Plain "zh" is stored as given but written to AppleLanguages as "zh-Hans"; the other codes go
    // through unchanged.
    QTest::newRow("zh") << "zh" << "zh-Hans";
    QTest::newRow("zh-Hant") << "zh-Hant" << "zh-Hant";
    QTest::newRow("en") << "en" << "en";
}

void GlobalCtrlTest::changeLanguageRestarts()
{
    QFETCH(QString, code);
    QFETCH(QString, preferred);
    QSignalSpy changed(m_state, &State::languageChange);
    // The loop must end with -10086 and not with the give-up code 12345, so changeLanguage ends
    // the loop itself.
    QCOMPARE(exitCodeOf("changeLanguage", {code}), -10086);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_state->language(), code);
    QCOMPARE(QuickStorage::instance()->value("language"), code);
    // The preferred-language list holds exactly one entry.
    QCOMPARE(Platform::instance()->userDefaultValue("AppleLanguages").toStringList(),
             QStringList{preferred});
}

void GlobalCtrlTest::emptyLanguageDoesNothing()
{
    // A known value beforehand makes it possible to see that nothing was written.
    QuickStorage::instance()->setValue("language", "en");
    QSignalSpy changed(m_state, &State::languageChange);
    // 12345 means the give-up timer ended the loop, so the empty code neither restarted nor
    // emitted anything.
    QCOMPARE(exitCodeOf("changeLanguage", {""}), 12345);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(QuickStorage::instance()->value("language"), QString("en"));
}

void GlobalCtrlTest::windowExitSavesFrameAndEnds()
{
    // A cached translation row keyed "h1"; exiting must remove it.
    QVERIFY(TextTransStorage::insert("h1", "t", "r", "en", "zh", "1"));
    // Both child windows are marked open so the exit can be seen closing them.
    m_state->m_showTermWindow = true;
    m_state->m_showAboutWindow = true;
    m_main->resize(1152, 648);
    QScreen* screen = QGuiApplication::primaryScreen();
    QCursor::setPos(screen, screen->geometry().center());
    // Resizing is carried out by the window system later, so the size is polled until it arrives.
    QTRY_COMPARE(m_main->size(), QSize(1152, 648));

    QCOMPARE(exitCodeOf("windowExit", {}), 0);
    // The full geometry, not the work area (under Xvfb without panels the two coincide).
    const QRect area = screen->geometry();
    // The format is screen width|screen height|window width|window height, for example
    // "1920|1080|1152|648".
    QCOMPARE(QuickStorage::instance()->value("winFrameTemp"),
             QStringLiteral("%1|%2|1152|648").arg(area.width()).arg(area.height()));
    QVERIFY(!m_state->showTermWindow());
    QVERIFY(!m_state->showAboutWindow());
    QVERIFY(TextTransStorage::query("h1").isEmpty());
}

void GlobalCtrlTest::mainActivationRefreshesOncePerDay()
{
    GlobalCtrl* global = GlobalCtrl::instance();
    // Zero counts as never activated, so the first activation always refreshes.
    global->setLastMainActivation(0);
    QVERIFY(run("windowActiveChange", {"main", true}));
    const quint32 first = global->lastMainActivation();
    QVERIFY(first != 0);

    const quint32 now = TimeUtil::currentSecs();
    // 5 s short of a day (86400 s) old: the activation must leave the stamp as it was.
    global->setLastMainActivation(now - 86400 + 5);
    QVERIFY(run("windowActiveChange", {"main", true}));
    QCOMPARE(global->lastMainActivation(), now - 86400 + 5);

    // One second past a day: the activation must refresh the stamp to at least now.
    global->setLastMainActivation(now - 86401);
    QVERIFY(run("windowActiveChange", {"main", true}));
    QVERIFY(global->lastMainActivation() >= now);

    // Deactivation never refreshes.
    global->setLastMainActivation(1);
    QVERIFY(run("windowActiveChange", {"main", false}));
    // Deactivation leaves even the stamp 1, far past a day, untouched.
    QCOMPARE(global->lastMainActivation(), 1u);
}

void GlobalCtrlTest::quitStyleExpiry_data()
{
    const quint32 now = TimeUtil::currentSecs();
    const QString version = State::instance()->version();
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("style");
    // Stored form is "<version>_<style>_<seconds>"; only the current version, a well-formed value
    // and an age below a week keep the style.
    QTest::newRow("fresh") << QString("%1_hide_%2").arg(version).arg(now) << "hide";
    // 604798 s is 2 s short of a week (604800 s), so the style survives; exactly a week clears it.
    QTest::newRow("a week less 2 s") << QString("%1_close_%2").arg(version).arg(now - 604798) << "close";
    QTest::newRow("a week old") << QString("%1_close_%2").arg(version).arg(now - 604800) << "";
    QTest::newRow("other version") << QString("Alpha0.0.1(1)_hide_%1").arg(now) << "";
    QTest::newRow("malformed") << QString("hide") << "";
    QTest::newRow("missing") << QString() << "";
}

void GlobalCtrlTest::quitStyleExpiry()
{
    QFETCH(QString, stored);
    QFETCH(QString, style);
    QuickStorage::instance()->setValue("quitStyle", stored);
    QSignalSpy changed(m_state, &State::quitStyleChange);
    GlobalCtrl::instance()->restoreQuitStyle();
    // The signal comes once whatever the outcome, including when the style ends up empty.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_state->quitStyle(), style);
}

void GlobalCtrlTest::clearCacheKeepsSettings()
{
    QuickStorage* store = QuickStorage::instance();
    // Remembering also stores "<version>_hide_<seconds>", which the next line checks by prefix.
    QVERIFY(run("quitStyleRemember", {"hide"}));
    QCOMPARE(m_state->quitStyle(), QString("hide"));
    QVERIFY(store->value("quitStyle").startsWith(m_state->version() + "_hide_"));
    // Seeds the keys the cache clear must remove and the two settings it must keep.
    store->setValue("winFrameTemp", "1|2|3|4");
    store->setValue("language", "zh-Hant");
    store->setValue("fontSize", "1");
    QVERIFY(TextTransStorage::insert("h2", "t", "r", "en", "zh", "1"));

    // Clears the quit style in both the store and State, the saved frame and cached translations;
    // language and font size stay.
    QVERIFY(run("clearCache"));
    QVERIFY(store->value("quitStyle").isEmpty());
    QVERIFY(store->value("winFrameTemp").isEmpty());
    QVERIFY(m_state->quitStyle().isEmpty());
    QVERIFY(TextTransStorage::query("h2").isEmpty());
    QCOMPARE(store->value("language"), QString("zh-Hant"));
    QCOMPARE(store->value("fontSize"), QString("1"));
}

void GlobalCtrlTest::copiesToClipboard()
{
    // Chinese and Latin text together must reach the clipboard unchanged.
    QVERIFY(run("copyText", {"译文 text"}));
    QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Clipboard), QString("译文 text"));
}

void GlobalCtrlTest::opensWebAddresses()
{
    m_sink.m_opened.clear();
    // An empty address opens nothing and raises no notice, even though failure reporting is asked
    // for.
    QVERIFY(run("openWebUrl", {"", true}));
    QVERIFY(m_sink.m_opened.isEmpty());
    QVERIFY(m_state->windowHud().isEmpty());
    // The space in the path is accepted and the host still parses as example.invalid.
    QVERIFY(run("openWebUrl", {"https://example.invalid/a b", true}));
    QCOMPARE(m_sink.m_opened.size(), 1);
    QCOMPARE(m_sink.m_opened.first().host(), QString("example.invalid"));
    QVERIFY(m_state->windowHud().isEmpty());
}

void GlobalCtrlTest::failedWebAddressOffersCopy()
{
    // No handler and no browser anywhere: the open fails.
    QDesktopServices::unsetUrlHandler("https");
    // An empty temporary folder as PATH leaves no browser program to start.
    QTemporaryDir emptyPath;
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", emptyPath.path().toLocal8Bit());
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    qunsetenv("XDG_CURRENT_DESKTOP");

    // With the second argument false, a failed open adds no HUD record.
    QVERIFY(run("openWebUrl", {"https://example.invalid/x", false}));
    QVERIFY(m_state->windowHud().isEmpty());

    // With true, one "info" record for the main window carries the address as its message and a
    // copy button.
    QVERIFY(run("openWebUrl", {"https://example.invalid/x", true}));
    // PATH is put back before the comparisons below.
    qputenv("PATH", oldPath);
    QCOMPARE(m_state->windowHud().size(), 1);
    const QVariantMap record = m_state->windowHud().first().toMap();
    QCOMPARE(record.value("type").toString(), QString("info"));
    QCOMPARE(record.value("window").toString(), QString("main"));
    QCOMPARE(record.value("message").toString(), QString("https://example.invalid/x"));
    QCOMPARE(record.value("sureBtnText").toString(), QString("好的，复制地址"));

    QGuiApplication::clipboard()->setText("before");
    // Tapping the record's sure button, found by its tag, replaces "before" on the clipboard with
    // the address.
    emit m_state->windowHudSureTap(record.value("tag").toInt());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("https://example.invalid/x"));
}

void GlobalCtrlTest::raiseMainWindowAndTrans()
{
    // Preset to 1 so the test can see that the raise leaves the request block alone.
    m_state->m_textTransSourceRequestBlock = 1;
    m_state->m_showCopyTransDetail = true;
    m_main->hide();
    // Arguments are the source text, source language and target language.
    QVERIFY(run("raiseMainWindowAndTrans", {"hello", "en", "zh"}));
    QVERIFY(m_main->isVisible());
    QCOMPARE(m_state->mainCurPage(), QString("textTransPage"));
    QCOMPARE(m_state->textTransSource(), QString("hello"));
    QCOMPARE(m_state->textTransSourceLang(), QString("en"));
    QCOMPARE(m_state->textTransTargetLang(), QString("zh"));
    QCOMPARE(m_state->textTransSourceRequestBlock(), 1);
    // The copy-translation detail is closed as the main window takes over.
    QVERIFY(!m_state->showCopyTransDetail());
}

void GlobalCtrlTest::themeFromAppearance()
{
    // "Dark" yields the style "dark"; any other value seen here yields "light".
    DesktopUtil::setUserDefault("AppleInterfaceStyle", "Dark");
    GlobalCtrl::instance()->checkTheme();
    QCOMPARE(m_state->appThemeStyle(), QString("dark"));
    DesktopUtil::setUserDefault("AppleInterfaceStyle", "Light");
    // The spy starts after the first check, so it counts only the switch from dark to light: one
    // emission.
    QSignalSpy changed(m_state, &State::appThemeStyleChange);
    GlobalCtrl::instance()->checkTheme();
    QCOMPARE(m_state->appThemeStyle(), QString("light"));
    QCOMPARE(changed.count(), 1);
}

void GlobalCtrlTest::afterLoginTriggerPlacement_data()
{
    QTest::addColumn<QString>("posi");
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QString>("wantPosi");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // An offset must be exactly two integers joined by "_"; anything else falls back to 8 and 8,
    // and an empty position falls back to "righttop".
    QTest::newRow("nothing stored") << "" << "" << "righttop" << 8 << 8;
    // A stored position is taken as it stands, and negative offsets such as -3 are accepted.
    QTest::newRow("stored") << "lefbottom" << "12_-3" << "lefbottom" << 12 << -3;
    // The position survives even when the offset is rejected and replaced by 8 and 8.
    QTest::newRow("second part not a number") << "leftop" << "12_x" << "leftop" << 8 << 8;
    QTest::newRow("three parts") << "" << "1_2_3" << "righttop" << 8 << 8;
    QTest::newRow("empty part") << "" << "_4" << "righttop" << 8 << 8;
}

void GlobalCtrlTest::afterLoginTriggerPlacement()
{
    QFETCH(QString, posi);
    QFETCH(QString, offset);
    QFETCH(QString, wantPosi);
    QFETCH(int, x);
    QFETCH(int, y);
    QuickStorage::instance()->setValue("copyTransPosi", posi);
    QuickStorage::instance()->setValue("copyTransPosiOff", offset);
    GlobalCtrl::instance()->initAfterLogin();
    const QVariantMap data = State::instance()->copyTransData();
    QCOMPARE(data.value("posi").toString(), wantPosi);
    QCOMPARE(data.value("posiXoff").toInt(), x);
    QCOMPARE(data.value("posiYoff").toInt(), y);
}

void GlobalCtrlTest::sessionTimerStartsOnce()
{
    GlobalCtrl* global = GlobalCtrl::instance();
    // Counts all timer children first, so an unrelated existing timer does not disturb the check.
    const int before = global->findChildren<QTimer*>().size();
    global->startSessionTimer();
    // A second start adds no second timer.
    global->startSessionTimer();
    QVERIFY(global->isSessionTimerRunning());
    QCOMPARE(global->findChildren<QTimer*>().size(), before + 1);
    global->stopSessionTimer();
    QVERIFY(!global->isSessionTimerRunning());
    // Stopping removes the timer child itself, not just its running state.
    QCOMPARE(global->findChildren<QTimer*>().size(), before);
}

// A database that can keep nothing of the run (a file that can neither be read nor moved
// aside, a data folder that cannot be made, read-only or closed to this run, a read-only
// file, one closed to this run or held by another program, something else in its place),
// and one that another program holds for a while during the run, is named to the user as
// the settings file is, each in its own words.
void GlobalCtrlTest::unusableDatabaseTold_data()
{
    // The enum value travels as an int through the data table.
    QTest::addColumn<int>("why");
    QTest::addColumn<QString>("opening");
    // The expected beginning of the HUD message.
    QTest::newRow("unreadable file, read-only folder") << int(Storage::Unusable::Unreadable) << "数据库文件无法读取";
    QTest::newRow("data folder cannot be made") << int(Storage::Unusable::NoFolder) << "数据文件夹无法创建";
    QTest::newRow("read-only file") << int(Storage::Unusable::ReadOnly) << "数据库文件是只读的";
    // The trailing "；" tells this row apart from the next one, whose message begins the same way
    // but continues with "，".
    QTest::newRow("read-only folder") << int(Storage::Unusable::ReadOnlyFolder) << "数据文件夹是只读的；";
    QTest::newRow("read-only folder without a file")
        << int(Storage::Unusable::ReadOnlyFolderNoFile) << "数据文件夹是只读的，无法在其中创建数据库文件";
    QTest::newRow("folder that cannot be opened") << int(Storage::Unusable::FolderDenied) << "数据文件夹无法打开";
    QTest::newRow("file that cannot be opened") << int(Storage::Unusable::FileDenied) << "数据库文件无法打开";
    QTest::newRow("file locked by another program")
        << int(Storage::Unusable::Locked) << "数据库文件正被另一个程序使用";
    QTest::newRow("pipe in the file's place") << int(Storage::Unusable::NotAFile) << "数据库文件的位置上不是普通文件";
    QTest::newRow("link to nowhere") << int(Storage::Unusable::CannotOpen) << "数据库文件无法打开或创建";
    QTest::newRow("file held during the run")
        << int(Storage::Unusable::HeldDuringRun) << "数据库文件正被另一个程序占用";
    QTest::newRow("table dropped during the run")
        << int(Storage::Unusable::ChangedDuringRun) << "数据库文件在运行中被另一个程序改动";
}

void GlobalCtrlTest::unusableDatabaseTold()
{
    QFETCH(int, why);
    QFETCH(QString, opening);
    // Drops any open storage so the next instance() opens the folder this case prepares.
    Storage::resetInstance();
    const QString path = Storage::databasePath();
    const QString folder = QFileInfo(path).absolutePath();
    // Earlier tests' data waits beside it.
    const QString kept = folder + ".kept";
    // Moves earlier tests' data aside; fails the test if the folder exists and cannot be moved.
    QVERIFY(!QFileInfo::exists(folder) || QDir().rename(folder, kept));
    // Runs on every way out, skip and failure included: it restores permissions before removing
    // the folder or the blocker file, then moves the kept data back.
    auto restore = qScopeGuard([&] {
        Storage::resetInstance();
        if (Storage::Unusable(why) == Storage::Unusable::FolderDenied)
            TestSandbox::setAccessible(folder, true);
        if (Storage::Unusable(why) == Storage::Unusable::FileDenied)
            TestSandbox::setAccessible(path, true);
        TestSandbox::setWritable(path, true);
        TestSandbox::setWritable(folder, true);
        // The NoFolder case leaves a plain file at the folder's path, hence the file removal.
        if (QFileInfo(folder).isDir())
            QDir(folder).removeRecursively();
        else
            QFile::remove(folder);
        if (QFileInfo::exists(kept))
            QDir().rename(kept, folder);
    });
    // The path the notice must name: the file by default, the folder for folder cases.
    QString named = path;
    // Keeps any lock held until it is reset or the test ends.
    std::unique_ptr<DatabaseLock> lock;
    switch (Storage::Unusable(why)) {
    case Storage::Unusable::Unreadable: {
        QVERIFY(QDir().mkpath(folder));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 8192 bytes of 'x' in a folder then made read-only; the expected warning says the file
        // cannot be moved aside.
        QVERIFY(file.write(QByteArray(8192, 'x')) == 8192);
        file.close();
        if (!TestSandbox::setWritable(folder, false))
            QSKIP("no folder can be made read-only here");
        // ignoreMessage also fails the test if this warning never comes, so each case requires its
        // own warning.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be moved aside"));
        break;
    }
    case Storage::Unusable::NoFolder: {
        named = folder;
        // A regular file at the folder's path stops the folder from being made.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be created"));
        break;
    }
    case Storage::Unusable::ReadOnly:
    case Storage::Unusable::ReadOnlyFolder:
        if (Storage::Unusable(why) == Storage::Unusable::ReadOnlyFolder)
            named = folder;
        // Opening and dropping the storage once leaves an existing file and folder, whose
        // permission is then taken away.
        Storage::instance();
        Storage::resetInstance();
        if (!TestSandbox::setWritable(named, false))
            QSKIP("nothing can be made read-only here");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is read-only"));
        break;
    case Storage::Unusable::ReadOnlyFolderNoFile:
        named = folder;
        QVERIFY(QDir().mkpath(folder));
        if (!TestSandbox::setWritable(folder, false))
            QSKIP("no folder can be made read-only here");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("holds no database"));
        break;
    case Storage::Unusable::FolderDenied:
    case Storage::Unusable::FileDenied:
        if (Storage::Unusable(why) == Storage::Unusable::FolderDenied)
            named = folder;
        Storage::instance();
        Storage::resetInstance();
        if (!TestSandbox::setAccessible(named, false))
            QSKIP("nothing can be closed here");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("may not be"));
        break;
    case Storage::Unusable::Locked:
        Storage::instance();
        Storage::resetInstance();
        // An exclusive lock from this process stands in for another program holding the file from
        // the start.
        lock = std::make_unique<DatabaseLock>(path, DatabaseLock::Kind::Exclusive);
        QVERIFY(lock->isHeld());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("held by another program"));
        break;
    case Storage::Unusable::NotAFile:
        QVERIFY(QDir().mkpath(folder));
        // A named pipe, mode 0600, sits where the database file should be.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is not a regular file"));
        break;
    case Storage::Unusable::CannotOpen:
        QVERIFY(QDir().mkpath(folder));
        // A symbolic link to a path on no mounted disk.
        QVERIFY(QFile::link("/a/disk/not/mounted/Glossamer.db", path));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be opened"));
        break;
    // Nothing is prepared for these two cases; the trouble is made only after the storage has
    // opened the file.
    case Storage::Unusable::HeldDuringRun:
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("held by another program; the changes of this run"));
        break;
    case Storage::Unusable::ChangedDuringRun:
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("was changed by another program"));
        break;
    default:
        QFAIL("no such row");
    }
    // Watching starts before the storage is opened again, so the HUD is still empty; for start-up
    // failures the notice appears when instance() below opens the database and falls back to
    // memory.
    GlobalCtrl::instance()->watchSettingsWrites();
    QVERIFY(m_state->windowHud().isEmpty());

    const bool later = Storage::Unusable(why) == Storage::Unusable::HeldDuringRun;
    if (later || Storage::Unusable(why) == Storage::Unusable::ChangedDuringRun) {
        QVERIFY(!Storage::instance()->isInMemory());
        if (later) {
            // A read lock taken after a normal open, so the write below cannot be committed while
            // the lock is held.
            lock = std::make_unique<DatabaseLock>(path, DatabaseLock::Kind::Read);
            QVERIFY(lock->isHeld());
        } else {
            // Waits until queued writes have reached the file, so the table is dropped after them
            // and the next write meets the change.
            QTRY_COMPARE_WITH_TIMEOUT(Storage::instance()->pendingWrites(), 0, 60000);
            QVERIFY(DatabaseFile::run(path, "DROP TABLE defaultkv"));
        }
        // The write that must bring the notice; up to 60 s are allowed for it.
        QVERIFY(SimpleStorage::instance()->setValue("language", "en"));
        QTRY_COMPARE_WITH_TIMEOUT(m_state->windowHud().size(), 1, 60000);
    } else {
        QVERIFY(Storage::instance()->isInMemory());
    }
    QCOMPARE(m_state->windowHud().size(), 1);
    const QVariantMap tip = m_state->windowHud().first().toMap();
    // Only the held-during-run case gets the "for now" title; every other case gets the lasting
    // one.
    QCOMPARE(tip.value("title").toString(), later ? QString("本地数据暂时无法保存") : QString("本地数据无法保存"));
    const QString message = tip.value("message").toString();
    QVERIFY2(message.startsWith(opening), qPrintable(message));
    // The named path appears HTML-escaped, as the message is marked up.
    QVERIFY(message.contains(named.toHtmlEscaped()));
    QCOMPARE(tip.value("window").toString(), QString("main"));
    // Once however often the notice is asked for.
    GlobalCtrl::instance()->watchSettingsWrites();
    QCOMPARE(m_state->windowHud().size(), 1);
    // "For now" ends once the file has taken the changes, and so does its notice.
    if (later) {
        // Releasing the lock lets the pending change through; the notice must then go within 60 s.
        lock.reset();
        QTRY_VERIFY_WITH_TIMEOUT(m_state->windowHud().isEmpty(), 60000);
    }
}

// The end of a run whose changes the full disk took nowhere: before the window goes, it
// says how many, and the run ends once the user has read it.
void GlobalCtrlTest::changesNotKeptToldAtTheEnd()
{
    Storage::resetInstance();
    const QString folder = QFileInfo(Storage::databasePath()).absolutePath();
    const QString kept = folder + ".kept";
    QVERIFY(!QFileInfo::exists(folder) || QDir().rename(folder, kept));
    // A file system of the test's own mounted at the data folder, so it can be filled on purpose.
    auto disk = std::make_unique<FullDisk>(folder);
    auto restore = qScopeGuard([&] {
        Storage::resetInstance();
        disk.reset();
        QDir(folder).removeRecursively();
        if (QFileInfo::exists(kept))
            QDir().rename(kept, folder);
    });
    if (!disk->isMounted())
        QSKIP("no file system of our own can be mounted here");
    // Watching starts before the first write so failures from now on are reported.
    GlobalCtrl::instance()->watchSettingsWrites();
    QVERIFY(SimpleStorage::instance()->setValue("language", "en"));
    // The first write must reach the disk before it is filled, so only the next two count as lost.
    QTRY_COMPARE_WITH_TIMEOUT(Storage::instance()->pendingWrites(), 0, 60000);
    QVERIFY(disk->fill());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be written"));
    // Two writes to a full disk: these are the 2 changes the final notice counts.
    QVERIFY(SimpleStorage::instance()->setValue("language", "zh"));
    QVERIFY(SimpleStorage::instance()->setValue("versionBlock", "2.0"));
    QTRY_COMPARE_WITH_TIMEOUT(m_state->windowHud().size(), 1, 60000);
    QCOMPARE(m_state->windowHud().first().toMap().value("title").toString(), QString("本地数据暂时无法保存"));

    // The closing warning must begin with the count of lost changes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^2 changes of this run could be neither written"));
    QVariantMap told;
    bool answered = false;
    // Read and answered from inside the run's last wait.
    const auto answer = [&] {
        for (const QVariant& record : m_state->windowHud()) {
            if (record.toMap().value("title").toString() == QString("本地数据未能保存")) {
                told = record.toMap();
                answered = true;
                emit m_state->windowHudSureTap(told.value("tag").toInt());
            }
        }
    };
    QTimer poll;
    connect(&poll, &QTimer::timeout, answer);
    // Polls every 10 ms.
    poll.start(10);
    // Returns only once the final notice has been answered, which answered checks below.
    GlobalCtrl::instance()->finishLocalData();
    poll.stop();
    QVERIFY(answered);
    QCOMPARE(told.value("window").toString(), QString("main"));
    const QString message = told.value("message").toString();
    // The message states the count, 2, and names the database path.
    QVERIFY2(message.startsWith("数据库文件无法写入（磁盘可能已满），本次运行未能保存的更改共 2 项。"), qPrintable(message));
    QVERIFY(message.contains(Storage::databasePath().toHtmlEscaped()));
    // Nothing of it is left in the window.
    for (const QVariant& record : m_state->windowHud())
        QVERIFY(record.toMap().value("title").toString() != QString("本地数据未能保存"));
}

void GlobalCtrlTest::unwritableSettingsToldOnce()
{
    QuickStorage* store = QuickStorage::instance();
    store->setValue("fontSize", "1");
    // A first write succeeds, so no failure is pending before the watch starts.
    QVERIFY(!store->writeFailed());
    GlobalCtrl::instance()->watchSettingsWrites();
    QVERIFY(m_state->windowHud().isEmpty());

    // A folder where the file should be: nobody, root included, can write it.
    const QString file = Platform::instance()->userDefaultsFile();
    QVERIFY(QFile::remove(file));
    // A folder now stands at the settings file's path, so every write to it fails.
    QVERIFY(QDir().mkpath(file));
    store->setValue("fontSize", "2");
    store->setValue("language", "en");
    // Two failing writes, one notice: the notice is given only once.
    QCOMPARE(m_state->windowHud().size(), 1);
    const QVariantMap tip = m_state->windowHud().first().toMap();
    QCOMPARE(tip.value("title").toString(), QString("设置无法保存"));
    QVERIFY(tip.value("message").toString().contains(file.toHtmlEscaped()));
    QCOMPARE(tip.value("window").toString(), QString("main"));
}

// Supplies main and the application object whose loop exitCodeOf runs.
QTEST_MAIN(GlobalCtrlTest)
#include "tst_globalctrl.moc"
