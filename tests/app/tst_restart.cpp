// A change of interface language ends the loop with the restart code; start-up must
// then tear down (saving the window frame) before it starts exactly one new process,
// and return 0 itself. This program is both: run plainly it is the old process; the
// process it restarts (itself, with no arguments) only records what it found.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include <sys/prctl.h>
#include <sys/wait.h>

#include "app/Startup.h"
#include "ctrl/Dispatch.h"

namespace {

const char kMarkerEnv[] = "GLOSSAMER_RESTART_MARKER";

QString settingsPath()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + "/Glossamer/UserDefaults.ini";
}

void changeLanguageOnceRunning()
{
    QTimer::singleShot(300, [] {
        Dispatch::instance()->run(Dispatch::Ctrl_Global, "changeLanguage", {"zh-Hant"});
    });
}

bool check(bool ok, const char* what, int& failed, int& passed)
{
    std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what);
    (ok ? passed : failed)++;
    return ok;
}

// The copies of this program started by the old process that still run (it also
// leaves a session bus behind, which runs on).
int runningCopies()
{
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const QByteArray parent = QByteArray::number(qint64(getpid()));
    int count = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces and brackets.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1) == parent
            && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == self)
            ++count;
    }
    return count;
}

} // namespace

int main(int argc, char* argv[])
{
    const QByteArray marker = qgetenv(kMarkerEnv);
    if (!marker.isEmpty()) {
        // The restarted process: report whether the old one had saved its state.
        QSettings settings(settingsPath(), QSettings::IniFormat);
        QFile file(QString::fromLocal8Bit(marker));
        file.open(QIODevice::Append);
        file.write(QStringLiteral("started frame=%1 language=%2\n")
                       .arg(settings.contains("winFrameTemp") ? "saved" : "missing",
                            settings.value("language").toString())
                       .toUtf8());
        return 0;
    }

    QTemporaryDir home;
    const QString markerPath = home.path() + "/restarts.log";
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("GLOSSAMER_INSTANCE_KEY", "restart-test");
    qputenv(kMarkerEnv, markerPath.toLocal8Bit());

    // What the old process starts detached comes to this one when its own parent
    // leaves, so that this one can wait until every such process has ended.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    qAddPreRoutine(changeLanguageOnceRunning);
    const int code = Startup::run(argc, argv);

    int passed = 0, failed = 0;
    check(code == 0, "the old process returns 0", failed, passed);

    // A second restart could only come from the old process, which has returned: once
    // all it started have ended, the record is complete.
    QElapsedTimer clock;
    clock.start();
    bool allEnded = false;
    while (!(allEnded = runningCopies() == 0) && clock.elapsed() < 15000)
        QThread::msleep(20);
    check(allEnded, "every process it started has ended", failed, passed);
    QString log;
    QFile file(markerPath);
    if (file.open(QIODevice::ReadOnly))
        log = QString::fromUtf8(file.readAll());
    check(log.count("started") == 1, "exactly one new process starts", failed, passed);
    check(log.contains("frame=saved"), "the window frame was saved before it started", failed,
          passed);
    check(log.contains("language=zh-Hant"), "it reads the new language", failed, passed);

    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
