// How long the interface thread stands still while another program holds the database
// file during a run, and what of the run's changes the file holds after the exit.
// An event loop does what a signed-in user's actions do (a setting, a history row and a
// read every 100 ms) while db_lock_holder holds the file; a 5-ms heartbeat timer shows
// every stall, the store calls' own and those of anything run from the loop. Baseline:
// the same run with the file free. Prints figures; asserts nothing.
//
//   bench_storage_stalls [seconds of the long lock]   (default 60)
#include "BenchFigures.h"
#include "DatabaseFile.h"
#include "TestSandbox.h"
#include "storage/SimpleStorage.h"
#include "storage/Storage.h"
#include "storage/TextTransStorage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

struct Outcome
{
    double longestStallMs = 0;
    double longestCallMs = 0;
    double exitMs = 0;
    int rowsMade = 0;
    int rowsKept = 0;
    bool latestSettingKept = false;
};

QString fileValue(const QString& statement)
{
    return DatabaseFile::rows(Storage::databasePath(), statement).value(0).value(0);
}

// kind: "exclusive", "read", or empty for the baseline.
Outcome runWithLock(const QString& kind, double lockSeconds)
{
    TestSandbox sandbox;
    Outcome outcome;
    SimpleStorage::instance()->setValue("versionBlock", "2.0");

    QProcess holder;
    if (!kind.isEmpty()) {
        holder.start(QStringLiteral(GLOSSAMER_DB_LOCK_HOLDER_PATH),
                     {Storage::databasePath(), kind, QString::number(lockSeconds)});
        holder.waitForReadyRead(30000);
    }
    QElapsedTimer clock;
    clock.start();
    const qint64 runMs = qint64(lockSeconds * 1000) + 5000;
    QEventLoop loop;
    QTimer heartbeat;
    qint64 lastBeat = clock.elapsed();
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        outcome.longestStallMs = std::max(outcome.longestStallMs, double(now - lastBeat));
        lastBeat = now;
        if (now > runMs)
            loop.quit();
    });
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QElapsedTimer call;
        call.start();
        const int n = outcome.rowsMade++;
        SimpleStorage::instance()->setValue("language", QString("v%1").arg(n));
        TextTransStorage::insert(QString("row%1").arg(n), "text", "result", "en", "zh", "");
        SimpleStorage::instance()->value("versionBlock");
        outcome.longestCallMs = std::max(outcome.longestCallMs, call.nsecsElapsed() / 1e6);
    });
    heartbeat.start(5);
    user.start(100);
    loop.exec();
    user.stop();
    heartbeat.stop();
    QElapsedTimer exit;
    exit.start();
    Storage::resetInstance();
    outcome.exitMs = exit.nsecsElapsed() / 1e6;
    holder.waitForFinished(int(lockSeconds * 1000) + 30000);
    outcome.rowsKept = fileValue("SELECT count(*) FROM text_trans_history2").toInt();
    outcome.latestSettingKept = fileValue("SELECT value FROM defaultkv WHERE key = 'language'")
        == QString("v%1").arg(outcome.rowsMade - 1);
    return outcome;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const double longLock = argc > 1 ? QString(argv[1]).toDouble() : 60;
    std::printf("load average: %s\n", qPrintable(BenchFigures::loadAverage()));
    std::printf("%-28s %12s %12s %10s %14s %8s\n", "case", "stall ms", "call ms", "exit ms", "rows kept", "latest");
    struct Case
    {
        const char* name;
        const char* kind;
        double seconds;
    };
    const Case cases[] = {
        {"baseline: file free", "", 10},
        {"10-s lock", "exclusive", 10},
        {"long lock", "exclusive", longLock},
        {"10-s reader", "read", 10},
    };
    for (const Case& c : cases) {
        const Outcome o = runWithLock(QString::fromLatin1(c.kind), c.seconds);
        const QString name = QString::fromLatin1(c.name).replace("long", QString("%1-s").arg(c.seconds));
        std::printf("%-28s %12.1f %12.1f %10.1f %8d of %3d %8s\n", qPrintable(name), o.longestStallMs,
                    o.longestCallMs, o.exitMs, o.rowsKept, o.rowsMade, o.latestSettingKept ? "yes" : "no");
        std::fflush(stdout);
    }
    return 0;
}
