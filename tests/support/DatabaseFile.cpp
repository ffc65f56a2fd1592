/*
 * Each call opens a new QSQLITE connection under a name not used before, does its work, then
 * closes and removes it, so no connection stays open on the file afterwards. rows opens the file
 * read-only, run waits up to 60 s on a busy file, and isFree does not wait at all.
 */
#include "DatabaseFile.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <functional>

namespace {
// Runs `use` on a new connection to the file with the given options.
void withConnection(const QString& path, const QString& options, const std::function<void(QSqlDatabase&)>& use)
{
    // The counter makes each connection name unique, since addDatabase with a name already in use
    // would replace that connection.
    static int opened = 0;
    const QString name = QStringLiteral("database_file_%1").arg(++opened);
    {
        // The database handle lives in this inner block so it is gone before removeDatabase runs;
        // Qt warns when a connection being removed is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(options);
        // When the file cannot be opened, nothing runs and callers keep their defaults: no rows,
        // or false.
        if (db.open())
            use(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
}

QList<QStringList> DatabaseFile::rows(const QString& path, const QString& statement)
{
    QList<QStringList> rows;
    withConnection(path, QStringLiteral("QSQLITE_OPEN_READONLY"), [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        if (!query.exec(statement))
            return;
        while (query.next()) {
            QStringList row;
            // Each value is turned into text; a NULL becomes an empty string.
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i).toString();
            rows << row;
        }
    });
    return rows;
}

QStringList DatabaseFile::column(const QString& path, const QString& statement)
{
    QStringList values;
    for (const QStringList& row : rows(path, statement))
        values << row.value(0);
    return values;
}

bool DatabaseFile::run(const QString& path, const QString& statement)
{
    bool done = false;
    withConnection(path, QStringLiteral("QSQLITE_BUSY_TIMEOUT=60000"), [&](QSqlDatabase& db) {
        done = QSqlQuery(db).exec(statement);
    });
    return done;
}

bool DatabaseFile::isFree(const QString& path)
{
    bool free = false;
    withConnection(path, QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"), [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        // With a busy timeout of 0, BEGIN EXCLUSIVE fails at once if any other connection holds a
        // lock on the file. ROLLBACK gives the lock straight back.
        free = query.exec(QStringLiteral("BEGIN EXCLUSIVE")) && query.exec(QStringLiteral("ROLLBACK"));
    });
    return free;
}
