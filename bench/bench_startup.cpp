// Start-up cost of Glossamer beside a bare Qt Quick window, on the current X display:
// time from process start until its window is mapped and visible, and resident memory
// two seconds after start, with either scene graph. Prints medians and ratios. The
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

    // The bare window as the issue measured it (Qt's default scene graph) and with the
    // software one; each Glossamer as it starts (its own choice) and with OpenGL forced.
    struct Subject
    {
        QString label;
        QString program;
        QString title;
        QString backend;
        std::vector<double> shown, rss, settled;
        double medianShown() const { return median(shown); }
        double medianRss() const { return median(rss); }
        double medianSettled() const { return median(settled); }
    };
    std::vector<Subject> subjects;
    subjects.push_back({"bare window, default scene graph", BARE_WINDOW_PATH, "BareWindow", {}, {}, {}, {}});
    subjects.push_back({"bare window, software scene graph", BARE_WINDOW_PATH, "BareWindow", "software", {}, {}, {}});
    for (const QString& program : programs) {
        subjects.push_back({"glossamer, own choice", program, "Glossamer", {}, {}, {}, {}});
        subjects.push_back({"glossamer, OpenGL forced", program, "Glossamer", "opengl", {}, {}, {}});
    }

    std::printf("load average before: %s\n", qPrintable(loadAverage()));
    for (int i = 0; i < runs; ++i) {
        for (Subject& subject : subjects) {
            const Sample sample = measure(subject.program, subject.title, subject.backend);
            subject.shown.push_back(sample.shownMs);
            subject.rss.push_back(sample.rssMiB);
            subject.settled.push_back(sample.settledRssMiB);
        }
    }
    std::printf("load average after:  %s\n", qPrintable(loadAverage()));
    std::printf("runs: %d (medians)\n", runs);
    for (const Subject& subject : subjects) {
        std::printf("%-34s shown after %7.1f ms, resident %6.1f MiB at 2 s, %6.1f MiB 2 s after shown  [%s]\n",
                    qPrintable(subject.label), subject.medianShown(), subject.medianRss(),
                    subject.medianSettled(), qPrintable(subject.program));
    }
    auto ratios = [](const char* what, const Subject& app, const Subject& base) {
        std::printf("  %-50s start-up %.2f, memory %.2f at 2 s, %.2f 2 s after shown\n", what,
                    app.medianShown() / base.medianShown(), app.medianRss() / base.medianRss(),
                    app.medianSettled() / base.medianSettled());
    };
    std::printf("ratios (targets: start-up <= 1.4, memory <= 1.3 against the default bare window):\n");
    for (size_t p = 2; p < subjects.size(); p += 2) {
        std::printf("[%s]\n", qPrintable(subjects[p].program));
        ratios("own choice / bare default", subjects[p], subjects[0]);
        ratios("own choice / bare software", subjects[p], subjects[1]);
        ratios("OpenGL forced / bare default (same scene graph)", subjects[p + 1], subjects[0]);
    }
    return 0;
}
