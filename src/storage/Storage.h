#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QSharedPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <functional>

// Failures of the local stores that the user does not see.
Q_DECLARE_LOGGING_CATEGORY(lcStorage)

// The one SQLite connection of the process, to "Glossamer.db" in the
// application's data folder. Values always travel as bound parameters ("?" in
// the statement, in order), never inside the statement text. A null QString is
// bound as an empty text; an invalid QVariant as SQL NULL.
class Storage : public QObject
{
    Q_OBJECT
public:
    static Storage* instance();
    // Closes the connection and drops the singleton, so that the next instance()
    // opens the file afresh (a restart, for tests). Queries taken from the old
    // connection must be gone by then.
    static void resetInstance();

    ~Storage() override;

    // Runs the statement in its own transaction; false when it fails (rolled
    // back) or the commit fails.
    bool execQuery(const QString& statement, const QVariantList& values = QVariantList());
    // As execQuery, and hands back the executed query to read rows from. A failed
    // statement gives an inactive query without rows.
    QSharedPointer<QSqlQuery> execQueryForRows(const QString& statement,
                                               const QVariantList& values = QVariantList());

    static QString databasePath();
    // The statement that creates the history table when it is missing.
    static QString historyTableStatement();
    // Whether the database is there, in use in this run or as a file, found without
    // opening (and so creating) it.
    static bool exists();
    bool isOpen() const;
    // Whether this run keeps its values in memory, the file being unusable where it lies.
    bool isInMemory() const;

    // Why nothing of this run can be kept in the file.
    enum class Unusable {
        // The file can neither be read nor moved aside.
        Unreadable,
        // The data folder cannot be made.
        NoFolder,
        // The file cannot be written; the settings in it are read for the run, and the
        // last run's history stays in it.
        ReadOnly,
        // The data folder cannot be written, so no write of the file can be journalled;
        // as ReadOnly otherwise.
        ReadOnlyFolder,
        // The data folder cannot be written and holds no file, so none can be made.
        ReadOnlyFolderNoFile,
        // The data folder may not be looked into (as a run under another user leaves it).
        FolderDenied,
        // The file may not be read (as a run under another user leaves it); the last run's
        // history stays in it.
        FileDenied,
        // Another program holds the file, so that this run could not write it now. The next
        // start uses it again.
        Locked,
    };
    // The database file (the data folder, for NoFolder, ReadOnlyFolder, ReadOnlyFolderNoFile
    // and FolderDenied) that this run cannot use, its values then being kept in memory
    // only; or empty.
    static QString unusableFile();
    // Called with that path and why when it happens, or at once when it already has; on
    // the thread that uses the database.
    using UnusableFileNotice = std::function<void(const QString& path, Unusable why)>;
    static void onUnusableFile(UnusableFileNotice notice);

    // The file's user_version from which no deleted text can remain readable in it: given
    // to a new file, and to one of an older version once the history emptying has rewritten it.
    static constexpr int OverwritesDeletedVersion = 1;

private:
    Storage();
    bool open();
    // Why the open file cannot serve as this database (SQLite finds it corrupt or not a
    // database, or a table of ours has other columns); empty when it can.
    QString unusableReason();
    // A list of (key, value, type) rows goes into the settings table of the new one.
    bool openInMemory(const QString& path, Unusable why, const QList<QVariantList>& settings = {});
    bool isReadOnly();
    QList<QVariantList> storedSettings();
    void createTables();
    // Tries a locked file again every millisecond rather than after growing sleeps: up to
    // a short while in all while the file is being opened, then for each statement up to
    // a few seconds, the time another program's short write takes.
    void waitForLocksBriefly();
    static int waitForLock(void* storage, int tries);
    // Whether another program holds the file so that this run could not write it.
    bool isHeldByAnother();
    bool run(QSqlQuery& query, const QString& statement, const QVariantList& values);

    QSqlDatabase m_db;
    bool m_inMemory = false;
    bool m_opening = false;
    std::chrono::steady_clock::time_point m_waitUntil;
};
