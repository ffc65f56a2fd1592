// Start-up cost of Glossamer beside a bare Qt Quick window, on the current X display:
// time from process start until its window is mapped and visible, and resident memory
// two seconds after start. Prints medians over several runs and the two ratios. The
// programs take turns within each run, so a busy machine weighs on all of them alike;
// each Glossamer talks to its own reference service, as it would to the real one.
//
//   bench_startup [runs] [glossamer executable ...]   (default: this build's)
#include "RefService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

struct Sample
{
    double shownMs = -1;
    double rssMiB = -1;
    // On a busy machine two seconds may pass before the first frame: also measured two
    // seconds after the window was shown.
    double settledRssMiB = -1;
};

bool windowVisible(qint64 pid, const QString& title)
{
    QProcess xdotool;
    xdotool.start("xdotool", {"search", "--all", "--onlyvisible", "--pid", QString::number(pid),
                              "--name", "^" + title + "$"});
    xdotool.waitForFinished();
    return !xdotool.readAllStandardOutput().trimmed().isEmpty();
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

QString g_apiBase;

Sample measure(const QString& program, const QString& title)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.insert("GLOSSAMER_INSTANCE_KEY", "bench");
    if (!g_apiBase.isEmpty()) {
        env.insert("GLOSSAMER_API_BASE", g_apiBase);
        env.insert("GLOSSAMER_MONITOR_BASE", g_apiBase);
    }

    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, QStringList());
    process.waitForStarted();

    Sample sample;
    while (clock.elapsed() < 20000 && process.state() == QProcess::Running) {
        if (windowVisible(process.processId(), title)) {
            sample.shownMs = clock.nsecsElapsed() / 1e6;
            break;
        }
        QThread::msleep(2);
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

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed()) : QString();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QStringList programs;
    for (int i = 2; i < argc; ++i)
        programs << QString::fromLocal8Bit(argv[i]);
    if (programs.isEmpty())
        programs << QStringLiteral(GLOSSAMER_APP_PATH);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_startup needs an X display (run it under xvfb-run)\n");
        return 2;
    }
    RefService service;
    if (!service.start()) {
        std::fprintf(stderr, "bench_startup: the reference service did not start\n");
        return 1;
    }
    g_apiBase = service.baseUrl();

    std::printf("load average before: %s\n", qPrintable(loadAverage()));
    std::vector<double> bareShown, bareRss, bareSettled;
    std::vector<std::vector<double>> appShown(programs.size()), appRss(programs.size()),
        appSettled(programs.size());
    for (int i = 0; i < runs; ++i) {
        const Sample bare = measure(BARE_WINDOW_PATH, "BareWindow");
        bareShown.push_back(bare.shownMs);
        bareRss.push_back(bare.rssMiB);
        bareSettled.push_back(bare.settledRssMiB);
        for (int p = 0; p < programs.size(); ++p) {
            const Sample glossamer = measure(programs.at(p), "Glossamer");
            appShown[p].push_back(glossamer.shownMs);
            appRss[p].push_back(glossamer.rssMiB);
            appSettled[p].push_back(glossamer.settledRssMiB);
        }
    }
    std::printf("load average after:  %s\n", qPrintable(loadAverage()));
    const double bs = median(bareShown), br = median(bareRss), bq = median(bareSettled);
    std::printf("runs: %d (medians)\n", runs);
    std::printf("bare Qt Quick window: shown after %7.1f ms, resident %6.1f MiB at 2 s, %6.1f MiB 2 s after shown\n",
                bs, br, bq);
    for (int p = 0; p < programs.size(); ++p) {
        const double as = median(appShown[p]), ar = median(appRss[p]), aq = median(appSettled[p]);
        std::printf("glossamer:            shown after %7.1f ms, resident %6.1f MiB at 2 s, %6.1f MiB 2 s after shown"
                    "  [%s]\n", as, ar, aq, qPrintable(programs.at(p)));
        std::printf("    ratio start-up %.2f (target <= 1.4), ratio memory %.2f at 2 s, %.2f 2 s after shown "
                    "(target <= 1.3)\n", as / bs, ar / br, aq / bq);
    }
    return 0;
}
