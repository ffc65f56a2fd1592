// The start-up emptying of history left by an earlier run: how long the first write of
// the run waits, the longest wait of a write while the emptying goes on, how long it
// takes in all, and how many deleted texts can still be read in the file afterwards.
// Baseline: the same first write with nothing left over; beside it, a file of an older
// version (its header's user_version 0) with nothing left over, which the first start
// rewrites once. Prints figures; asserts nothing.
//
//   bench_history_emptying [rows...]   (default: 5 2000 200000)
#include "BenchFigures.h"
#include "TestSandbox.h"
#include "storage/Storage.h"
#include "storage/TextTransStorage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kTextChars = 600;

void fillLeftovers(int rows)
{
    Storage::instance();
    Storage::resetInstance();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fill");
        db.setDatabaseName(Storage::databasePath());
        db.open();
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare("insert into text_trans_history2 (id, text, result, source, target, time, type) "
                       "values(?, ?, ?, 'en', 'zh', '', 'text')");
        const QString pad = QString("t").repeated(kTextChars);
        for (int i = 0; i < rows; ++i) {
            insert.bindValue(0, QString("old%1").arg(i));
            insert.bindValue(1, QString("left-%1-").arg(i) + pad);
            insert.bindValue(2, QString("LEFT-%1-").arg(i) + pad);
            insert.exec();
        }
        db.commit();
    }
    QSqlDatabase::removeDatabase("fill");
}

int readableLeftovers()
{
    QSet<QByteArray> found;
    static const QRegularExpression marker("(left|LEFT)-[0-9]+-");
    for (const char* side : {"", "-journal", "-wal"}) {
        QFile file(Storage::databasePath() + side);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        for (auto it = marker.globalMatch(QString::fromLatin1(bytes.constData(), bytes.size())); it.hasNext();)
            found.insert(it.next().captured(0).toLatin1());
    }
    return found.size();
}

double msSince(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

struct Run
{
    double firstWriteMs = 0;
    double longestWriteMs = 0;
    int writes = 0;
    double allMs = 0;
    double mbBefore = 0;
    double mbAfter = 0;
    int readable = 0;
};

// Marks the file as one of a version that wrote without overwriting deleted text.
void markOlder()
{
    Storage::instance();
    Storage::resetInstance();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "older");
        db.setDatabaseName(Storage::databasePath());
        db.open();
        QSqlQuery(db).exec("PRAGMA user_version = 0");
    }
    QSqlDatabase::removeDatabase("older");
}

Run measure(int rows, bool older = false)
{
    Run run;
    TestSandbox sandbox;
    if (rows > 0)
        fillLeftovers(rows);
    if (older)
        markOlder();
    Storage::resetInstance();
    Storage::instance();
    run.mbBefore = QFileInfo(Storage::databasePath()).size() / 1e6;

    QElapsedTimer all;
    all.start();
    TextTransStorage::clearInBackground();
    QElapsedTimer write;
    write.start();
    TextTransStorage::insert("first", "t", "r", "en", "zh", "");
    run.firstWriteMs = msSince(write);
    // The run goes on writing while the emptying works: one entry every 20 ms.
    for (int i = 0; rows > 0 && i < 100000; ++i) {
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 20)
            QCoreApplication::processEvents();
        write.start();
        TextTransStorage::insert(QString("run%1").arg(i), "t", "r", "en", "zh", "");
        run.longestWriteMs = std::max(run.longestWriteMs, msSince(write));
        ++run.writes;
        // Until the emptying has no leftover table left (its last step, the rewrite, follows).
        const QSharedPointer<QSqlQuery> left = Storage::instance()->execQueryForRows(
            "SELECT count(*) FROM sqlite_master WHERE name LIKE 'text_trans_history2_leftover%'");
        if (left->next() && left->value(0).toInt() == 0)
            break;
    }
    TextTransStorage::waitForClear();
    run.allMs = msSince(all);
    run.mbAfter = QFileInfo(Storage::databasePath()).size() / 1e6;
    run.readable = readableLeftovers();
    Storage::resetInstance();
    return run;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLatin1(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {5, 2000, 200000};

    // One start's first write is a few disk flushes: the median of several starts.
    const auto firstWrites = [](bool older) {
        std::vector<double> ms;
        for (int i = 0; i < 15; ++i)
            ms.push_back(measure(0, older).firstWriteMs);
        return BenchFigures::of(ms);
    };
    const BenchFigures fresh = firstWrites(false);
    const BenchFigures older = firstWrites(true);
    std::printf("load %s\n", qPrintable(BenchFigures::loadAverage()));
    std::printf("baseline, nothing left over: first write median %.2f ms, max %.2f ms (15 starts)\n", fresh.median,
                fresh.max);
    std::printf("older file, nothing left over: first write median %.2f ms, max %.2f ms (15 starts)\n", older.median,
                older.max);
    Run baseline;
    baseline.firstWriteMs = fresh.median;
    for (int rows : sizes) {
        const Run run = measure(rows);
        std::printf("%7d rows left (%.1f MB): first write %.2f ms (baseline %.2f ms), longest of %d later writes "
                    "%.2f ms, emptied in %.0f ms, file %.1f -> %.2f MB, deleted texts readable: %d of %d\n",
                    rows, run.mbBefore, run.firstWriteMs, baseline.firstWriteMs, run.writes, run.longestWriteMs,
                    run.allMs, run.mbBefore, run.mbAfter, run.readable, 2 * rows);
    }
    return 0;
}
