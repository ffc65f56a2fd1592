#include "storage/TextTransStorage.h"

#include "storage/Storage.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <future>

namespace {

const char kHasRows[] = "SELECT 1 FROM text_trans_history2 LIMIT 1";
const char kDeleteAll[] = "DELETE FROM text_trans_history2";
const char kLastRow[] = "SELECT max(rowid) FROM text_trans_history2";
// Oldest first, so that the newest row of the last run goes in the last batch.
const char kDeleteBatch[] = "DELETE FROM text_trans_history2 WHERE rowid IN "
                            "(SELECT rowid FROM text_trans_history2 WHERE rowid <= ? ORDER BY rowid LIMIT ?)";
// Between two batches the file is left unlocked for a while, so that a write waiting
// on the interface thread gets its turn at its next try.
constexpr unsigned long kBatchPauseMs = 10;

// Only ever touched on the thread that uses Storage.
std::future<bool>& pendingClear()
{
    static std::future<bool> pending;
    return pending;
}

// Each batch is a transaction of its own: any other write to the file waits for one
// short batch at most, never for the whole emptying.
bool clearInBatches(QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!query.exec(QLatin1String(kLastRow)) || !query.next()) {
        qCWarning(lcStorage, "Emptying the history failed: %s", qUtf8Printable(query.lastError().text()));
        return false;
    }
    // Rows after this one are of this run.
    const QVariant lastRow = query.value(0);
    query.finish();
    if (lastRow.isNull())
        return true;
    if (!query.prepare(QLatin1String(kDeleteBatch))) {
        qCWarning(lcStorage, "Emptying the history failed: %s", qUtf8Printable(query.lastError().text()));
        return false;
    }
    for (;;) {
        query.bindValue(0, lastRow);
        query.bindValue(1, TextTransStorage::ClearBatchRows);
        if (!query.exec()) {
            qCWarning(lcStorage, "Emptying the history failed: %s", qUtf8Printable(query.lastError().text()));
            return false;
        }
        if (query.numRowsAffected() < TextTransStorage::ClearBatchRows)
            return true;
        QThread::msleep(kBatchPauseMs);
    }
}

bool clearWithOwnConnection(const QString& path)
{
    const QString name = QStringLiteral("glossamer_history_clear");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open())
            ok = clearInBatches(db);
        else
            qCWarning(lcStorage, "Emptying the history failed: %s", qUtf8Printable(db.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

void TextTransStorage::waitForClear()
{
    std::future<bool>& pending = pendingClear();
    if (pending.valid())
        pending.get();
}

bool TextTransStorage::insert(const QString& id, const QString& text, const QString& result,
                              const QString& source, const QString& target, const QString& time)
{
    waitForClear();
    return Storage::instance()->execQuery(
        QStringLiteral("insert into text_trans_history2 (id, text, result, source, target, time, type) "
                       "values(?, ?, ?, ?, ?, ?, ?)"),
        { id, text, result, source, target, time, QStringLiteral("text") });
}

QList<QVariantMap> TextTransStorage::query(const QString& id)
{
    waitForClear();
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
    waitForClear();
    // No database, no rows: start-up need not create it to empty it.
    if (!Storage::exists())
        return true;
    Storage* storage = Storage::instance();
    // A delete commits (and flushes the disk) even when nothing goes.
    const QSharedPointer<QSqlQuery> rows = storage->execQueryForRows(QLatin1String(kHasRows));
    if (!rows->isActive())
        return false;
    if (!rows->next())
        return true;
    rows->finish();
    return storage->execQuery(QLatin1String(kDeleteAll));
}

void TextTransStorage::clearInBackground()
{
    waitForClear();
    if (!Storage::exists())
        return;
    pendingClear() = std::async(std::launch::async, clearWithOwnConnection, Storage::databasePath());
}
