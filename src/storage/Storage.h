#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QSharedPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTimer>
#include <QVariantList>

#include <chrono>
#include <functional>

// Failures of the local stores that the user does not see.
Q_DECLARE_LOGGING_CATEGORY(lcStorage)

// The SQLite store of the process, "Glossamer.db" in the application's data folder.
// The run works on its own copy in memory (the file's settings, and the history this run
// stores), so that no statement of the interface waits for the file: each change is
// written to the file at once when the file is free, else kept, in order, and written
// once another program lets go of it. Values always travel as bound parameters ("?" in
// the statement, in order), never inside the statement text. A null QString is bound as
// an empty text; an invalid QVariant as SQL NULL.
class Storage : public QObject
{
    Q_OBJECT
public:
    static Storage* instance();
    // Closes the connections and drops the singleton, so that the next instance()
    // opens the file afresh (a restart, for tests); what waits for the file gets a last,
    // short chance first. Queries taken from the old connections must be gone by then.
    static void resetInstance();

    ~Storage() override;

    // Runs the statement on the run's data in its own transaction; false when it fails
    // there (nothing changed). A change is then written to the file, or kept until the file
    // takes it (pendingWrites).
    bool execQuery(const QString& statement, const QVariantList& values = QVariantList());
    // As execQuery, and hands back the executed query to read rows from. A failed
    // statement gives an inactive query without rows.
    QSharedPointer<QSqlQuery> execQueryForRows(const QString& statement,
                                               const QVariantList& values = QVariantList());

    // Changes of this run that have not reached the file yet.
    int pendingWrites() const;
    // Changes to the file wait while this says so (the history emptying first moves the
    // last run's rows out of the table this run writes).
    void holdFileWritesWhile(std::function<bool()> held);
    // The longest a statement waits for another program's lock on the file: the interface
    // never stands still longer for it.
    static constexpr int LockWaitMs = 50;
    // How long changes may wait for a held file before the user is told.
    static constexpr int TellAfterMs = 2000;

    static QString databasePath();
    // The statement that creates the history table when it is missing.
    static QString historyTableStatement();
    // Whether the database is there, in use in this run or as a file, found without
    // opening (and so creating) it.
    static bool exists();
    bool isOpen() const;
    // Whether this run keeps its values in memory only, the file being of no use to it.
    bool isInMemory() const;

    // Why what this run does cannot be kept in the file: for the rest of the run, or
    // (HeldDuringRun, WriteFailing) for now.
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
        // Another program holds the file so that this run cannot even read it. The next start
        // uses it again.
        Locked,
        // What lies where the file belongs is no regular file (a folder, a pipe, a device).
        NotAFile,
        // During the run: another program has held the file for a while; the run's changes
        // are written once it lets go.
        HeldDuringRun,
        // During the run: the file cannot be written now (a full disk, an I/O error); the
        // run's changes are kept and written once it can be.
        WriteFailing,
        // During the run: the file was moved, replaced or became unwritable; the run's
        // changes are kept for the run only.
        LostDuringRun,
    };
    // The database file (the data folder, for NoFolder, ReadOnlyFolder, ReadOnlyFolderNoFile
    // and FolderDenied) that this run cannot use or write now; or empty.
    static QString unusableFile();
    // Called with that path and why when it happens (once for each why), or at once when
    // it already has; on the thread that uses the database.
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
    // The run's copy in memory, with a list of (key, value, type) rows in its settings.
    bool openRunCopy(const QList<QVariantList>& settings);
    // The run without the file, told why.
    bool openInMemory(const QString& path, Unusable why, const QList<QVariantList>& settings = {});
    bool isReadOnly();
    QList<QVariantList> storedSettings();
    static void createTables(QSqlDatabase& db);
    // Tries a locked file again every millisecond rather than after growing sleeps, until
    // m_waitUntil.
    void waitForLocksBriefly();
    static int waitForLock(void* storage, int tries);
    // Whether another program holds the file so that this run cannot read it.
    bool isHeldByAnother();
    static bool run(QSqlQuery& query, const QString& statement, const QVariantList& values);

    struct Write
    {
        QString statement;
        QVariantList values;
    };
    void keepForFile(const QString& statement, const QVariantList& values);
    // Writes what waits to the file in one transaction, waiting at most `wait` for a lock;
    // false when it must wait on. The transaction always ends.
    bool writePending(std::chrono::milliseconds wait);
    void retryLater();
    void retry();
    void tell(const QString& path, Unusable why);
    // The file is of no more use this run: its connection goes, the run keeps what it has.
    void leaveFile(const QString& error);

    // The run's data.
    QSqlDatabase m_db;
    // The file; closed when this run cannot use it.
    QSqlDatabase m_file;
    std::chrono::steady_clock::time_point m_waitUntil;
    QList<Write> m_pending;
    std::chrono::steady_clock::time_point m_pendingSince;
    QTimer m_retry;
    int m_retryMs = 0;
    std::function<bool()> m_held;
};
