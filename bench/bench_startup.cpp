// Start-up cost of Glossamer beside a bare Qt Quick window, on the current X display:
// time from process start until the X server maps its window and until the first frame
// is drawn into it, the CPU time spent by the mapping (all threads; steadier than the
// time on a busy machine), and resident memory two seconds after start, with either
// scene graph. For Glossamer also the time until its sign-in form is on screen, and
// whether the white sign-in card of a first frame drawn without the form already stood
// where it stands beside the form (read from the window's pixels). Then the memory once
// signed in: each Glossamer signs in through the reference service and translates one
// sentence, driven with real X input as the journey test does, and its memory on the
// text page is set beside its own sign-in page. Prints medians and ratios. The programs take turns within
// each run, so a busy machine weighs on all of them alike; each Glossamer talks to the
// reference service, as it would to the real one.
//
//   bench_startup [runs] [glossamer executable ...]   (default: this build's)
#include "BenchFigures.h"
#include "BenchPrograms.h"
#include "AppDriver.h"
#include "AppProcess.h"
#include "RefService.h"
#include "RefServiceControl.h"
#include "WindowWatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

struct Sample
{
    double shownMs = -1;
    double drawnMs = -1;
    double cpuMs = -1;
    double rssMiB = -1;
    // On a busy machine two seconds may pass before the first frame: also measured two
    // seconds after the window was shown.
    double settledRssMiB = -1;
    // Glossamer only: when the sign-in form was first on screen, and the card in the
    // first frame grabbed without it (empty when the form came first) and beside it.
    double formMs = -1;
    QRect firstCard;
    QRect formCard;
};

WindowWatcher* g_windows = nullptr;

int threadCount(qint64 pid)
{
    return QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// Whether the CPU OpenGL stack (Mesa's software driver, LLVM) is mapped.
bool mapsCpuOpenGl(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = maps.readAll();
    return text.contains("libLLVM") || text.contains("swrast_dri");
}

double residentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// The white sign-in card: the right-most white area of the page (the cover picture
// lies left of it), from the top of its right edge down, and along its top as far left
// as it is white.
QRect cardIn(const QImage& image)
{
    const QRgb white = qRgb(255, 255, 255);
    auto isWhite = [&](int x, int y) { return (image.pixel(x, y) & 0xffffff) == (white & 0xffffff); };
    for (int x = image.width() - 1; x >= 0; --x) {
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            if (!isWhite(x, y))
                continue;
            int end = y;
            while (end + 1 < image.height() && isWhite(x, end + 1))
                ++end;
            if (end - y > bottom - top) {
                top = y;
                bottom = end;
            }
            y = end;
        }
        if (bottom - top < 50)
            continue;
        int left = x;
        while (left > 0 && isWhite(left - 1, top + 2))
            --left;
        return QRect(QPoint(left, top), QPoint(x, bottom));
    }
    return QRect();
}

// The form's sign-in button, in its own blue, on the card (the name at the top left
// has the same blue).
bool showsForm(const QImage& image, const QRect& card)
{
    const QRgb blue = qRgb(0x00, 0x52, 0xd9) & 0xffffff;
    int count = 0;
    for (int y = card.top(); y <= card.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = card.left(); x <= card.right(); ++x) {
            if ((line[x] & 0xffffff) == blue && ++count > 200)
                return true;
        }
    }
    return false;
}

// With BENCH_FRAMES_DIR set, the first frame grabbed and the first with the form are
// kept there, to be looked at.
void keepFrame(const QImage& image, qint64 pid, const char* which)
{
    const QString dir = qEnvironmentVariable("BENCH_FRAMES_DIR");
    if (!dir.isEmpty())
        image.save(QStringLiteral("%1/%2-%3.png").arg(dir).arg(pid).arg(which));
}

QString g_apiBase;

// `backend` empty: the program chooses its scene graph itself.
Sample measure(const QString& program, const QString& title, const QString& backend)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QUICK_BACKEND");
    if (!backend.isEmpty())
        env.insert("QT_QUICK_BACKEND", backend);
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.insert("GLOSSAMER_INSTANCE_KEY", "bench");
    if (!g_apiBase.isEmpty()) {
        env.insert("GLOSSAMER_API_BASE", g_apiBase);
        env.insert("GLOSSAMER_MONITOR_BASE", g_apiBase);
    }

    g_windows->reset();
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, QStringList());
    process.waitForStarted();

    Sample sample;
    const WindowWatcher::Times times = g_windows->wait(process.processId(), title.toUtf8(), clock, 20000, [&] {
        sample.cpuMs = BenchFigures::cpuMs(process.processId());
    });
    sample.shownMs = times.mappedMs;
    sample.drawnMs = times.drawnMs;
    if (title == QLatin1String("Glossamer") && times.window) {
        bool first = true;
        g_windows->watchFrames(times.window, clock, 20000, [&](const QImage& image, double ms) {
            const QRect card = cardIn(image);
            const bool form = !card.isNull() && showsForm(image, card);
            if (first && !form) {
                sample.firstCard = card;
                keepFrame(image, process.processId(), "first");
            }
            first = false;
            if (!form)
                return false;
            sample.formMs = ms;
            sample.formCard = card;
            keepFrame(image, process.processId(), "form");
            return true;
        });
    }
    const qint64 wait = 2000 - clock.elapsed();
    if (wait > 0)
        QThread::msleep(static_cast<unsigned long>(wait));
    sample.rssMiB = residentMiB(process.processId());
    if (sample.shownMs >= 0) {
        const qint64 settle = qint64(sample.shownMs) + 2000 - clock.elapsed();
        if (settle > 0)
            QThread::msleep(static_cast<unsigned long>(settle));
    }
    sample.settledRssMiB = residentMiB(process.processId());
    process.terminate();
    if (!process.waitForFinished(3000))
        process.kill();
    process.waitForFinished();
    return sample;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

// With BENCH_SMAPS_DIR set, the process's memory map at each step is kept there, to
// see where the memory goes.
void keepMaps(qint64 pid, const char* step)
{
    const QString dir = qEnvironmentVariable("BENCH_SMAPS_DIR");
    if (dir.isEmpty())
        return;
    QFile in(QStringLiteral("/proc/%1/smaps").arg(pid));
    QFile out(QStringLiteral("%1/%2-%3.smaps").arg(dir).arg(pid).arg(step));
    if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
        out.write(in.readAll());
}

// Two seconds after a step: resident memory and threads (and the map, when kept).
void settleAndLook(qint64 pid, const char* step, double* residentMiBOut, int* threadsOut)
{
    QThread::msleep(2000);
    *residentMiBOut = residentMiB(pid);
    keepMaps(pid, step);
    *threadsOut = threadCount(pid);
}

struct SignedInSample
{
    double signInRss = -1;
    double signedInRss = -1;
    int signInThreads = -1;
    int signedInThreads = -1;
    bool cpuOpenGl = false;
    QString failure;
};

// One start of `program` in a fresh profile, on its own scene graph choice: memory two
// seconds after the sign-in page shows, then signed in on the text page two seconds
// after one translation.
SignedInSample measureSignedIn(const QString& program, RefServiceControl& control, int run)
{
    SignedInSample sample;
    const QString user = QStringLiteral("bench%1x%2").arg(QCoreApplication::applicationPid()).arg(run);
    const QString password = QStringLiteral("Bench-works-42");
    control.addUser(user, user + "@example.invalid", password);

    QTemporaryDir scratch;
    const QString mapPath = scratch.filePath("items.json");
    qputenv("GLOSSAMER_TEST_ITEM_MAP", mapPath.toUtf8());
    AppProcess app;
    app.process().setProcessChannelMode(QProcess::SeparateChannels);
    app.process().setStandardOutputFile(QProcess::nullDevice());
    app.process().setStandardErrorFile(QProcess::nullDevice());
    AppDriver driver(app, mapPath);
    app.start({}, program);
    const qint64 pid = app.process().processId();
    const QString window = app.waitForWindow("^Glossamer$");
    if (window.isEmpty()) {
        sample.failure = "no window";
        return sample;
    }
    driver.setMainWindow(window);
    if (!driver.waitItem("mainWindow", {"signWindow", "loginButton"}).found) {
        sample.failure = "no sign-in form";
        return sample;
    }
    settleAndLook(pid, "sign-in", &sample.signInRss, &sample.signInThreads);

    if (!driver.fill({"subPageLoader", "nameInput"}, user) || !driver.fill({"subPageLoader", "passwdInput"}, password)
        || !driver.click({"loginButton"})) {
        sample.failure = "cannot fill the sign-in form";
        return sample;
    }
    if (!driver.waitItem("mainWindow", {"textTransPage", "inputArea"}, 20000).found) {
        sample.failure = "did not land on the text page";
        return sample;
    }
    const QString sentence = QStringLiteral("Hello world.");
    if (!driver.click({"inputArea", "editor"}) || !AppDriver::xdo({"type", "--delay", "15", sentence})) {
        sample.failure = "cannot type";
        return sample;
    }
    if (driver.item("mainWindow", {"translateButton"}).found)
        driver.click({"translateButton"});
    const bool translated = driver.waitFor([&] {
        return driver.item("mainWindow", {"resultArea", "editor"}).text.contains(QStringLiteral("你好"));
    }, 20000);
    if (!translated) {
        sample.failure = "no translation";
        return sample;
    }
    settleAndLook(pid, "signed-in", &sample.signedInRss, &sample.signedInThreads);
    sample.cpuOpenGl = mapsCpuOpenGl(pid);
    return sample;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QStringList programs = BenchPrograms::fromArguments(argc, argv, 2);
    if (!BenchPrograms::haveDisplay("bench_startup"))
        return 2;
    // A desktop session has a session bus. Without one, every program that asks for it
    // (Qt's accessibility bridge does, in any Qt Quick window) has libdbus run
    // dbus-launch to look for one, which no desktop user pays.
    QProcess sessionBus;
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        sessionBus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        if (sessionBus.waitForReadyRead(5000))
            qputenv("DBUS_SESSION_BUS_ADDRESS", sessionBus.readLine().trimmed());
        else
            std::fprintf(stderr, "bench_startup: no session bus could be started; measuring without one\n");
    }
    const auto stopSessionBus = qScopeGuard([&sessionBus] {
        sessionBus.terminate();
        sessionBus.waitForFinished();
    });

    WindowWatcher windows;
    if (!windows.ok()) {
        std::fprintf(stderr, "bench_startup cannot watch the X display (it needs the DAMAGE extension)\n");
        return 2;
    }
    g_windows = &windows;
    RefService service;
    if (!service.start()) {
        std::fprintf(stderr, "bench_startup: the reference service did not start\n");
        return 1;
    }
    g_apiBase = service.baseUrl();
    RefServiceControl control(service.baseUrl());

    // The bare window on Qt's default scene graph and on the software one; each Glossamer
    // as it starts (its own choice) and with OpenGL forced.
    struct Subject
    {
        QString label;
        QString program;
        QString title;
        QString backend;
        std::vector<double> shown, drawn, cpu, rss, settled, form, formAfterFirst;
        // Runs whose first frame was grabbed without the form, and those of them whose
        // card then moved (with the last move seen).
        int emptyFirst = 0;
        int moved = 0;
        QPoint lastMove;
        double medianShown() const { return median(shown); }
        double medianDrawn() const { return median(drawn); }
        double medianCpu() const { return median(cpu); }
        double medianRss() const { return median(rss); }
        double medianSettled() const { return median(settled); }
    };
    std::vector<Subject> subjects;
    subjects.push_back({"bare window, default scene graph", BARE_WINDOW_PATH, "BareWindow", {}});
    subjects.push_back({"bare window, software scene graph", BARE_WINDOW_PATH, "BareWindow", "software"});
    for (const QString& program : programs) {
        subjects.push_back({"glossamer, own choice", program, "Glossamer", {}});
        subjects.push_back({"glossamer, OpenGL forced", program, "Glossamer", "opengl"});
    }

    std::printf("load average before: %s\n", qPrintable(BenchFigures::loadAverage()));
    for (int i = 0; i < runs; ++i) {
        for (Subject& subject : subjects) {
            const Sample sample = measure(subject.program, subject.title, subject.backend);
            subject.shown.push_back(sample.shownMs);
            subject.drawn.push_back(sample.drawnMs);
            subject.cpu.push_back(sample.cpuMs);
            subject.rss.push_back(sample.rssMiB);
            subject.settled.push_back(sample.settledRssMiB);
            if (sample.formMs >= 0) {
                subject.form.push_back(sample.formMs);
                subject.formAfterFirst.push_back(sample.formMs - sample.drawnMs);
            }
            if (!sample.firstCard.isNull() && !sample.formCard.isNull()) {
                ++subject.emptyFirst;
                if (sample.firstCard != sample.formCard) {
                    ++subject.moved;
                    subject.lastMove = sample.firstCard.topLeft() - sample.formCard.topLeft();
                }
            }
        }
    }

    // Signed in: on the scene graph each Glossamer chooses, taking turns as above.
    const int signedInRuns = std::max(1, std::min(runs, 5));
    qputenv("GLOSSAMER_API_BASE", g_apiBase.toUtf8());
    qputenv("GLOSSAMER_MONITOR_BASE", g_apiBase.toUtf8());
    qputenv("GLOSSAMER_WEB_BASE", g_apiBase.toUtf8());
    qunsetenv("QT_QUICK_BACKEND");
    std::vector<std::vector<SignedInSample>> signedIn(programs.size());
    for (int i = 0; i < signedInRuns; ++i) {
        for (int p = 0; p < programs.size(); ++p)
            signedIn[p].push_back(measureSignedIn(programs.at(p), control, i));
    }

    std::printf("load average after:  %s\n", qPrintable(BenchFigures::loadAverage()));
    std::printf("runs: %d (medians)\n", runs);
    for (const Subject& subject : subjects) {
        std::printf("%-34s mapped after %6.1f ms (CPU %6.1f ms by then), first frame after %6.1f ms, resident %6.1f MiB at 2 s, %6.1f MiB 2 s after shown  [%s]\n",
                    qPrintable(subject.label), subject.medianShown(), subject.medianCpu(), subject.medianDrawn(),
                    subject.medianRss(), subject.medianSettled(), qPrintable(subject.program));
    }
    std::printf("sign-in form on screen, and the card in a first frame drawn before its form (target: it stays):\n");
    for (const Subject& subject : subjects) {
        if (subject.title != QLatin1String("Glossamer"))
            continue;
        std::printf("%-34s form after %6.1f ms (%+6.1f ms after the first frame); card moved in %d of %d empty first frames",
                    qPrintable(subject.label), median(subject.form), median(subject.formAfterFirst),
                    subject.moved, subject.emptyFirst);
        if (subject.moved)
            std::printf(" (last by %+d,%+d)", subject.lastMove.x(), subject.lastMove.y());
        std::printf("  [%s]\n", qPrintable(subject.program));
    }
    auto ratios = [](const char* what, const Subject& app, const Subject& base) {
        std::printf("  %-50s first frame %.2f, mapped %.2f (CPU %.2f), memory %.2f at 2 s, %.2f 2 s after shown\n", what,
                    app.medianDrawn() / base.medianDrawn(), app.medianShown() / base.medianShown(),
                    app.medianCpu() / base.medianCpu(),
                    app.medianRss() / base.medianRss(), app.medianSettled() / base.medianSettled());
    };
    std::printf("ratios (targets: start-up <= 1.6 and memory <= 1.8 against the bare window of the same scene graph):\n");
    for (size_t p = 2; p < subjects.size(); p += 2) {
        std::printf("[%s]\n", qPrintable(subjects[p].program));
        ratios("own choice / bare software", subjects[p], subjects[1]);
        ratios("own choice / bare default", subjects[p], subjects[0]);
        ratios("OpenGL forced / bare default (same scene graph)", subjects[p + 1], subjects[0]);
    }

    std::printf("signed in, text page after one translation, own choice (%d runs, medians; target: <= 1.25 x the sign-in page):\n",
                signedInRuns);
    const double bareSoftware = subjects[1].medianSettled();
    for (int p = 0; p < programs.size(); ++p) {
        std::vector<double> signIn, inside, signInThreads, insideThreads;
        int cpuOpenGl = 0;
        for (const SignedInSample& sample : signedIn[p]) {
            if (!sample.failure.isEmpty()) {
                std::printf("  run failed: %s\n", qPrintable(sample.failure));
                continue;
            }
            signIn.push_back(sample.signInRss);
            inside.push_back(sample.signedInRss);
            signInThreads.push_back(sample.signInThreads);
            insideThreads.push_back(sample.signedInThreads);
            cpuOpenGl += sample.cpuOpenGl ? 1 : 0;
        }
        if (signIn.empty())
            continue;
        std::printf("[%s]\n", qPrintable(programs.at(p)));
        std::printf("  sign-in page %6.1f MiB (%2.0f threads), signed in %6.1f MiB (%2.0f threads), CPU OpenGL stack mapped in %d of %zu\n",
                    median(signIn), median(signInThreads), median(inside), median(insideThreads), cpuOpenGl,
                    signIn.size());
        std::printf("  signed in / sign-in page %.2f; sign-in page / bare software %.2f; signed in / bare software %.2f\n",
                    median(inside) / median(signIn), median(signIn) / bareSoftware, median(inside) / bareSoftware);
    }
    return 0;
}
