#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The tables of the database file, as this program makes and reads them.
class DatabaseTables
{
public:
    static const QString History;
    static const QString Settings;
    // The statement that creates the table when it is missing.
    static QString createStatement(const QString& table);
    static QStringList names();
    // A setting written (its key, value and type tag bound in that order), and removed (its key).
    static QString settingWritten();
    static QString settingRemoved();
    // Ours that the file does not hold.
    static QStringList missing(QSqlDatabase& db);
    // Why the open file cannot serve as this database (SQLite finds it corrupt or not a
    // database, or a table of ours has other columns); empty when it can. A table of ours
    // that is missing is made, and no reason.
    static QString problem(QSqlDatabase& db);
};
