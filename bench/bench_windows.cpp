// How soon the windows the main window opens show: the term-base and sentence-base
// windows from their sidebar buttons, the settings and about windows from the sidebar's
// "more" menu, each opened as a user opens it, with real X input, in the real
// executable signed in against the reference service (a base of each kind with a few
// entries on the account). Measured from the click or key that opens the window (sent
// from this program through XTest, so the moment it leaves is known) to the X server's
// mapping of the window and to the first frame drawn into it (its first damage, as
// bench_startup sees it), with the CPU time the application spent meanwhile (all
// threads; steadier than the time on a busy machine), and how long the interface stood
// still meanwhile: a heartbeat on the application's interface thread (a Qt plugin that
// any build loads, heartbeat/HeartbeatPlugin.cpp) beats every 4 ms and tells each gap of
// 6 ms or more; the longest gap from the trigger until the first frame is the figure (a
// gap still open at the first frame counted whole; 4 where the beat never missed). Each
// window is opened twice per start: the first opening also loads its types, the second
// shows what every later one costs.
//
// Two or more builds take turns: each round starts every build afresh (in turn, the
// order swapped each round), so a busy machine weighs on them alike. The first build
// named is the reference: every other is printed beside it with the ratio of the
// medians and the number of rounds in which it was later.
//
//   bench_windows [--wm openbox|zero] [--screen WxH] [rounds] [glossamer executable ...]
//
// By default it runs on the display it is given, under whatever window manager runs
// there (none under a bare xvfb-run), 8 rounds of this build. --wm runs it on a desktop
// of its own (1600x900, or as --screen says) under openbox, or under the tests' window
// manager that draws no frame and says so (0,0,0,0) when asked ahead.
#include "BenchFigures.h"
#include "BenchPrograms.h"
#include "AppDriver.h"
#include "AppProcess.h"
#include "ServiceSession.h"
#include "ServiceTestEnv.h"
#include "TestDesktop.h"
#include "WindowWatcher.h"
#include "service/TermSentService.h"
#include "service/TermService.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// Until the process has spent under 5 ms of CPU in 300 ms (what a sign-in or a closed
// window left to do is done), at most `ceilingMs`.
void waitQuiet(qint64 pid, int ceilingMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    double before = BenchFigures::cpuMs(pid);
    while (timer.elapsed() < ceilingMs) {
        QTest::qWait(300);
        const double now = BenchFigures::cpuMs(pid);
        if (now - before < 5)
            return;
        before = now;
    }
}

// The windows, in the order they are opened, with how each is opened.
struct Target
{
    const char* label;
    QByteArray title;
    // A sidebar button, or the entry of the "more" menu so many steps down.
    const char* button;
    int menuDowns;
};
const Target kTargets[] = {
    {"term", QByteArrayLiteral("术语库"), "termButton", 0},
    {"termSent", QByteArrayLiteral("例句库"), "termSentButton", 0},
    {"setting", QByteArrayLiteral("设置"), nullptr, 1},
    {"about", QByteArrayLiteral("关于"), nullptr, 4},
};
constexpr int kTargetCount = int(sizeof kTargets / sizeof kTargets[0]);
const char* const kOpenings[] = {"first", "again"};
constexpr int kOpeningCount = 2;

struct Sample
{
    double mappedMs = -1;
    double drawnMs = -1;
    double cpuMs = -1;
    double stallMs = -1;
    // When the trigger left, on the monotonic clock the heartbeat writes.
    qint64 triggerNs = 0;
};

qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The heartbeat's period, and what it says of the application's interface thread: the
// longest it stood still between `fromNs` and `untilNs`, counted from `fromNs`; one beat
// where it never missed one.
constexpr double kBeatMs = 4;
double stillMs(const QString& beats, qint64 fromNs, qint64 untilNs)
{
    QFile file(beats);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    double longest = kBeatMs;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 2)
            continue;
        const qint64 end = fields[0].toLongLong();
        const qint64 start = end - fields[1].toLongLong();
        if (end > fromNs && start < untilNs)
            longest = std::max(longest, (end - std::max(start, fromNs)) / 1e6);
    }
    return longest;
}

// One start of a build: every window opened twice, or what went wrong.
struct Run
{
    Sample samples[kTargetCount][kOpeningCount];
    QString failure;
};

class Bench
{
public:
    Bench(Display* display, WindowWatcher& windows, const QString& user)
        : m_display(display)
        , m_windows(windows)
        , m_user(user)
    {
    }

    Run run(const QString& program);

private:
    // Where an item of the main window lies on the screen.
    QPoint centreOf(AppDriver& driver, const QStringList& names);
    // Brings the menu up and steps down to the entry, short of choosing it.
    bool prepareMenu(AppDriver& driver, AppProcess& app, int downs);
    // Sends the trigger and waits for the window's first frame; `window` gets its X id
    // (0 when none showed).
    Sample open(AppProcess& app, const Target& target, xcb_window_t* window);
    // As a window manager's close button does; then until it is gone and the
    // application quiet.
    bool close(AppProcess& app, xcb_window_t window);

    Display* m_display;
    WindowWatcher& m_windows;
    QString m_user;
    QString m_mainWindow;
    QPoint m_buttons[kTargetCount];
    QPoint m_moreButton;
};

QPoint Bench::centreOf(AppDriver& driver, const QStringList& names)
{
    const AppDriver::Item item = driver.waitItem("mainWindow", names, 30000);
    if (!item.found)
        return {-1, -1};
    const QRect geometry = AppProcess::windowGeometry(m_mainWindow);
    return geometry.topLeft() + item.rect.center().toPoint();
}

int shownWindowCount(qint64 pid)
{
    QProcess xdotool;
    xdotool.start("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)});
    xdotool.waitForFinished(10000);
    return QString::fromLatin1(xdotool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size();
}

bool Bench::prepareMenu(AppDriver& driver, AppProcess& app, int downs)
{
    const qint64 pid = app.process().processId();
    const int before = shownWindowCount(pid);
    if (!AppDriver::xdo({"windowfocus", "--sync", m_mainWindow}) || !AppDriver::movePointer(m_moreButton)
        || !AppDriver::xdo({"click", "1"}))
        return false;
    // The menu takes the keyboard once it shows.
    if (!driver.waitFor([&] { return shownWindowCount(pid) > before; }, 30000))
        return false;
    QStringList keys;
    for (int i = 0; i < downs; ++i)
        keys << "Down";
    return AppDriver::xdo(QStringList{"key", "--delay", "60"} + keys);
}

Sample Bench::open(AppProcess& app, const Target& target, xcb_window_t* window)
{
    const qint64 pid = app.process().processId();
    m_windows.reset();
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = BenchFigures::cpuMs(pid);
    Sample sample;
    sample.triggerNs = monotonicNs();
    if (target.button) {
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    } else {
        const KeyCode enter = XKeysymToKeycode(m_display, XK_Return);
        XTestFakeKeyEvent(m_display, enter, True, CurrentTime);
        XTestFakeKeyEvent(m_display, enter, False, CurrentTime);
    }
    XFlush(m_display);
    const WindowWatcher::Times times = m_windows.wait(pid, target.title, clock, 30000, [] {});
    sample.mappedMs = times.mappedMs;
    sample.drawnMs = times.drawnMs;
    if (times.drawnMs >= 0)
        sample.cpuMs = BenchFigures::cpuMs(pid) - cpuBefore;
    *window = times.window;
    return sample;
}

bool Bench::close(AppProcess& app, xcb_window_t window)
{
    const QString id = QString::number(window);
    if (!AppProcess::closeWindow(id))
        return false;
    QElapsedTimer timer;
    timer.start();
    while (AppProcess::isWindowShown(id)) {
        if (timer.elapsed() > 30000)
            return false;
        QTest::qWait(20);
    }
    waitQuiet(app.process().processId());
    return true;
}

Run Bench::run(const QString& program)
{
    Run run;
    QTemporaryDir scratch;
    const QString mapPath = scratch.filePath("items.json");
    AppProcess app;
    {
        // The titles looked for are the Chinese ones.
        QSettings settings(app.settingsPath(), QSettings::IniFormat);
        settings.setValue("language", "zh");
    }
    app.setEnvironmentValue("GLOSSAMER_TEST_ITEM_MAP", mapPath);
    app.process().setProcessChannelMode(QProcess::SeparateChannels);
    app.process().setStandardOutputFile(QProcess::nullDevice());
    // With BENCH_LOG_DIR set, each start's log is kept there, to be read.
    static int starts = 0;
    const QString logDir = qEnvironmentVariable("BENCH_LOG_DIR");
    app.process().setStandardErrorFile(logDir.isEmpty() ? QProcess::nullDevice()
                                                        : QStringLiteral("%1/run%2.log").arg(logDir).arg(++starts));
    const QString beats = scratch.filePath("beats");
    const QString pluginPath = qEnvironmentVariable("QT_PLUGIN_PATH");
    app.setEnvironmentValue("QT_PLUGIN_PATH", pluginPath.isEmpty() ? QStringLiteral(BENCH_PLUGIN_DIR)
                                                                   : QStringLiteral(BENCH_PLUGIN_DIR ":") + pluginPath);
    app.setEnvironmentValue("QT_QPA_GENERIC_PLUGINS", "benchheartbeat:" + beats);
    AppDriver driver(app, mapPath);
    app.start({}, program);
    m_mainWindow = app.waitForWindow("^Glossamer$");
    if (m_mainWindow.isEmpty()) {
        run.failure = "no main window";
        return run;
    }
    if (!QFile::exists(beats)) {
        run.failure = "no heartbeat: the plugin did not load";
        return run;
    }
    driver.setMainWindow(m_mainWindow);
    if (!driver.signIn(m_user, "pw-" + m_user)) {
        run.failure = "cannot sign in";
        return run;
    }
    for (int t = 0; t < kTargetCount; ++t) {
        if (kTargets[t].button)
            m_buttons[t] = centreOf(driver, {"sidebar", kTargets[t].button});
    }
    m_moreButton = centreOf(driver, {"sidebar", "moreButton"});
    if (m_moreButton.x() < 0 || m_buttons[0].x() < 0 || m_buttons[1].x() < 0) {
        run.failure = "not signed in";
        return run;
    }
    // The item map is written a few times a second while its file is there: not while
    // windows are timed.
    QFile::remove(mapPath);
    const qint64 pid = app.process().processId();
    waitQuiet(pid);

    for (int t = 0; t < kTargetCount; ++t) {
        const Target& target = kTargets[t];
        for (int o = 0; o < kOpeningCount; ++o) {
            bool ready = false;
            if (target.button) {
                ready = AppDriver::xdo({"windowfocus", "--sync", m_mainWindow}) && AppDriver::movePointer(m_buttons[t]);
                // The button's tip, raised by the pointer resting on it, is drawn before the click.
                QTest::qWait(1200);
            } else {
                ready = prepareMenu(driver, app, target.menuDowns);
            }
            if (!ready) {
                run.failure = QStringLiteral("cannot reach the trigger of %1").arg(target.label);
                return run;
            }
            waitQuiet(pid, 3000);
            xcb_window_t window = 0;
            Sample& sample = run.samples[t][o];
            sample = open(app, target, &window);
            if (!window) {
                run.failure = QStringLiteral("%1 did not show").arg(target.label);
                return run;
            }
            if (!close(app, window)) {
                run.failure = QStringLiteral("%1 did not close").arg(target.label);
                return run;
            }
            // By now a gap open at the first frame has ended.
            sample.stallMs =
                stillMs(beats, sample.triggerNs, sample.triggerNs + qint64(sample.drawnMs * 1e6));
        }
    }
    app.stop();
    return run;
}

double median(const std::vector<double>& values)
{
    return values.empty() ? -1 : BenchFigures::of(values).median;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    int first = 1;
    QString manager;
    QSize screen(1600, 900);
    bool screenGiven = false;
    while (argc > first + 1 && QByteArray(argv[first]).startsWith("--")) {
        const QByteArray option = argv[first];
        const QByteArray value = argv[first + 1];
        if (option == "--wm") {
            manager = QString::fromLocal8Bit(value);
        } else if (option == "--screen") {
            const QList<QByteArray> sides = value.split('x');
            screen = sides.size() == 2 ? QSize(sides[0].toInt(), sides[1].toInt()) : QSize();
            screenGiven = true;
            if (screen.width() < 320 || screen.height() < 240) {
                std::fprintf(stderr, "bench_windows: --screen takes WIDTHxHEIGHT, at least 320x240\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "bench_windows: unknown option %s\n", option.constData());
            return 2;
        }
        first += 2;
    }
    if (screenGiven && manager.isEmpty()) {
        std::fprintf(stderr, "bench_windows: --screen sizes the desktop of its own that --wm starts\n");
        return 2;
    }
    const int rounds = argc > first ? std::max(1, atoi(argv[first])) : 8;
    const QStringList programs = BenchPrograms::fromArguments(argc, argv, first + 1);
    // A desktop of its own, entered before anything here connects to a display.
    QScopedPointer<TestDesktop> desktop;
    if (!manager.isEmpty()) {
        if (manager != QLatin1String("openbox") && manager != QLatin1String("zero")) {
            std::fprintf(stderr, "bench_windows: --wm takes openbox or zero\n");
            return 2;
        }
        desktop.reset(new TestDesktop(screen,
                                      manager == QLatin1String("openbox")
                                          ? TestDesktop::WindowManager::openbox()
                                          : TestDesktop::WindowManager::frameAnswering({"--frame", "0,0,0,0"})));
        if (!desktop->start()) {
            std::fprintf(stderr, "bench_windows: %s\n", qPrintable(desktop->errorText()));
            return 2;
        }
        desktop->enter();
    }
    if (!BenchPrograms::haveDisplay("bench_windows"))
        return 2;
    WindowWatcher windows;
    if (!windows.ok()) {
        std::fprintf(stderr, "bench_windows cannot watch the X display (it needs the DAMAGE extension)\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench_windows cannot open the X display\n");
        return 2;
    }
    const auto closeDisplay = qScopeGuard([display] { XCloseDisplay(display); });

    // The account, with a base of each kind holding a few entries, so that the base
    // windows show their whole layout.
    ServiceTestEnv env;
    const QString user = QStringLiteral("bench-windows");
    if (!env.start() || !ServiceSession::signIn(*env.control(), user)) {
        std::fprintf(stderr, "bench_windows: the reference service did not start or take the account\n");
        return 1;
    }
    for (QSharedPointer<RepoService> service : {QSharedPointer<RepoService>(QSharedPointer<TermService>::create()),
                                                QSharedPointer<RepoService>(QSharedPointer<TermSentService>::create())}) {
        const QVariantMap added = ServiceTestEnv::await(
            [&](RequestCallback done) { service->addRepo("Engineering", "en", "zh", true, done); });
        const QString repoId = added.value("id").toString();
        for (int i = 1; i <= 3 && !repoId.isEmpty(); ++i) {
            ServiceTestEnv::await([&](RequestCallback done) {
                service->addRepoSent(repoId, QString("bench entry %1").arg(i), QString::fromUtf8("基准条目 %1").arg(i),
                                     done);
            });
        }
    }

    Bench bench(display, windows, user);
    // runs[program][round]
    std::vector<std::vector<Run>> runs(programs.size());
    std::printf("load average before: %s\n", qPrintable(BenchFigures::loadAverage()));
    std::fflush(stdout);
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < programs.size(); ++i) {
            const int p = round % 2 ? programs.size() - 1 - i : i;
            runs[p].push_back(bench.run(programs.at(p)));
            if (!runs[p].back().failure.isEmpty())
                std::fprintf(stderr, "round %d, %s: %s\n", round + 1, qPrintable(programs.at(p)),
                             qPrintable(runs[p].back().failure));
        }
        std::fprintf(stderr, "round %d of %d done (load %s)\n", round + 1, rounds,
                     qPrintable(BenchFigures::loadAverage()));
    }
    std::printf("load average after:  %s\n", qPrintable(BenchFigures::loadAverage()));

    // The figure of every good round, by program, window and opening.
    auto series = [&](int p, int t, int o, double Sample::*field) {
        std::vector<double> values;
        for (const Run& run : runs[p]) {
            if (run.failure.isEmpty() && run.samples[t][o].*field >= 0)
                values.push_back(run.samples[t][o].*field);
        }
        return values;
    };
    // Rounds, good in both, in which `p` took longer than the reference.
    auto later = [&](int p, int t, int o, double Sample::*field, int* of) {
        int count = 0;
        *of = 0;
        for (int r = 0; r < rounds; ++r) {
            const Run& mine = runs[p][r];
            const Run& base = runs[0][r];
            if (!mine.failure.isEmpty() || !base.failure.isEmpty())
                continue;
            ++*of;
            count += mine.samples[t][o].*field > base.samples[t][o].*field ? 1 : 0;
        }
        return count;
    };

    if (manager.isEmpty())
        std::printf("window manager: the display's own\n");
    else
        std::printf("window manager: %s on a %dx%d screen\n", qPrintable(manager), screen.width(), screen.height());
    std::printf("builds:\n");
    for (int p = 0; p < programs.size(); ++p)
        std::printf("  [%d] %s%s\n", p, qPrintable(programs.at(p)), p == 0 ? "  (reference)" : "");
    std::printf("trigger to the window's first frame, medians over %d rounds (mapped; CPU of the application "
                "meanwhile; the longest the interface stood still, by a heartbeat of %.0f ms):\n",
                rounds, kBeatMs);
    for (int t = 0; t < kTargetCount; ++t) {
        for (int o = 0; o < kOpeningCount; ++o) {
            std::printf("%-8s %-5s", kTargets[t].label, kOpenings[o]);
            const double baseDrawn = median(series(0, t, o, &Sample::drawnMs));
            const double baseCpu = median(series(0, t, o, &Sample::cpuMs));
            for (int p = 0; p < programs.size(); ++p) {
                const double drawn = median(series(p, t, o, &Sample::drawnMs));
                const double cpu = median(series(p, t, o, &Sample::cpuMs));
                std::printf("  [%d] %6.1f ms (mapped %6.1f; CPU %6.1f; still %6.1f)", p, drawn,
                            median(series(p, t, o, &Sample::mappedMs)), cpu, median(series(p, t, o, &Sample::stallMs)));
                if (p > 0) {
                    int of = 0;
                    const int drawnLater = later(p, t, o, &Sample::drawnMs, &of);
                    const int cpuLater = later(p, t, o, &Sample::cpuMs, &of);
                    std::printf(" x%.2f, later in %d of %d, CPU x%.2f, more in %d of %d", drawn / baseDrawn, drawnLater,
                                of, cpu / baseCpu, cpuLater, of);
                }
            }
            std::printf("\n");
        }
    }
    int failed = 0;
    for (const auto& list : runs)
        failed += int(std::count_if(list.begin(), list.end(), [](const Run& r) { return !r.failure.isEmpty(); }));
    if (failed)
        std::printf("%d runs failed and are left out (see standard error)\n", failed);
    return 0;
}
