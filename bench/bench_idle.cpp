// Idle cost of Glossamer signed in, with the text page in front and its source box
// focused: CPU time (all threads, utime + stime of /proc/<pid>/stat) per minute and
// wake-ups (voluntary and involuntary context switches summed over the threads of
// /proc/<pid>/task) per second, first while the caret still blinks (1 to 9 s after the
// last input), then once the caret's idle time-out has passed (from 11 s). Each program
// signs in through the reference service with real X input, as the journey test does,
// and the programs take turns, so a busy machine weighs on them alike.
//
//   bench_idle [seconds measured once idle] [glossamer executable ...]
//   (default: 30 s, this build's executable)
#include "BenchFigures.h"
#include "BenchPrograms.h"
#include "AppDriver.h"
#include "AppProcess.h"
#include "RefService.h"
#include "RefServiceControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

struct Counters
{
    double cpuMs = -1;
    // Context switches of each thread, by thread id.
    QHash<QString, qint64> switches;
};

Counters read(qint64 pid)
{
    Counters c;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        // Fields after the command name, which may hold spaces: state is field 3,
        // utime and stime are fields 14 and 15.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            c.cpuMs = (fields.at(11).toDouble() + fields.at(12).toDouble()) * 1000.0 / sysconf(_SC_CLK_TCK);
    }
    const QString taskDir = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(taskDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(taskDir + '/' + task + "/status");
        if (!status.open(QIODevice::ReadOnly))
            continue;
        qint64 switches = 0;
        for (const QByteArray& l : status.readAll().split('\n')) {
            if (l.startsWith("voluntary_ctxt_switches:") || l.startsWith("nonvoluntary_ctxt_switches:"))
                switches += l.mid(l.indexOf(':') + 1).trimmed().toLongLong();
        }
        c.switches.insert(task, switches);
    }
    return c;
}

struct Rate
{
    double cpuMsPerMinute = -1;
    double wakeupsPerSecond = -1;
};

// Counts over `seconds` from now.
Rate measure(qint64 pid, double seconds)
{
    const Counters before = read(pid);
    QThread::msleep(static_cast<unsigned long>(seconds * 1000));
    const Counters after = read(pid);
    Rate r;
    r.cpuMsPerMinute = (after.cpuMs - before.cpuMs) * 60.0 / seconds;
    // Threads that ended meanwhile are not counted; those that began count whole.
    qint64 switches = 0;
    for (auto it = after.switches.cbegin(); it != after.switches.cend(); ++it)
        switches += it.value() - before.switches.value(it.key(), 0);
    r.wakeupsPerSecond = switches / seconds;
    return r;
}

void sleepUntil(const QElapsedTimer& clock, qint64 ms)
{
    const qint64 left = ms - clock.elapsed();
    if (left > 0)
        QThread::msleep(static_cast<unsigned long>(left));
}

struct Sample
{
    Rate blinking;
    Rate idle;
    QString failure;
};

Sample run(const QString& program, RefServiceControl& control, int turn, double idleSeconds)
{
    Sample sample;
    const QString user = QStringLiteral("idle%1x%2").arg(QCoreApplication::applicationPid()).arg(turn);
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
    const auto stop = qScopeGuard([&app] { app.stop(); });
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
    if (!driver.fill({"subPageLoader", "nameInput"}, user) || !driver.fill({"subPageLoader", "passwdInput"}, password)
        || !driver.click({"loginButton"})) {
        sample.failure = "cannot fill the sign-in form";
        return sample;
    }
    if (!driver.waitItem("mainWindow", {"textTransPage", "inputArea", "editor"}, 20000).found) {
        sample.failure = "did not land on the text page";
        return sample;
    }
    // Let the page settle (history, language lists) before the last input.
    QThread::msleep(2000);
    if (!driver.click({"inputArea", "editor"})) {
        sample.failure = "cannot focus the source box";
        return sample;
    }
    QElapsedTimer sinceInput;
    sinceInput.start();
    // The item map is test machinery that walks the scene a few times a second: removed,
    // it stops.
    for (int i = 0; i < 10 && QFile::exists(mapPath); ++i) {
        QFile::remove(mapPath);
        QThread::msleep(300);
    }
    if (QFile::exists(mapPath)) {
        sample.failure = "the item map goes on";
        return sample;
    }
    sleepUntil(sinceInput, 1000);
    sample.blinking = measure(pid, 8.0);
    sleepUntil(sinceInput, 11000);
    sample.idle = measure(pid, idleSeconds);
    if (app.process().state() != QProcess::Running)
        sample.failure = "the program ended";
    return sample;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const double idleSeconds = argc > 1 ? std::max(5.0, atof(argv[1])) : 30.0;
    const QStringList programs = BenchPrograms::fromArguments(argc, argv, 2);
    if (!BenchPrograms::haveDisplay("bench_idle"))
        return 2;
    RefService service;
    if (!service.start()) {
        std::fprintf(stderr, "bench_idle: the reference service did not start\n");
        return 1;
    }
    RefServiceControl control(service.baseUrl());
    qputenv("GLOSSAMER_API_BASE", service.baseUrl().toUtf8());
    qputenv("GLOSSAMER_MONITOR_BASE", service.baseUrl().toUtf8());
    qputenv("GLOSSAMER_WEB_BASE", service.baseUrl().toUtf8());
    qunsetenv("QT_QUICK_BACKEND");

    std::printf("load average before: %s\n", qPrintable(BenchFigures::loadAverage()));
    std::vector<Sample> samples;
    for (int p = 0; p < programs.size(); ++p)
        samples.push_back(run(programs.at(p), control, p, idleSeconds));
    std::printf("load average after:  %s\n", qPrintable(BenchFigures::loadAverage()));
    std::printf("signed in, text page, source box focused; CPU per minute, wake-ups per second"
                " (target once idle: under 150 ms of CPU a minute)\n");
    for (int p = 0; p < programs.size(); ++p) {
        const Sample& s = samples.at(p);
        std::printf("[%s]\n", qPrintable(programs.at(p)));
        if (!s.failure.isEmpty()) {
            std::printf("  run failed: %s\n", qPrintable(s.failure));
            continue;
        }
        std::printf("  1-9 s after the last input:        CPU %7.1f ms/min, %6.2f wake-ups/s\n",
                    s.blinking.cpuMsPerMinute, s.blinking.wakeupsPerSecond);
        std::printf("  idle, from 11 s (%4.0f s measured):  CPU %7.1f ms/min, %6.2f wake-ups/s\n", idleSeconds,
                    s.idle.cpuMsPerMinute, s.idle.wakeupsPerSecond);
    }
    return 0;
}
