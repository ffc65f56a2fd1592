#pragma once

#include <QList>
#include <QString>

// The settings that a run changed but could not write to the database file before its
// end (another program held the file past the exit), kept in a small file beside it for
// the next start, which writes them before anything of its own. Settings only: the
// history of a run is emptied at the next start anyway. Holds values as rows, never
// statements.
class WaitingSettingsFile
{
public:
    struct Setting
    {
        QString key;
        // False: the setting was removed.
        bool present = false;
        QString value;
        QString type;
    };

    // The file beside the database at `databasePath`.
    static QString pathFor(const QString& databasePath);
    // Replaces the file whole, or leaves it as it was; false when it cannot be written.
    static bool save(const QString& path, const QList<Setting>& settings);
    // What the file holds; nothing when there is none, or it is not one of ours (which is
    // said in the log).
    static QList<Setting> read(const QString& path);
    static void remove(const QString& path);
};
