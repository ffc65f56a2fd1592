#include "storage/DatabaseTables.h"

#include "storage/SqliteCalls.h"

#include <QSqlQuery>

// These names must match the names in kTables, since createStatement looks them up there.
const QString DatabaseTables::History = QStringLiteral("text_trans_history2");
const QString DatabaseTables::Settings = QStringLiteral("defaultkv");

namespace {
struct Table
{
    const char* name;
    const char* columns;
    const char* create;
};

// Columns are listed with commas and no spaces, because problem splits them on ',' alone.
const Table kTables[] = {
    {"text_trans_history2", "id,text,result,source,target,time,type",
     "create table if not exists text_trans_history2 (id VARCHAR(100) PRIMARY KEY, "
     "text VARCHAR(6000) NOT NULL, result VARCHAR(6000) NOT NULL, source VARCHAR(20) NOT NULL, "
     "target VARCHAR(20) NOT NULL, time VARCHAR(15) NOT NULL, type VARCHAR(5) NOT NULL);"},
    {"defaultkv", "key,value,type",
     "create table if not exists defaultkv (key VARCHAR(40) PRIMARY KEY, "
     "value VARCHAR(1000) NOT NULL, type VARCHAR(5) NOT NULL);"},
};
}

QString DatabaseTables::createStatement(const QString& table)
{
    for (const Table& known : kTables) {
        if (table == QLatin1String(known.name))
            return QString::fromLatin1(known.create);
    }
    // Unknown table names give an empty statement.
    return QString();
}

QStringList DatabaseTables::names()
{
    QStringList names;
    for (const Table& table : kTables)
        names << QString::fromLatin1(table.name);
    return names;
}

QString DatabaseTables::settingWritten()
{
    return QStringLiteral("INSERT OR REPLACE INTO defaultkv (key, value, type) VALUES (?, ?, ?);");
}

QString DatabaseTables::settingRemoved()
{
    return QStringLiteral("DELETE FROM defaultkv WHERE key=?;");
}

QStringList DatabaseTables::missing(QSqlDatabase& db)
{
    QStringList missing = names();
    QSqlQuery query(db);
    // If the listing fails, every table is reported missing.
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        return missing;
    while (query.next())
        missing.removeAll(query.value(0).toString());
    return missing;
}

QString DatabaseTables::problem(QSqlDatabase& db)
{
    QSqlQuery probe(db);
    // A failure that SQLite does not class as unreadable falls through to the column checks.
    if (!probe.exec(QStringLiteral("select count(*) from sqlite_master")) && SqliteCalls::isUnreadable(probe.lastError()))
        return probe.lastError().text();
    // Every statement of ours names its columns: one of them missing makes them fail, and
    // so does a column we do not know of that refuses to be left empty. Any other extra
    // column (a later version's) leaves the file usable, with the user's values in it.
    for (const Table& table : kTables) {
        // If table_info fails for another reason, that table is skipped rather than reported.
        if (!probe.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(table.name)))) {
            if (SqliteCalls::isUnreadable(probe.lastError()))
                return probe.lastError().text();
            continue;
        }
        QStringList columns;
        QStringList required;
        while (probe.next()) {
            // table_info columns: 1 name, 2 declared type, 3 notnull, 4 default value, 5
            // primary-key position.
            const QString name = probe.value(1).toString();
            columns << name;
            // notnull without a default; an INTEGER PRIMARY KEY fills itself.
            const bool integerKey = probe.value(5).toInt() > 0
                && probe.value(2).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            // For example, an extra "note TEXT NOT NULL" with no default is required; since no
            // statement of ours fills it, it makes the table unusable.
            if (probe.value(3).toInt() != 0 && probe.value(4).isNull() && !integerKey)
                required << name;
        }
        // No rows means the table does not exist; it is left to be created, not reported.
        if (columns.isEmpty())
            continue;
        const QStringList expected = QString::fromLatin1(table.columns).split(QLatin1Char(','));
        QStringList missing;
        for (const QString& column : expected) {
            if (!columns.contains(column, Qt::CaseInsensitive))
                missing << column;
        }
        QStringList unknownRequired;
        for (const QString& column : required) {
            if (!expected.contains(column, Qt::CaseInsensitive))
                unknownRequired << column;
        }
        // For example, "table defaultkv has the columns key,value, not key,value,type".
        if (!missing.isEmpty() || !unknownRequired.isEmpty())
            return QStringLiteral("table %1 has the columns %2, not %3")
                .arg(QLatin1String(table.name), columns.join(QLatin1Char(',')), expected.join(QLatin1Char(',')));
    }
    return QString();
}
