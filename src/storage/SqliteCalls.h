#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

struct sqlite3;

// What the stores' connections to SQLite share, on whichever thread they run.
class SqliteCalls
{
public:
    // Prepares the statement, binds the values in order ("?" in the statement) and runs it.
    // A null QString is bound as an empty text, an invalid QVariant as SQL NULL.
    static bool run(QSqlQuery& query, const QString& statement, const QVariantList& values);
    // Whether the prepared statement leaves the data as it is.
    static bool onlyReads(const QSqlQuery& query);
    // The connection's own handle; null when it is not open.
    static sqlite3* handle(const QSqlDatabase& db);
    // SQLite's primary result code of a failure (SQLITE_BUSY, SQLITE_FULL, ...), -1 without one.
    static int primaryCode(const QSqlError& error);
    // SQLITE_CORRUPT and SQLITE_NOTADB: the file is no sound database. A busy or locked
    // file is not broken.
    static bool isUnreadable(const QSqlError& error);
};
