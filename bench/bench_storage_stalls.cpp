// How long the interface thread stands still, and how long a store call takes, while the
// database file is slow or held by another program, and what of the run's changes the file
// holds after the exit. An event loop does what a signed-in user's actions do (a setting, a
// history row and a read every 100 ms), in some cases after a burst of many changes; a
// 5-ms heartbeat timer shows every stall, the store calls' own and those of anything run
// from the loop, split into the time the file is held and the time after (the flush).
// Baseline: the same run with the file free on a quiet disk. Prints figures; asserts
// nothing.
//
//   bench_storage_stalls [seconds of the long holds] [--emptying-only]   (default 40)
#include "BenchFigures.h"
#include "DatabaseFile.h"
#include "TestSandbox.h"
#include "storage/SimpleStorage.h"
#include "storage/Storage.h"
#include "storage/TextTransStorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

struct Case
{
    const char* name;
    // "exclusive", "read", or empty for none.
    const char* lock;
    double lockSeconds;
    // Changes made at once early in the hold, half settings (one key, each value replacing
    // the last) and half history rows.
    int burst;
    // Another program writes and syncs a large file beside the database all along.
    bool busyDisk;
};

struct Outcome
{
    double heldStallMs = 0;
    double flushStallMs = 0;
    double longestCallMs = 0;
    double exitMs = 0;
    int waitingAtRelease = 0;
    int rowsMade = 0;
    int rowsKept = 0;
    bool latestSettingKept = false;
    double rssGrowthMb = 0;
};

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * 4096 / 1e6 : 0;
}

QString fileValue(const QString& statement)
{
    return DatabaseFile::rows(Storage::databasePath(), statement).value(0).value(0);
}

Outcome run(const Case& c)
{
    TestSandbox sandbox;
    Outcome outcome;
    SimpleStorage::instance()->setValue("versionBlock", "2.0");
    const QString folder = QFileInfo(Storage::databasePath()).absolutePath();

    QProcess busy;
    if (c.busyDisk) {
        busy.start(QStringLiteral("sh"),
                   {QStringLiteral("-c"), QStringLiteral("while :; do dd if=/dev/zero of='%1/busy' bs=1M count=32 "
                                                         "conv=fsync status=none; done")
                                              .arg(folder)});
        busy.waitForStarted();
    }
    QProcess holder;
    if (c.lock[0]) {
        holder.start(QStringLiteral(GLOSSAMER_DB_LOCK_HOLDER_PATH),
                     {Storage::databasePath(), QString::fromLatin1(c.lock), QString::number(c.lockSeconds)});
        holder.waitForReadyRead(30000);
    }
    QElapsedTimer clock;
    clock.start();
    const double startMb = residentMb();
    double peakMb = startMb;
    const qint64 holdMs = qint64(c.lockSeconds * 1000);
    // After the hold: until the file has taken everything, 5 s at least, 60 s at most.
    qint64 releasedAt = -1;
    QEventLoop loop;
    QTimer heartbeat;
    qint64 lastBeat = clock.elapsed();
    int beats = 0;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        const double gap = double(now - lastBeat);
        lastBeat = now;
        const bool held = c.lock[0] ? holder.state() != QProcess::NotRunning : now < holdMs;
        if (held) {
            outcome.heldStallMs = std::max(outcome.heldStallMs, gap);
        } else {
            if (releasedAt < 0) {
                releasedAt = now;
                outcome.waitingAtRelease = Storage::instance()->pendingWrites();
            }
            outcome.flushStallMs = std::max(outcome.flushStallMs, gap);
            const qint64 after = now - releasedAt;
            if ((after > 5000 && Storage::instance()->pendingWrites() == 0) || after > 60000)
                loop.quit();
        }
        if (++beats % 20 == 0)
            peakMb = std::max(peakMb, residentMb());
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
    // The burst is a loop of calls on the interface thread: its own length is no stall of
    // the store, each call in it is timed instead.
    QTimer::singleShot(500, [&] {
        const QString text = QString("text of a translation ").repeated(10);
        for (int i = 0; i < c.burst / 2; ++i) {
            QElapsedTimer call;
            call.start();
            const int n = outcome.rowsMade++;
            SimpleStorage::instance()->setValue("language", QString("v%1").arg(n));
            TextTransStorage::insert(QString("row%1").arg(n), text, text, "en", "zh", "");
            outcome.longestCallMs = std::max(outcome.longestCallMs, call.nsecsElapsed() / 1e6);
        }
        lastBeat = clock.elapsed();
    });
    heartbeat.start(5);
    user.start(100);
    loop.exec();
    user.stop();
    heartbeat.stop();
    outcome.rssGrowthMb = peakMb - startMb;
    QElapsedTimer exit;
    exit.start();
    Storage::resetInstance();
    outcome.exitMs = exit.nsecsElapsed() / 1e6;
    holder.waitForFinished(int(c.lockSeconds * 1000) + 30000);
    if (c.busyDisk) {
        busy.kill();
        busy.waitForFinished();
        QFile::remove(folder + "/busy");
    }
    outcome.rowsKept = fileValue("SELECT count(*) FROM text_trans_history2").toInt();
    outcome.latestSettingKept = fileValue("SELECT value FROM defaultkv WHERE key = 'language'")
        == QString("v%1").arg(outcome.rowsMade - 1);
    return outcome;
}

// What emptying the run's own history costs the interface (sign-out, "Clear all cache",
// the exit): the longest of a few calls, each after `rows` rows of 600 characters.
double clearMs(int rows)
{
    TestSandbox sandbox;
    double longest = 0;
    const QString text = QString("x").repeated(600);
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < rows; ++i)
            TextTransStorage::insert(QString("r%1-%2").arg(round).arg(i), text, text, "en", "zh", "");
        QElapsedTimer call;
        call.start();
        TextTransStorage::clear();
        longest = std::max(longest, call.nsecsElapsed() / 1e6);
    }
    Storage::resetInstance();
    return longest;
}

// A run that changes nothing, opened while another program reads a file that does not
// hold the tables yet: how long its exit takes, and whether the user was told of it.
double quietExitMs(bool* told)
{
    TestSandbox sandbox;
    const QString path = Storage::databasePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    DatabaseFile::rows(path, "SELECT 1");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "quiet");
        db.setDatabaseName(path);
        db.open();
        QSqlQuery(db).exec("PRAGMA user_version = 1");
    }
    QSqlDatabase::removeDatabase("quiet");
    QProcess holder;
    holder.start(QStringLiteral(GLOSSAMER_DB_LOCK_HOLDER_PATH), {path, "read"});
    holder.waitForReadyRead(30000);
    *told = false;
    Storage::onUnusableFile([told](const QString&, Storage::Unusable) { *told = true; });
    SimpleStorage::instance()->value("language");
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    QElapsedTimer exit;
    exit.start();
    Storage::resetInstance();
    const double ms = exit.nsecsElapsed() / 1e6;
    Storage::onUnusableFile(nullptr);
    holder.closeWriteChannel();
    holder.waitForFinished(30000);
    return ms;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const double longHold = argc > 1 ? QString(argv[1]).toDouble() : 40;
    std::printf("load average: %s\n", qPrintable(BenchFigures::loadAverage()));
    std::printf("emptying 2,000 history rows of the run: %.1f ms (the longest of 5 calls)\n", clearMs(2000));
    bool told = false;
    const double quietMs = quietExitMs(&told);
    std::printf("a run that changes nothing, a reader from before its start: exit %.1f ms, %s\n", quietMs,
                told ? "told" : "not told");
    std::fflush(stdout);
    if (argc > 2 && QString(argv[2]) == "--emptying-only")
        return 0;
    std::printf("%-38s %10s %10s %10s %9s %9s %15s %7s %8s\n", "case", "held: ms", "flush: ms", "call: ms",
                "exit ms", "waiting", "rows kept", "latest", "RSS+ MB");
    const Case cases[] = {
        {"baseline: file free", "", 10, 0, false},
        {"file free, busy disk", "", 10, 0, true},
        {"10-s lock", "exclusive", 10, 0, false},
        {"10-s reader", "read", 10, 0, false},
        {"20,000 changes behind a long reader", "read", longHold, 20000, false},
        {"20,000 changes behind a long lock", "exclusive", longHold, 20000, false},
    };
    for (const Case& c : cases) {
        const Outcome o = run(c);
        const QString name = QString::fromLatin1(c.name).replace("long", QString("%1-s").arg(c.lockSeconds));
        std::printf("%-38s %10.1f %10.1f %10.1f %9.1f %9d %7d of %5d %7s %8.1f\n", qPrintable(name), o.heldStallMs,
                    o.flushStallMs, o.longestCallMs, o.exitMs, o.waitingAtRelease, o.rowsKept, o.rowsMade,
                    o.latestSettingKept ? "yes" : "no", o.rssGrowthMb);
        std::fflush(stdout);
    }
    return 0;
}
