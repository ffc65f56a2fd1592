#include "storage/TextTransStorage.h"

#include "storage/DatabaseTables.h"
#include "storage/Storage.h"

#include "crash/AltSignalStack.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <future>
#include <memory>

namespace {

const char kHasRows[] = "SELECT 1 FROM text_trans_history2 LIMIT 1";
// The condition keeps SQLite from emptying the table in one sweep, which rewrites its
// first page even when there is no row: an empty table is then left as it is, and nothing
// is committed to the file.
const char kDeleteAll[] = "DELETE FROM text_trans_history2 WHERE 1";
// Tables holding the rows of an earlier run; more than one when a run ended before its
// emptying did.
const char kLeftoverPrefix[] = "text_trans_history2_leftover";
const char kLeftoverTables[] = "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, ?) = ?";
// Between two batches the file is left unlocked for a while, so that a write waiting
// on the interface thread gets its turn at its next try.
constexpr unsigned long kBatchPauseMs = 10;
struct Clearing
{
    // Set once the last run's rows are out of the live table.
    std::shared_future<void> moved;
    std::future<bool> done;
    std::shared_ptr<std::atomic<bool>> stop;
};

// Only ever touched on the thread that uses Storage.
Clearing& clearing()
{
    static Clearing pending;
    return pending;
}

bool failed(const QSqlQuery& query)
{
    qCWarning(lcStorage, "Emptying the history failed: %s", qUtf8Printable(query.lastError().text()));
    return false;
}

QStringList leftoverTables(QSqlDatabase& db, bool* ok)
{
    QSqlQuery query(db);
    QStringList names;
    const QString prefix = QLatin1String(kLeftoverPrefix);
    *ok = query.prepare(QLatin1String(kLeftoverTables));
    query.addBindValue(prefix.size());
    query.addBindValue(prefix);
    *ok = *ok && query.exec();
    if (!*ok)
        return failed(query), names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

// Renames the table with the rows of the last run and makes a new one, in one transaction:
// cheap whatever the number of rows, and afterwards rows of this run and of the last never
// share a table.
bool moveLeftoverRows(QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!query.exec(QLatin1String(kHasRows))) {
        // A new file whose tables the run's writer has not made yet: nothing to move.
        if (!DatabaseTables::missing(db).contains(DatabaseTables::History))
            return failed(query);
        return true;
    }
    if (!query.next())
        return true;
    query.finish();
    bool ok = false;
    const QStringList taken = leftoverTables(db, &ok);
    if (!ok)
        return false;
    QString name = QLatin1String(kLeftoverPrefix);
    for (int n = 2; taken.contains(name); ++n)
        name = QLatin1String(kLeftoverPrefix) + QString::number(n);
    // Names come from the list above, never from the file's content.
    ok = query.exec(QStringLiteral("BEGIN IMMEDIATE"))
        && query.exec(QStringLiteral("ALTER TABLE text_trans_history2 RENAME TO %1").arg(name))
        && query.exec(Storage::historyTableStatement()) && query.exec(QStringLiteral("COMMIT"));
    if (!ok) {
        failed(query);
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    }
    return ok;
}

// Each batch is a transaction of its own: any other write to the file waits for one
// short batch at most, never for the whole emptying.
bool deleteLeftovers(QSqlDatabase& db, const std::atomic<bool>& stop)
{
    bool ok = false;
    const QStringList tables = leftoverTables(db, &ok);
    for (const QString& table : tables) {
        QSqlQuery batch(db);
        if (!batch.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT rowid FROM %1 LIMIT ?)").arg(table)))
            return failed(batch);
        for (;;) {
            if (stop)
                return ok;
            batch.bindValue(0, TextTransStorage::ClearBatchRows);
            if (!batch.exec())
                return failed(batch);
            if (batch.numRowsAffected() < TextTransStorage::ClearBatchRows)
                break;
            QThread::msleep(kBatchPauseMs);
        }
        batch.finish();
        QSqlQuery drop(db);
        if (!drop.exec(QStringLiteral("DROP TABLE %1").arg(table)))
            return failed(drop);
    }
    return ok;
}

QVariant pragma(QSqlDatabase& db, const char* name)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("PRAGMA %1").arg(QLatin1String(name))) && query.next() ? query.value(0) : QVariant();
}

// The deleted rows were overwritten where they lay, but free pages may still hold text
// deleted without that (by an older version, or a run that ended between a delete and
// this step): rewriting the file leaves none, and gives the space back. A file of an
// older version may also hold such text in the unused room of pages still in use, which
// only a rewrite reaches: it is rewritten once, and marked so in its version number. The
// file holds little besides the history, so the rewrite is short. A reader on another
// connection makes it wait or fail; then the next start tries again. A write-ahead log
// keeps old page images until it is emptied.
bool scrubFreePages(QSqlDatabase& db)
{
    const bool older = pragma(db, "user_version").toInt() < Storage::OverwritesDeletedVersion;
    if (older || pragma(db, "freelist_count").toInt() > 0) {
        QSqlQuery vacuum(db);
        if (!vacuum.exec(QStringLiteral("VACUUM")))
            return failed(vacuum);
    }
    if (older) {
        QSqlQuery mark(db);
        if (!mark.exec(QStringLiteral("PRAGMA user_version = %1").arg(Storage::OverwritesDeletedVersion)))
            return failed(mark);
    }
    if (pragma(db, "journal_mode").toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0) {
        QSqlQuery checkpoint(db);
        if (!checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")))
            return failed(checkpoint);
        // A checkpoint that a reader held back answers "busy" in its first column.
        if (checkpoint.next() && checkpoint.value(0).toInt() != 0) {
            qCWarning(lcStorage, "Emptying the history failed: the log could not be emptied");
            return false;
        }
    }
    return true;
}

bool emptyWithOwnConnection(const QString& path, std::shared_ptr<std::promise<void>> moved,
                            std::shared_ptr<std::atomic<bool>> stop)
{
    const QString name = QStringLiteral("glossamer_history_clear");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            // Deleted rows are overwritten where they lay, whatever the system library's
            // default: history never outlives its run, not even as free space in the file.
            QSqlQuery(db).exec(QStringLiteral("PRAGMA secure_delete = ON"));
            ok = moveLeftoverRows(db);
            moved->set_value();
            ok = deleteLeftovers(db, *stop) && ok;
            ok = ok && (*stop || scrubFreePages(db));
        } else {
            moved->set_value();
            qCWarning(lcStorage, "Emptying the history failed: %s", qUtf8Printable(db.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

void TextTransStorage::waitForClear()
{
    Clearing& pending = clearing();
    if (pending.done.valid())
        pending.done.get();
    pending.moved = std::shared_future<void>();
    pending.stop.reset();
}

void TextTransStorage::stopClear()
{
    if (clearing().stop)
        *clearing().stop = true;
    waitForClear();
}

bool TextTransStorage::insert(const QString& id, const QString& text, const QString& result,
                              const QString& source, const QString& target, const QString& time)
{
    return Storage::instance()->execQuery(
        QStringLiteral("insert into text_trans_history2 (id, text, result, source, target, time, type) "
                       "values(?, ?, ?, ?, ?, ?, ?)"),
        { id, text, result, source, target, time, QStringLiteral("text") }, { DatabaseTables::History, id });
}

QList<QVariantMap> TextTransStorage::query(const QString& id)
{
    static const char* const kColumns[] = { "id", "text", "result", "source", "target", "time", "type" };
    QList<QVariantMap> rows;
    const QSharedPointer<QSqlQuery> query = Storage::instance()->execQueryForRows(
        QStringLiteral("SELECT id, text, result, source, target, time, type FROM text_trans_history2 WHERE id = ?"),
        { id });
    while (query->next()) {
        QVariantMap row;
        for (int i = 0; i < 7; ++i)
            row.insert(QString::fromLatin1(kColumns[i]), query->value(i).toString());
        rows << row;
    }
    return rows;
}

bool TextTransStorage::clear()
{
    // No database, no rows: start-up need not create it to empty it.
    if (!Storage::exists())
        return true;
    // The file's rows too, whatever the run's copy holds: those of the last run are still in
    // it where the emptying at start could not run.
    return Storage::instance()->execQuery(QLatin1String(kDeleteAll), {}, { DatabaseTables::History, QString() });
}

void TextTransStorage::clearInBackground()
{
    waitForClear();
    // Opened (and a file that cannot serve put aside) here first, so that the emptying
    // never works on a file that is about to be moved.
    if (!Storage::exists() || !Storage::instance()->isOpen() || Storage::instance()->isInMemory())
        return;
    Clearing& pending = clearing();
    auto moved = std::make_shared<std::promise<void>>();
    pending.moved = moved->get_future().share();
    pending.stop = std::make_shared<std::atomic<bool>>(false);
    // This run's rows reach the file's table only once the last run's are out of it.
    Storage::instance()->holdFileWritesWhile([moved = pending.moved]() {
        return moved.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    });
    pending.done = std::async(std::launch::async, [path = Storage::databasePath(), moved, stop = pending.stop]() {
        AltSignalStack crashStack;
        return emptyWithOwnConnection(path, moved, stop);
    });
}
