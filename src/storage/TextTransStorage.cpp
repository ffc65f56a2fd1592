#include "storage/TextTransStorage.h"

#include "storage/Storage.h"
#include "util/LogUtil.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <future>

namespace {

const char kHasRows[] = "SELECT 1 FROM text_trans_history2 LIMIT 1";
const char kDeleteAll[] = "DELETE FROM text_trans_history2";

// Only ever touched on the thread that uses Storage.
std::future<bool>& pendingClear()
{
    static std::future<bool> pending;
    return pending;
}

bool clearWithOwnConnection(const QString& path)
{
    const QString name = QStringLiteral("glossamer_history_clear");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.exec(QLatin1String(kHasRows));
            if (ok && query.next()) {
                query.finish();
                ok = query.exec(QLatin1String(kDeleteAll));
            }
            if (!ok)
                LogUtil::log(QStringLiteral("TextTransStorage::clear-error:%1"), query.lastError().text());
        }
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
