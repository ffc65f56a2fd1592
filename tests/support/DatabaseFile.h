#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A SQLite file as another program sees it, on a connection of its own that is gone again
// before each call returns.
class DatabaseFile
{
public:
    // The rows the statement gives, each as texts; none where the file cannot be read.
    static QList<QStringList> rows(const QString& path, const QString& statement);
    // The first column of those rows.
    static QStringList column(const QString& path, const QString& statement);
    // Runs the statement as another program would; false when it fails.
    static bool run(const QString& path, const QString& statement);
    // Whether another program could take the file for itself now, without waiting.
    static bool isFree(const QString& path);
};
