/*
 * Acts as the process-wide hub that the QML windows and other controllers call for window
 * handling, settings switches, hotkeys and checks with the server. Requests for windows that do
 * not exist yet become State flags that QML reacts to, while existing windows are raised, placed
 * or sized using frame margins measured from windows already shown. Settings and database failures
 * from QuickStorage and Storage become Hud notices. At exit, finishLocalData gives waiting changes
 * a bounded time to reach the file. Hotkeys are read from "hotKey_<name>" records, installed
 * through a lazily created GlobalHotkeys and shown as text in State.
 */
#include "ctrl/GlobalCtrl.h"

#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "crash/CrashReport.h"
#include "util/CopyTransRules.h"
#include "ctrl/Dispatch.h"
#include "ctrl/FileTransCtrl.h"
#include "ctrl/TextTransCtrl.h"
#include "platform/GlobalHotkeys.h"
#include "platform/DesktopUtil.h"
#include "platform/Platform.h"
#include "service/FileTransService.h"
#include "service/GlobalService.h"
#include "service/UserService.h"
#include "state/Hud.h"
#include "state/State.h"
#include "state/User.h"
#include "state/WindowState.h"
#include "storage/QuickStorage.h"
#include "storage/SimpleStorage.h"
#include "storage/Storage.h"
#include "storage/TextTransStorage.h"
#include "util/AppConfig.h"
#include "util/OrbekService.h"
#include "util/TimeUtil.h"
#include "util/TransUtil.h"
#include "util/WindowPlacement.h"

namespace {

// Exit code that changeLanguage passes to QCoreApplication::exit; windowExit passes 0, so whoever
// runs the event loop can tell a relaunch from a plain quit.
constexpr int kRestartCode = -10086;
// 86400 s is one day. It is both the gap after which activating the main window refreshes version
// and config, and the time after which a skipped update is offered again.
constexpr quint32 kRefreshAfterSecs = 86400;
// 604800 s is seven days, the life of a remembered quit style.
constexpr quint32 kQuitStyleLifeSecs = 604800;
// 7200000 ms is two hours between session refreshes.
constexpr int kSessionRefreshMs = 7200000;
// 259200 s is three days in which a hotkey conflict is not asked about again after the user chose
// to ignore it.
constexpr quint32 kHotkeyQuietSecs = 259200;

// Hotkey names. Each is also the suffix of its storage key, as in "hotKey_copyTransOpen", and
// decides which GlobalHotkeys type and which State text a key belongs to.
const char kCopyTransOpen[] = "copyTransOpen";
const char kCopyTransQuick[] = "copyTransQuick";
// Set once the stored quick-search key has been checked for the old unasked default.
const char kQuickKeyMigrated[] = "hotKeyQuickDefaultChecked";
// In the "key|ctrl|shift|super" record format read by loadHotkey.
const char kOldQuickDefault[] = "G|1|0|0";

// Stored as "0" when off, empty when on (the default).
void switchCopyTransFlag(const QString& key, bool State::*flag, void (State::*changed)())
{
    // Works on any bool of State through member pointers, so each switch needs only its storage
    // key, its member and its change signal.
    State* state = State::instance();
    const bool current = state->*flag;
    // current is the value before the toggle, so turning off (current true) stores "0" and turning
    // on stores an empty value.
    QuickStorage::instance()->setValue(key, current ? QStringLiteral("0") : QString());
    state->*flag = !current;
    // The change signal is emitted through its member pointer so QML bindings on the flag re-read
    // it.
    emit(state->*changed)();
}

QScreen* screenUnderCursor()
{
    // Null when the cursor is over no screen; every caller here checks for that.
    return QGuiApplication::screenAt(QCursor::pos());
}

} // namespace

GlobalCtrl* GlobalCtrl::instance()
{
    // Created on first call and never deleted, since it has no parent.
    static GlobalCtrl* s_instance = new GlobalCtrl();
    return s_instance;
}

void GlobalCtrl::setRoot(QObject* root, QQmlApplicationEngine* engine, const QString& mainFont)
{
    // m_root is the object that shortCut sends its synthetic key events to. Until this is called,
    // shortCut does nothing.
    m_root = root;
    m_engine = engine;
    m_mainFont = mainFont;
}

QWindow* GlobalCtrl::findWindow(const QString& name) const
{
    // Only "main" comes from m_mainWindow. Every other name is looked up in WindowState and may be
    // null.
    if (name == QLatin1String("main"))
        return m_mainWindow;
    return WindowState::instance()->findWindow(name);
}

void GlobalCtrl::supportTextLang(bool force)
{
    QSharedPointer<TextTransCtrl> ctrl(new TextTransCtrl(nullptr));
    ctrl->supportLang(force);
    // Released here on purpose: start-up waits for no reply.
}

void GlobalCtrl::supportFileLang(bool force)
{
    // More than three entries counts as a list already filled; a list of two entries is filled
    // again from the cache. force skips this test.
    if (!force && State::instance()->fileTransLangData().size() > 3)
        return;
    QVariantMap langs;
    // Only the cache is read. When nothing is cached, State's list stays as it is.
    if (TransUtil::cachedLangMap(FileTransService::CacheKey, &langs))
        FileTransCtrl::applyLangList(langs);
}

void GlobalCtrl::watchSettingsWrites()
{
    // The path is HTML-escaped so characters such as "<" in it show literally in the notice.
    const auto tell = []() {
        const QString file = Platform::instance()->userDefaultsFile();
        qWarning("Settings cannot be written: %s", qUtf8Printable(file));
        Hud::warn(QObject::tr("设置无法保存"),
                  QObject::tr("设置文件无法写入，更改在下次启动后不会保留：%1").arg(file.toHtmlEscaped()),
                  QStringLiteral("main"));
    };
    QuickStorage* settings = QuickStorage::instance();
    // Drops the connection of an earlier call, so calling this again never stacks handlers. Before
    // the first connect the connection is empty and disconnecting it does nothing.
    disconnect(m_settingsWatch);
    // A failure recorded before this call is told at once instead of through the signal.
    if (settings->writeFailed())
        tell();
    else
        m_settingsWatch = connect(settings, &QuickStorage::firstWriteFailure, this, tell);
    // The database the same way, when nothing of this run can be kept in it; a notice
    // given again would tell at once what is already told.
    if (m_databaseWatched)
        return;
    // Set before registering, so the database handlers are registered once however often this
    // runs.
    m_databaseWatched = true;
    Storage::onUnusableFile([this](const QString& file, Storage::Unusable why) {
        QString message;
        switch (why) {
        case Storage::Unusable::Unreadable:
            message = QObject::tr("数据库文件无法读取，也无法移到一旁；本次运行的设置和历史记录不会保留：%1");
            break;
        case Storage::Unusable::NoFolder:
            message = QObject::tr("数据文件夹无法创建；本次运行的设置和历史记录不会保留：%1");
            break;
        case Storage::Unusable::ReadOnly:
            message = QObject::tr("数据库文件是只读的；本次运行的设置和历史记录不会保留，上次运行的历史记录也无法清除：%1");
            break;
        case Storage::Unusable::ReadOnlyFolder:
            message = QObject::tr("数据文件夹是只读的；本次运行的设置和历史记录不会保留，上次运行的历史记录也无法清除：%1");
            break;
        case Storage::Unusable::ReadOnlyFolderNoFile:
            message = QObject::tr("数据文件夹是只读的，无法在其中创建数据库文件；本次运行的设置和历史记录不会保留：%1");
            break;
        case Storage::Unusable::FolderDenied:
            message = QObject::tr("数据文件夹无法打开；本次运行的设置和历史记录不会保留，上次运行的历史记录也无法清除：%1");
            break;
        case Storage::Unusable::FileDenied:
            message = QObject::tr("数据库文件无法打开；本次运行的设置和历史记录不会保留，上次运行的历史记录也无法清除：%1");
            break;
        case Storage::Unusable::Locked:
            message = QObject::tr("数据库文件正被另一个程序使用；本次运行的设置和历史记录不会保留：%1");
            break;
        case Storage::Unusable::NotAFile:
            message = QObject::tr("数据库文件的位置上不是普通文件；本次运行的设置和历史记录不会保留：%1");
            break;
        case Storage::Unusable::CannotOpen:
            message = QObject::tr("数据库文件无法打开或创建（例如它是指向不存在位置的链接）；本次运行的设置和历史记录不会保留：%1");
            break;
        case Storage::Unusable::HeldDuringRun:
            message = QObject::tr("数据库文件正被另一个程序占用；本次运行的更改会在它释放文件后写入，退出时仍被占用的话，设置的更改会在下次启动时写入：%1");
            break;
        case Storage::Unusable::WriteFailing:
            message = QObject::tr("数据库文件现在无法写入（磁盘可能已满）；本次运行的更改会保留，并在可以写入时写入，退出时仍无法保留的更改会告诉你有多少：%1");
            break;
        case Storage::Unusable::LostDuringRun:
            message = QObject::tr("数据库文件在运行中被移走或替换；本次运行的更改只保留到程序退出：%1");
            break;
        case Storage::Unusable::ChangedDuringRun:
            message = QObject::tr("数据库文件在运行中被另一个程序改动或已损坏；本次运行的更改只保留到程序退出：%1");
            break;
        case Storage::Unusable::ChangeRefused:
            message = QObject::tr("数据库文件拒绝了本次运行的一项更改（上次运行留下的记录与它冲突）；这项更改只保留到程序退出：%1");
            break;
        }
        // Only these two reasons leave the changes on their way to the file; their notices are
        // kept so they can be taken down later.
        const bool later = why == Storage::Unusable::HeldDuringRun || why == Storage::Unusable::WriteFailing;
        const int tag = Hud::warn(later ? QObject::tr("本地数据暂时无法保存") : QObject::tr("本地数据无法保存"),
                                  message.arg(file.toHtmlEscaped()), QStringLiteral("main"));
        // Collected for onCaughtUp below; notices for the other reasons stay up.
        if (later)
            m_databaseForNow << tag;
    });
    // "For now" is over once the file has taken everything.
    Storage::onCaughtUp([this]() {
        // Takes down every "for now" notice at once and forgets their tags, so a later catch-up
        // dismisses nothing twice.
        for (const int tag : qAsConst(m_databaseForNow))
            Hud::instance()->dismiss(tag);
        m_databaseForNow.clear();
    });
}

void GlobalCtrl::finishLocalData()
{
    // The user's changes that still wait for the file get their last while; the windows go
    // on drawing meanwhile, but take no input.
    if (Storage::userChangesWaitingAtTheEnd() > 0) {
        // A nested loop checked every 10 ms. It quits at the first tick where nothing waits any
        // more or ExitWait has passed, so the wait can run over ExitWait by up to one tick.
        QEventLoop settling;
        QElapsedTimer waited;
        waited.start();
        QTimer poll;
        connect(&poll, &QTimer::timeout, &settling, [&] {
            if (Storage::userChangesWaitingAtTheEnd() == 0 || waited.elapsed() >= Storage::ExitWait.count())
                settling.quit();
        });
        poll.start(10);
        settling.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Zero wait: the waiting has already happened above, and the outcome reports how many changes
    // were lost.
    const Storage::ExitOutcome outcome = Storage::endRun(std::chrono::milliseconds(0));
    // Nothing lost, no notice and no wait.
    if (outcome.notKept == 0)
        return;
    const QString file = Storage::databasePath();
    // The last word of the run: the window stays until it is read, and goes with it.
    QEventLoop told;
    // done can run after this method has returned and told is gone, for example when the notice is
    // closed later; the guard makes it do nothing then.
    QPointer<QEventLoop> waiting(&told);
    const auto done = [waiting]() {
        if (waiting)
            waiting->quit();
    };
    // Brought back where the run went on out of sight (the tray, the task bar); else left
    // as the user has it, maximised or not.
    if (!m_mainWindow || !m_mainWindow->isVisible() || m_mainWindow->visibility() == QWindow::Minimized)
        raiseWindow(QStringLiteral("main"));
    // Hiding the main window also ends the wait, just as closing the notice does.
    QMetaObject::Connection hidden;
    if (m_mainWindow)
        hidden = connect(m_mainWindow, &QWindow::visibleChanged, &told, [done](bool visible) {
            if (!visible)
                done();
        });
    // done is the notice's callback, so closing the notice quits the loop.
    const int tag = Hud::warn(QObject::tr("本地数据未能保存"),
                              QObject::tr("数据库文件无法写入（磁盘可能已满），本次运行未能保存的更改共 %1 项。文件：%2")
                                  .arg(outcome.notKept)
                                  .arg(file.toHtmlEscaped()),
                              done, QStringLiteral("main"));
    // Waits only while the main window is visible; a notice nobody can see would otherwise hold
    // the exit forever.
    if (m_mainWindow && m_mainWindow->isVisible())
        told.exec();
    // After the wait the window handler is dropped and the notice is taken down, whichever of the
    // two ended it.
    disconnect(hidden);
    Hud::instance()->dismiss(tag);
}

void GlobalCtrl::checkTheme()
{
    State* state = State::instance();
    // Any answer other than "Dark", including an empty one, gives the light theme.
    state->m_appThemeStyle =
        DesktopUtil::userDefault("AppleInterfaceStyle") == QLatin1String("Dark") ? "dark" : "light";
    emit state->appThemeStyleChange();
}

void GlobalCtrl::raiseWindow(const QString& name)
{
    QWindow* window = findWindow(name);
    if (!window) {
        // QML creates the window when its flag turns on; the flag is set and announced
        // even when already on, so a second request before creation is not lost.
        State* state = State::instance();
        // Maps a window name to its State flag and that flag's change signal.
        struct Flag {
            const char* name;
            bool State::*member;
            void (State::*changed)();
        };
        static const Flag flags[] = {
            {"about", &State::m_showAboutWindow, &State::showAboutWindowChange},
            {"update", &State::m_showUpdateWindow, &State::showUpdateWindowChange},
            {"setting", &State::m_showSettingWindow, &State::showSettingWindowChange},
            {"copyTransTrigger", &State::m_showCopyTransTrigger, &State::showCopyTransTriggerChange},
            {"copyTransDetail", &State::m_showCopyTransDetail, &State::showCopyTransDetailChange},
            {"term", &State::m_showTermWindow, &State::showTermWindowChange},
            {"termSent", &State::m_showTermSentWindow, &State::showTermSentWindowChange},
        };
        // A name missing from the table changes nothing.
        for (const Flag& flag : flags) {
            if (name == QLatin1String(flag.name)) {
                state->*flag.member = true;
                emit(state->*flag.changed)();
                break;
            }
        }
        return;
    }
    // A minimised window is restored before it is raised.
    if (window->visibility() == QWindow::Minimized)
        window->showNormal();
    // The bottom hint is cleared first so nothing holds the window down. The on-top hint is then
    // set and cleared, which brings the window above the others and leaves it an ordinary window.
    window->setFlag(Qt::WindowStaysOnBottomHint, false);
    window->setFlag(Qt::WindowStaysOnTopHint, true);
    window->setFlag(Qt::WindowStaysOnTopHint, false);
    DesktopUtil::setWindowStyle(window->winId());
    window->show();
    window->raise();
    window->requestActivate();
}

void GlobalCtrl::lowerWindow(const QString& name)
{
    QWindow* window = findWindow(name);
    // A minimised window is left minimised; only a shown one is hidden.
    if (window && window->visibility() != QWindow::Minimized)
        window->hide();
}

// Centred in the full geometry of the screen under the cursor, its origin included, so
// a window opened on a second screen lands on that screen; moved only where its frame
// would leave the work area there, so that no part of it opens off the screen or under
// a panel.
void GlobalCtrl::windowCenterInScreen(const QString& name)
{
    QWindow* window = findWindow(name);
    QScreen* screen = screenUnderCursor();
    // With no such window, or no screen under the cursor, the window stays where it is.
    if (!window || !screen)
        return;
    window->setPosition(WindowPlacement::centred(screen->geometry(), screen->availableGeometry(), window->size(),
                                                 frameMargins(window, screen->size())));
}

// Given once, as the window opens: a room that followed the desktop afterwards would
// grow a window past the screen it opened on.
void GlobalCtrl::windowRoomInScreen(const QString& name)
{
    QWindow* window = findWindow(name);
    if (!window)
        return;
    // When the cursor is over no screen, the window's own screen is used; with neither, no room is
    // given.
    QScreen* screen = screenUnderCursor();
    if (!screen)
        screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QRect workArea = screen->availableGeometry();
    // A property for the QML window to read; it is set once and not updated afterwards.
    window->setProperty("room", WindowPlacement::room(area, workArea, frameMargins(window, screen->size())));
    // The measure of the windows that size themselves by a rule of the screen.
    if (window->metaObject()->indexOfProperty("usableSize") >= 0)
        window->setProperty("usableSize", WindowPlacement::usableArea(area, workArea).size());
}

namespace {

// Shown in its normal state with a frame drawn around it: a maximised window has no
// border at its sides and bottom, a full-screen one none at all.
bool framedNormally(const QWindow* window)
{
    // All four must hold: visible, windowed, and Qt reporting a frame.
    return window && window->isVisible() && window->visibility() == QWindow::Windowed
           && !window->frameMargins().isNull();
}

// A title bar and thin borders, no smaller than what common window managers draw.
const QMargins kLikelyFrame(4, 32, 4, 4);

} // namespace

QMargins GlobalCtrl::frameMargins(QWindow* window, const QSize& screen)
{
    // A frameless window has no margins to allow for.
    if (window && window->flags().testFlag(Qt::FramelessWindowHint))
        return QMargins();
    if (framedNormally(window)) {
        // When the platform cannot measure, the steps below are tried.
        if (const std::optional<QMargins> own = Platform::instance()->frameExtentsDrawn(window, screen))
            return *own;
    }
    // Not on the screen yet (a window being shown is visible before it is mapped): the
    // window manager may tell ahead what it will draw around it. Asked once per
    // opening: the room and the place share the answer.
    if (window && !window->isExposed()) {
        // Cached per window pointer, so a second ask for the same unexposed window reuses the
        // answer, including an empty one.
        if (m_askedWindow != window) {
            m_askedWindow = window;
            m_askedFrame = Platform::instance()->frameExtentsAhead(window, screen);
        }
        // Checked as the window manager said it, before it was scaled.
        if (m_askedFrame)
            return *m_askedFrame;
    }
    // Measures the main window if it qualifies, then falls back to the largest frame measured so
    // far, or to kLikelyFrame when none has been.
    rememberFrame(m_mainWindow);
    return m_normalFrame.isNull() ? kLikelyFrame : m_normalFrame;
}

void GlobalCtrl::rememberFrame(const QWindow* window)
{
    if (!framedNormally(window) || !window->screen())
        return;
    // The largest of each side: a dialog's frame may lack the grip along the bottom
    // that other windows get. A frame no window can have is no measure.
    const std::optional<QMargins> frame = Platform::instance()->frameExtentsDrawn(window, window->screen()->size());
    if (!frame)
        return;
    // Each side only grows. For example, (4,30,4,0) followed by (2,32,2,4) gives (4,32,4,4).
    m_normalFrame = QMargins(qMax(m_normalFrame.left(), frame->left()), qMax(m_normalFrame.top(), frame->top()),
                             qMax(m_normalFrame.right(), frame->right()),
                             qMax(m_normalFrame.bottom(), frame->bottom()));
}

void GlobalCtrl::hideWindowTitleBar(const QString& name)
{
    // Unknown names are ignored.
    if (QWindow* window = findWindow(name))
        DesktopUtil::setWindowStyle(window->winId());
}

void GlobalCtrl::windowStateChange(const QString& name, bool opened)
{
    // WindowState keeps the set of open window names that this reports.
    if (opened)
        WindowState::instance()->addWindowId(name);
    else
        WindowState::instance()->removeWindowId(name);
}

void GlobalCtrl::windowActiveChange(const QString& name, bool active)
{
    WindowState::instance()->setWindowActive(name, active);
    // By now the window manager has framed the window: the measure for the next ones.
    if (active)
        rememberFrame(findWindow(name));
    if (name != QLatin1String("main") || !active)
        return;
    // The first activation only starts the clock. Later ones more than a day after the last
    // refresh check version and config and report a page view. The unsigned difference wraps when
    // the clock has gone back, which also triggers a refresh; with last at 1000, activating at
    // 87401 refreshes.
    const quint32 now = TimeUtil::currentSecs();
    if (m_lastMainActivation == 0) {
        m_lastMainActivation = now;
    } else if (quint32(now - m_lastMainActivation) > kRefreshAfterSecs) {
        checkVersion(false);
        checkConfig();
        m_lastMainActivation = now;
        OrbekService::instance()->reportPv(QStringLiteral("Glossamer_Home"));
    }
}

void GlobalCtrl::windowVisibilityChange(const QString& name, const QString& visibility)
{
    if (name != QLatin1String("main"))
        return;
    // Only a return from full screen to normal re-applies the window style, and only the main
    // window's visibility is tracked.
    if (m_mainVisibility == QLatin1String("fullscreen") && visibility == QLatin1String("normal")
        && m_mainWindow)
        DesktopUtil::setWindowStyle(m_mainWindow->winId());
    m_mainVisibility = visibility;
}

void GlobalCtrl::windowExit()
{
    // The text translation storage is cleared before the windows go.
    TextTransStorage::clear();

    State* state = State::instance();
    // These four window flags are turned off and each change is signalled. The setting and
    // copy-trans windows are left to their own flags.
    state->m_showTermWindow = false;
    emit state->showTermWindowChange();
    state->m_showAboutWindow = false;
    emit state->showAboutWindowChange();
    state->m_showUpdateWindow = false;
    emit state->showUpdateWindowChange();
    state->m_showTermSentWindow = false;
    emit state->showTermSentWindowChange();

    QWindow* main = WindowState::instance()->findWindow(WindowState::Main);
    QScreen* screen = screenUnderCursor();
    if (main && screen) {
        // Stored as "screenWidth|screenHeight|windowWidth|windowHeight" of the work area and main
        // window, for example "1920|1050|900|640". clearCache removes it.
        const QRect area = screen->availableGeometry();
        QuickStorage::instance()->setValue(QStringLiteral("winFrameTemp"),
                                           QStringLiteral("%1|%2|%3|%4")
                                               .arg(area.width())
                                               .arg(area.height())
                                               .arg(main->width())
                                               .arg(main->height()));
    }
    QCoreApplication::exit(0);
}

void GlobalCtrl::changeLanguage(const QString& code)
{
    // An empty code changes nothing and does not restart.
    if (code.isEmpty())
        return;
    State::instance()->setLanguage(code);
    QuickStorage::instance()->setValue(QStringLiteral("language"), code);
    // The desktop is given "zh-Hans" for "zh"; every other code is passed unchanged.
    DesktopUtil::changeDefaultLanguage(code == QLatin1String("zh") ? QStringLiteral("zh-Hans") : code);
    // Start-up relaunches once this process has torn down and saved its state.
    QCoreApplication::exit(kRestartCode);
}

void GlobalCtrl::changeFontSizeLevel(int level)
{
    // Stored as decimal text before State is told.
    QuickStorage::instance()->setValue(QStringLiteral("fontSize"), QString::number(level));
    State::instance()->setWindowFontSize(level);
}

void GlobalCtrl::quitStyleRemember(const QString& style)
{
    State* state = State::instance();
    // Record "<version>_<style>_<secs>", read back by restoreQuitStyle.
    QuickStorage::instance()->setValue(
        QStringLiteral("quitStyle"),
        QStringLiteral("%1_%2_%3").arg(state->version(), style).arg(TimeUtil::currentSecs()));
    state->m_quitStyle = style;
    emit state->quitStyleChange();
}

void GlobalCtrl::restoreQuitStyle()
{
    State* state = State::instance();
    const QStringList parts = QuickStorage::instance()->value(QStringLiteral("quitStyle")).split('_');
    QString style;
    // Restored only from a record with exactly three parts, this version, and saved less than
    // seven days ago; saved at S, it lasts until S+604799. Anything else leaves the style empty.
    if (parts.size() == 3 && parts.at(0) == state->version()) {
        const quint32 saved = parts.at(2).toUInt();
        if (TimeUtil::currentSecs() < quint32(saved + kQuitStyleLifeSecs))
            style = parts.at(1);
    }
    // Emitted even when the style is empty, so QML always gets a value after start-up.
    state->m_quitStyle = style;
    emit state->quitStyleChange();
}

void GlobalCtrl::clearCache()
{
    // Forgets the quit style and window size record, then clears the text translation storage.
    QuickStorage::instance()->remove(QStringLiteral("quitStyle"));
    QuickStorage::instance()->remove(QStringLiteral("winFrameTemp"));
    State* state = State::instance();
    state->m_quitStyle.clear();
    emit state->quitStyleChange();
    TextTransStorage::clear();
}

void GlobalCtrl::copyText(const QString& text)
{
    // Only the clipboard is set, not the selection.
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void GlobalCtrl::openWebUrl(const QString& url, bool askIfFailed)
{
    if (url.isEmpty())
        return;
    // Parsed in tolerant mode. Returns when the address opened, or when no question was wanted on
    // failure.
    if (QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode)) || !askIfFailed)
        return;
    // Offers to copy the address to the clipboard instead.
    Hud::info(QObject::tr("为继续操作，请在浏览器中访问该地址："), url, QObject::tr("好的，复制地址"),
              [url]() { GlobalCtrl::instance()->copyText(url); }, QStringLiteral("main"));
}

void GlobalCtrl::warn(const QString& text)
{
    Hud::liteWarn(text, QString(), nullptr, QStringLiteral("main"));
}

void GlobalCtrl::raiseMainWindowAndTrans(const QString& text, const QString& source,
                                         const QString& target)
{
    // The main window comes up first, then the text page is selected and filled; both copy-trans
    // windows close.
    raiseWindow(QStringLiteral("main"));
    State* state = State::instance();
    state->setMainCurPage(QStringLiteral("textTransPage"));
    // The language pair is set before the text.
    state->setTextTransSourceLang(source);
    state->setTextTransTargetLang(target);
    state->setTextTransSource(text, true);
    state->setShowCopyTransTrigger(false);
    state->setShowCopyTransDetail(false);
    if (m_mainWindow)
        DesktopUtil::setWindowStyle(m_mainWindow->winId());
}

void GlobalCtrl::exploreCrashLogs()
{
    // Opened only when the folder exists; otherwise nothing happens.
    const QString folder = CrashReport::crashFolder();
    if (QDir(folder).exists())
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void GlobalCtrl::shortCut(int key, bool control, bool shift)
{
    if (!m_root)
        return;
    Qt::KeyboardModifiers modifiers;
    if (control)
        modifiers |= Qt::ControlModifier;
    if (shift)
        modifiers |= Qt::ShiftModifier;
    // A synthetic press and release with no text, not repeated, count 1, sent synchronously to the
    // QML root.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), false, 1);
    QCoreApplication::sendEvent(m_root, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(), false, 1);
    QCoreApplication::sendEvent(m_root, &release);
}

void GlobalCtrl::delay(int ms, std::function<void()> function)
{
    // Parented to this and single shot. After function runs, the timer stops, drops its
    // connections and deletes itself later.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(ms);
    connect(timer, &QTimer::timeout, this, [timer, function]() {
        function();
        timer->stop();
        timer->disconnect();
        timer->deleteLater();
    });
    timer->start();
}

void GlobalCtrl::initAfterLogin()
{
    State* state = State::instance();
    if (state->copyTransBySelect() && !DesktopUtil::isAccessibilityTrusted(false)) {
        // Nothing may listen without the permission: the switch shows off until the
        // user turns it on again (and is asked then); the stored choice stays.
        state->m_copyTransBySelect = false;
        emit state->copyTransBySelectChange();
    }
    // Starts or releases the copy-trans controller to match the switch, now that permission has
    // been checked.
    openCopyTransBySelect(state->copyTransBySelect());
    loadHotkey(QLatin1String(kCopyTransOpen));
    loadHotkey(QLatin1String(kCopyTransQuick));
    restoreQuitStyle();

    QuickStorage* settings = QuickStorage::instance();
    const QString posi = settings->value(QStringLiteral("copyTransPosi"));
    // Without a stored position the trigger goes to "righttop".
    state->m_copyTransData.insert(QStringLiteral("posi"), posi.isEmpty() ? QStringLiteral("righttop") : posi);
    int x = CopyTransRules::DefaultOffset;
    int y = CopyTransRules::DefaultOffset;
    // A record "x_y" such as "12_-8" gives offsets 12 and -8. A record with another number of
    // parts, or a part that is not an integer such as "12_a", leaves both at the default.
    const QStringList parts = settings->value(QStringLiteral("copyTransPosiOff")).split('_');
    if (parts.size() == 2) {
        bool okX = false;
        bool okY = false;
        const int px = parts.at(0).toInt(&okX);
        const int py = parts.at(1).toInt(&okY);
        if (okX && okY) {
            x = px;
            y = py;
        }
    }
    state->m_copyTransData.insert(QStringLiteral("posiXoff"), x);
    state->m_copyTransData.insert(QStringLiteral("posiYoff"), y);

    // A file handed over before sign-in is dealt with now.
    checkQuickFileTransData();
    OrbekService::instance()->reportPv(QStringLiteral("Glossamer_Home"));
}

void GlobalCtrl::checkQuickFileTransData()
{
    State* state = State::instance();
    const QVariantMap data = state->quickTransfileData();
    const QString path = data.value(QStringLiteral("path")).toString();
    // No file pending, nothing to do.
    if (path.isEmpty())
        return;
    raiseWindow(QStringLiteral("main"));
    // The page is not switched away from login.
    if (state->mainCurPage() != QLatin1String("login"))
        state->setMainCurPage(QStringLiteral("fileTransPage"));
    // For a type the page cannot take, a warning is shown; closing it clears the pending file.
    if (!data.value(QStringLiteral("typeValid")).toBool()) {
        Hud::warn(QObject::tr("文件翻译不支持该类型"), path,
                  []() { State::instance()->setQuickTransfileData(QString()); }, QStringLiteral("main"));
    }
}

void GlobalCtrl::startSessionTimer()
{
    // Calling again replaces the running timer instead of adding a second one.
    if (m_sessionTimer)
        stopSessionTimer();
    m_sessionTimer = new QTimer(this);
    m_sessionTimer->setInterval(kSessionRefreshMs);
    connect(m_sessionTimer, &QTimer::timeout, this, [this]() { updateSession(); });
    m_sessionTimer->start();
}

void GlobalCtrl::stopSessionTimer()
{
    if (m_sessionTimer) {
        m_sessionTimer->stop();
        m_sessionTimer->disconnect();
        delete m_sessionTimer;
    }
    m_sessionTimer = nullptr;
}

void GlobalCtrl::updateSession()
{
    // Nobody to refresh for (signed out, or the session expired meanwhile).
    if (User::instance()->isSessionEmpty()) {
        stopSessionTimer();
        return;
    }
    QSharedPointer<UserService> service(new UserService(nullptr));
    service->updateSession([](bool ok, const QVariantMap& data) {
        // An answer without a session keeps the old one (User ignores an empty one).
        if (ok)
            User::instance()->setSession(data.value(QStringLiteral("session")).toString());
    });
}

void GlobalCtrl::testNetwork()
{
    QSharedPointer<UserService> service(new UserService(nullptr));
    // Signs in with the test account only to exercise the network; the reply is ignored.
    service->login(AppConfig::networkTestAccount(), AppConfig::networkTestPassword(), false,
                   [](bool, const QVariantMap&) {});
}

void GlobalCtrl::openCopyTransBySelect(bool on)
{
    Dispatch* dispatch = Dispatch::instance();
    if (on) {
        // On: the controller is created, then started. Off: both copy-trans windows close before
        // the controller is released.
        dispatch->initController(Dispatch::Ctrl_CopyTrans);
        dispatch->run(Dispatch::Ctrl_CopyTrans, QStringLiteral("startSelectTrans"), {});
        return;
    }
    State* state = State::instance();
    state->setShowCopyTransDetail(false);
    state->setShowCopyTransTrigger(false);
    dispatch->releaseController(Dispatch::Ctrl_CopyTrans);
}

void GlobalCtrl::switchCopyTransBySelect()
{
    State* state = State::instance();
    // on is the wanted new state, the opposite of the current one.
    const bool on = !state->copyTransBySelect();
    QuickStorage* settings = QuickStorage::instance();
    if (!on) {
        // Off is stored as an empty value.
        settings->setValue(QStringLiteral("copy_trans"), QString());
    } else if (!DesktopUtil::isAccessibilityTrusted(false)) {
        // No permission the user could grant: the X server lacks what watching the
        // mouse needs. Say so in words, once per attempt, and change nothing.
        if (m_accessQuestionTag >= 0 && Hud::instance()->isPending(m_accessQuestionTag))
            return;
        // Both buttons reset the tag, so the next attempt may ask again.
        auto closed = [this]() { m_accessQuestionTag = -1; };
        m_accessQuestionTag = Hud::instance()->dialog(
            QStringLiteral("warning"), QObject::tr("划词翻译无法开启"),
            QObject::tr("X 服务器未提供 RECORD 扩展，划词翻译需要借助它感知鼠标选中的文字。"
                        "在 Wayland 会话中，划词翻译只能用于经由 XWayland 运行的程序。"),
            QObject::tr("好的"), QString(), closed, closed, QStringLiteral("main"));
        return;
    } else {
        settings->setValue(QStringLiteral("copy_trans"), QStringLiteral("1"));
        m_accessQuestionTag = -1;
    }
    // The controller is started or released before the flag changes and is announced.
    openCopyTransBySelect(on);
    state->m_copyTransBySelect = on;
    emit state->copyTransBySelectChange();
}

void GlobalCtrl::switchCopyTransAutoDetail()
{
    switchCopyTransFlag(QStringLiteral("copy_trans_auto_detail"), &State::m_copyTransAutoDetail,
                        &State::copyTransAutoDetailChange);
}

void GlobalCtrl::switchCopyTransAutoMergeBreak()
{
    switchCopyTransFlag(QStringLiteral("copy_trans_auto_merge_break"), &State::m_copyTransAutoMergeBreak,
                        &State::copyTransAutoMergeBreakChange);
}

void GlobalCtrl::setCopyTransTriggerPosi(const QString& posi)
{
    if (posi.isEmpty())
        return;
    State::instance()->m_copyTransData.insert(QStringLiteral("posi"), posi);
    QuickStorage::instance()->setValue(QStringLiteral("copyTransPosi"), posi);
}

void GlobalCtrl::setCopyTransTriggerPosiOff(int x, int y)
{
    QVariantMap& data = State::instance()->m_copyTransData;
    data.insert(QStringLiteral("posiXoff"), x);
    data.insert(QStringLiteral("posiYoff"), y);
    // Stored in the "x_y" form that initAfterLogin reads back.
    QuickStorage::instance()->setValue(QStringLiteral("copyTransPosiOff"), QStringLiteral("%1_%2").arg(x).arg(y));
}

void GlobalCtrl::loadHotkey(const QString& name)
{
    QuickStorage* settings = QuickStorage::instance();
    const QString storedKey = QStringLiteral("hotKey_") + name;
    // Runs once: after the marker is set, the stored quick key is never removed here again.
    if (name == QLatin1String(kCopyTransQuick) && settings->value(QLatin1String(kQuickKeyMigrated)).isEmpty()) {
        // Earlier versions stored their default Ctrl+G at the first sign-in, unasked, and
        // so took it from every application: that record is no choice of the user's.
        if (settings->value(storedKey) == QLatin1String(kOldQuickDefault))
            settings->remove(storedKey);
        settings->setValue(QLatin1String(kQuickKeyMigrated), QStringLiteral("1"));
    }
    // "key|ctrl|shift|super", and "|alt" after it when Alt is part of the key.
    const QStringList parts = settings->value(storedKey).split('|');
    // Only "1" counts as on.
    auto on = [&parts](int i) { return parts.at(i) == QLatin1String("1"); };
    // An empty or malformed record (an empty value splits into one part) falls to the defaults
    // below.
    if (parts.size() == 4 || parts.size() == 5) {
        installHotkey(name, parts.at(0), on(1), on(2), on(3), parts.size() == 5 && on(4), HotkeyOrigin::Stored);
    } else if (name == QLatin1String(kCopyTransOpen)) {
        // Ctrl+Super: applications leave Super to the desktop, and desktops seldom
        // pair it with Ctrl and a letter; Ctrl+letter and Alt+letter stay free.
        installHotkey(name, QStringLiteral("O"), true, false, true, false, HotkeyOrigin::Stored);
    } else if (name == QLatin1String(kCopyTransQuick)) {
        // Ctrl+Super+G. Installed as Stored, so the default is never written back.
        installHotkey(name, QStringLiteral("G"), true, false, true, false, HotkeyOrigin::Stored);
    }
}

QString GlobalCtrl::hotkeyDisplayText(const QString& key, bool ctrl, bool shift, bool super, bool alt)
{
    // Always in the order Ctrl, Alt, Shift, Super, then the key in upper case: "g" with Ctrl and
    // Super reads "Ctrl+Super+G".
    QString text;
    if (ctrl)
        text += QStringLiteral("Ctrl+");
    if (alt)
        text += QStringLiteral("Alt+");
    if (shift)
        text += QStringLiteral("Shift+");
    if (super)
        text += QStringLiteral("Super+");
    return text + key.toUpper();
}

void GlobalCtrl::installHotkey(const QString& name, const QString& key, bool ctrl, bool shift, bool super,
                               bool alt, HotkeyOrigin origin)
{
    // Created once, parented to this; its trigger is connected only at creation, so it is never
    // connected twice.
    if (!m_hotkey) {
        m_hotkey = new GlobalHotkeys();
        m_hotkey->setParent(this);
        connect(m_hotkey, &GlobalHotkeys::hotkeyTrigger, this,
                [this](const GlobalHotkeys::HotkeyType& type) { onHotkeyTrigger(type); });
    }
    const bool quick = name == QLatin1String(kCopyTransQuick);
    // Any name other than the quick one gets the CopyTransOpen type.
    const int type = quick ? GlobalHotkeys::CopyTransQuick : GlobalHotkeys::CopyTransOpen;
    // Writes the shown text for whichever of the two names this is.
    auto setDisplay = [name, quick](const QString& display) {
        State* state = State::instance();
        if (name == QLatin1String(kCopyTransOpen)) {
            state->m_shortcutCopyTransOpen = display;
            emit state->shortcutCopyTransOpenChange();
        } else if (quick) {
            state->m_shortcutCopyTransQuick = display;
            emit state->shortcutCopyTransQuickChange();
        }
    };
    if (m_hotkey->registerHotkey(type, key, ctrl, shift, super, alt)) {
        // Only the user's own choice is stored, so that a later default still applies
        // where the user chose nothing.
        if (origin == HotkeyOrigin::Chosen) {
            auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
            // Key "O" with Ctrl and Super, no Alt, gives "O|1|0|1"; Alt appends "|1".
            QString record = QStringLiteral("%1|%2|%3|%4").arg(key, flag(ctrl), flag(shift), flag(super));
            if (alt)
                record += QStringLiteral("|1");
            QuickStorage::instance()->setValue(QStringLiteral("hotKey_") + name, record);
        }
        setDisplay(hotkeyDisplayText(key, ctrl, shift, super, alt));
        return;
    }
    // The earlier key is normally in force again and its text stays; when even it
    // could not be taken back, nothing is in force and nothing is shown.
    if (m_hotkey->registeredInfo(type).isEmpty())
        setDisplay(QString());
    // A change in the settings window is not asked about: the window shows the key in force.
    if (origin == HotkeyOrigin::Chosen)
        return;
    // The question is silent for three days after "ignore". With no time stored the value is 0,
    // the difference is large and the question is asked.
    const quint32 blocked = SimpleStorage::instance()->value(QStringLiteral("hotkeyBlockTime")).toUInt();
    if (quint32(TimeUtil::currentSecs() - blocked) <= kHotkeyQuietSecs)
        return;
    // "Go to settings" opens the setting window on the copy-trans tab; "ignore" stores the current
    // time for the silence above.
    Hud::ask(quick ? QObject::tr("快捷键冲突：[划词翻译-快捷展示]") : QObject::tr("快捷键冲突：[划词翻译-开启]"),
             QObject::tr("可能会影响正常使用，是否重新设置？"), QObject::tr("前往设置"), QObject::tr("忽略"),
             [this]() {
                 State* state = State::instance();
                 state->m_settingCurTab = QStringLiteral("copyTrans");
                 emit state->settingCurTabChange();
                 raiseWindow(QStringLiteral("setting"));
             },
             []() {
                 SimpleStorage::instance()->setValue(QStringLiteral("hotkeyBlockTime"),
                                                     QVariant::fromValue<quint32>(TimeUtil::currentSecs()));
             },
             QStringLiteral("main"));
}

void GlobalCtrl::onHotkeyTrigger(int type)
{
    // The open hotkey toggles selection translation; the quick hotkey creates the controller if
    // needed and starts a quick search.
    if (type == GlobalHotkeys::CopyTransOpen) {
        switchCopyTransBySelect();
    } else if (type == GlobalHotkeys::CopyTransQuick) {
        Dispatch* dispatch = Dispatch::instance();
        dispatch->initController(Dispatch::Ctrl_CopyTrans);
        dispatch->run(Dispatch::Ctrl_CopyTrans, QStringLiteral("startQuickSearch"), {});
    }
}

void GlobalCtrl::checkVersion(bool manual)
{
    State* state = State::instance();
    // State 0 while checking, then 1 when up to date, 2 when an update exists, -1 on failure.
    state->m_updateInfo.insert(QStringLiteral("state"), 0);
    emit state->updateInfoChange();
    GlobalService::checkVersion([manual](bool ok, const QVariantMap& answer) {
        State* state = State::instance();
        QVariantMap& info = state->m_updateInfo;
        bool show = manual;
        if (ok && answer.value(QStringLiteral("isLastest")).toBool()) {
            info.insert(QStringLiteral("state"), 1);
        } else if (ok) {
            const QString version = answer.value(QStringLiteral("version")).toString();
            const QString url = answer.value(QStringLiteral("url")).toString();
            info.insert(QStringLiteral("state"), 2);
            info.insert(QStringLiteral("version"), version);
            info.insert(QStringLiteral("desc"), answer.value(QStringLiteral("desc")).toString());
            // Only a web address is ever opened from the update window.
            info.insert(QStringLiteral("url"), GlobalService::isWebAddress(url) ? url : QString());
            // force is set only for the automatic check.
            info.insert(QStringLiteral("force"), !manual);
            SimpleStorage* store = SimpleStorage::instance();
            // A version the user skipped appears again on its own only a day after the skip; a
            // manual check always shows it, and any other version shows at once.
            if (store->value(QStringLiteral("versionBlock")).toString() == version) {
                const quint32 since = TimeUtil::currentSecs() - store->value(QStringLiteral("versionBlockTime")).toUInt();
                show = show || since > kRefreshAfterSecs;
            } else {
                show = true;
            }
        } else {
            info.insert(QStringLiteral("state"), -1);
            // A reply that names a version but failed counts as a failed verification; any other
            // failure counts as a check error.
            info.insert(QStringLiteral("desc"), answer.contains(QStringLiteral("version"))
                                                    ? QObject::tr("版本信息校验失败")
                                                    : QObject::tr("检查异常"));
        }
        emit state->updateInfoChange();
        if (show) {
            // Set false first so the flag goes through a change even when it was already on.
            state->setShowUpdateWindow(false);
            state->setShowUpdateWindow(true);
        }
    });
}

void GlobalCtrl::blockCheckVersion(const QString& version)
{
    SimpleStorage* store = SimpleStorage::instance();
    // Remembers the skipped version and when it was skipped, for checkVersion.
    store->setValue(QStringLiteral("versionBlock"), version);
    store->setValue(QStringLiteral("versionBlockTime"), TimeUtil::currentSecs());
}

void GlobalCtrl::checkConfig()
{
    // The ok flag is not read. A failed answer has no parsable text, so the object is empty and
    // nothing changes.
    GlobalService::findConfig(QStringLiteral("desktop"), [](bool, const QVariantMap& answer) {
        const QJsonObject config =
            QJsonDocument::fromJson(answer.value(QStringLiteral("text")).toString().toUtf8()).object();
        // Only turns the black-and-white theme on; a later answer without it does not turn it off.
        if (config.value(QStringLiteral("blackwhite")).toBool()) {
            State* state = State::instance();
            state->m_appThemeStyle = QStringLiteral("blackwhite");
            emit state->appThemeStyleChange();
        }
    });
}
