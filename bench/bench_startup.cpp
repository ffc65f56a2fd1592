// Start-up cost of Glossamer beside a bare Qt Quick window, on the current X display:
// time from process start until its window is mapped and visible, and resident memory
// two seconds after start. Prints medians over several runs and the two ratios.
//
//   bench_startup [runs]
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

Sample measure(const QString& program, const QString& title)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.insert("GLOSSAMER_INSTANCE_KEY", "bench");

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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_startup needs an X display (run it under xvfb-run)\n");
        return 2;
    }

    std::vector<double> bareShown, bareRss, appShown, appRss;
    for (int i = 0; i < runs; ++i) {
        const Sample bare = measure(BARE_WINDOW_PATH, "BareWindow");
        const Sample glossamer = measure(GLOSSAMER_APP_PATH, "Glossamer");
        bareShown.push_back(bare.shownMs);
        bareRss.push_back(bare.rssMiB);
        appShown.push_back(glossamer.shownMs);
        appRss.push_back(glossamer.rssMiB);
    }
    const double bs = median(bareShown), as = median(appShown);
    const double br = median(bareRss), ar = median(appRss);
    std::printf("runs: %d (medians)\n", runs);
    std::printf("bare Qt Quick window: shown after %.1f ms, resident %.1f MiB at 2 s\n", bs, br);
    std::printf("glossamer:            shown after %.1f ms, resident %.1f MiB at 2 s\n", as, ar);
    std::printf("ratio start-up: %.2f (target <= 2.5), ratio memory: %.2f (target <= 1.5)\n",
                as / bs, ar / br);
    return 0;
}
