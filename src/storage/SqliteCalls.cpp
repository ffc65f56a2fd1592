/*
 * Helpers shared by the stores' SQLite connections: run() prepares, binds and executes, while the
 * rest reach through Qt's driver to the underlying sqlite3 handles to ask whether a statement
 * writes and to read SQLite's result codes.
 */
#include "storage/SqliteCalls.h"

#include <QSqlDriver>
#include <QSqlResult>
#include <QVariant>

#include <sqlite3.h>

bool SqliteCalls::run(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    if (!query.prepare(statement))
        return false;
    for (const QVariant& value : values) {
        // A null QString would bind as SQL NULL, which the NOT NULL columns refuse; the
        // stores mean an empty text by it.
        if (value.userType() == QMetaType::QString && value.toString().isNull())
            query.addBindValue(QStringLiteral(""));
        else
            query.addBindValue(value);
    }
    return query.exec();
}

bool SqliteCalls::onlyReads(const QSqlQuery& query)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    // The handle is used only when Qt names its type sqlite3_stmt*; any other driver, or a query
    // with no result, counts as not read-only, so callers treat it as a write.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return false;
    sqlite3_stmt* statement = *static_cast<sqlite3_stmt* const*>(handle.constData());
    return statement && sqlite3_stmt_readonly(statement);
}

sqlite3* SqliteCalls::handle(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.isOpen())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

int SqliteCalls::primaryCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // Extended result codes keep the primary code in their low byte, so SQLITE_BUSY_SNAPSHOT, for
    // example, reduces to SQLITE_BUSY.
    return ok ? (code & 0xff) : -1;
}

bool SqliteCalls::isUnreadable(const QSqlError& error)
{
    const int code = primaryCode(error);
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}
