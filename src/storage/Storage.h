#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QSharedPointer>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "storage/FileWriter.h"
#include <QString>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <memory>

// Failures of the local stores that the user does not see.
Q_DECLARE_LOGGING_CATEGORY(lcStorage)


// The SQLite store of the process, "Glossamer.db" in the application's data folder.
// The run works on its own copy in memory (the file's settings, and the history this run
// stores), so that no statement of the interface waits for the file; each change is then
// handed to a writer that brings it to the file behind the interface, at once when the
// file is free, else once another program lets go of it. Values always travel as bound
// parameters ("?" in the statement, in order), never inside the statement text. A null
// QString is bound as an empty text; an invalid QVariant as SQL NULL.
class Storage : public QObject
{
    Q_OBJECT
public:
    static Storage* instance();
    // Ends the run of the store (endRun) and drops the singleton, so that the next
    // instance() opens the file afresh (a restart, for tests). Queries taken from the old
    // connections must be gone by then.
    static void resetInstance();

    ~Storage() override;

    // The row of a table that a change settles whatever came before it (an empty key: the
    // whole table), so that it replaces an earlier change of that row still waiting for the
    // file. Without a table, the change may touch anything.
    struct Row
    {
        QString table;
        QString key;
    };
    // Runs the statement on the run's data in its own transaction; false when it fails
    // there (nothing changed). A change is then on its way to the file (pendingWrites).
    bool execQuery(const QString& statement, const QVariantList& values = QVariantList(), const Row& settles = Row());
    // As execQuery, and hands back the executed query to read rows from. A failed
    // statement gives an inactive query without rows.
    QSharedPointer<QSqlQuery> execQueryForRows(const QString& statement,
                                               const QVariantList& values = QVariantList());

    // Changes of this run that have not reached the file yet.
    int pendingWrites() const;
    // Changes to the file wait while this says so (the history emptying first moves the
    // last run's rows out of the table this run writes).
    void holdFileWritesWhile(std::function<bool()> held);

    // What became of the changes that still waited for the file when the run ended.
    struct ExitOutcome
    {
        // Settings kept beside the file, written at the next start.
        int keptForNextStart = 0;
        // Changes that could be neither written nor kept (a full disk).
        int notKept = 0;
    };
    // How long the user's changes that wait for the file may wait for it at the exit.
    static constexpr std::chrono::milliseconds ExitWait{2000};
    // The exit: the user's changes that wait for the file get `wait` at most to reach it;
    // the settings among what is left are kept for the next start. Nothing goes to the
    // file after it. Nothing to do when the store was never opened.
    static ExitOutcome endRun(std::chrono::milliseconds wait = ExitWait);
    // The user's changes that still wait for the file, as the run ends: the writer tries at
    // once, and often, from now on. The interface may go on drawing while they wait.
    static int userChangesWaitingAtTheEnd();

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
        // The file can be neither opened nor made for another reason the system gives (a
        // link to nowhere, a loop of links).
        CannotOpen,
        // During the run: another program has held the file for a while; the run's changes
        // are written once it lets go, its settings at the next start if it holds on past the exit.
        HeldDuringRun,
        // During the run: the file cannot be written now (a full disk, an I/O error); the
        // run's changes are kept and written once it can be.
        WriteFailing,
        // During the run: the file was moved, replaced or became unwritable; the run's
        // changes are kept for the run only.
        LostDuringRun,
        // During the run: another program changed the file's tables (dropped one, wrote
        // another database over it) or damaged it; as LostDuringRun.
        ChangedDuringRun,
        // During the run: the file refused a change of this run that the run's data took (a
        // row of the last run in its way); that change is kept for the run only.
        ChangeRefused,
    };
    // The database file (the data folder, for NoFolder, ReadOnlyFolder, ReadOnlyFolderNoFile
    // and FolderDenied) that this run cannot use or write now; or empty.
    static QString unusableFile();
    // Called with that path and why when it happens (once for each why), or at once when
    // it already has; on the thread that uses the database.
    using UnusableFileNotice = std::function<void(const QString& path, Unusable why)>;
    static void onUnusableFile(UnusableFileNotice notice);
    // Called once everything that waited for the file (HeldDuringRun, WriteFailing) is in it.
    static void onCaughtUp(std::function<void()> notice);

    // The file's user_version from which no deleted text can remain readable in it: given
    // to a new file, and to one of an older version once the history emptying has rewritten it.
    static constexpr int OverwritesDeletedVersion = 1;

private:
    Storage();
    bool open();
    // The run's copy in memory, with a list of (key, value, type) rows in its settings.
    bool openRunCopy(const QList<QVariantList>& settings);
    // The run without the file, told why.
    bool openInMemory(const QString& path, Unusable why, const QList<QVariantList>& settings = {});
    // Hands the file over to the writer, with what must reach it before the run's changes.
    void startWriter(const QStringList& missingTables, bool emptyFile);
    // The run without the file, which failed to open for a reason of the system's.
    bool cannotOpen(const QString& path);
    void closeFileConnection();
    bool isReadOnly();
    QList<QVariantList> storedSettings();
    // Tries a locked file again every millisecond rather than after growing sleeps, until
    // m_waitUntil.
    void waitForLocksBriefly();
    static int waitForLock(void* storage, int tries);
    // Whether another program holds the file so that this run cannot read it.
    bool isHeldByAnother();
    void keepForFile(const QString& statement, const QVariantList& values, const Row& settles);
    void writerReports(FileWriter::Event event, const QString& error);
    ExitOutcome finish(std::chrono::milliseconds wait);
    // The settings among the changes left at the exit, as the run leaves them, kept beside
    // the file.
    void keepForNextStart(const QStringList& settings, ExitOutcome* outcome);
    void tell(const QString& path, Unusable why);

    // The run's data.
    QSqlDatabase m_db;
    // The file, while the opening looks at it.
    QSqlDatabase m_file;
    std::chrono::steady_clock::time_point m_waitUntil;
    // Brings the run's changes to the file; none while the run keeps them in memory only.
    std::unique_ptr<FileWriter> m_writer;
    // Whether settings kept by an earlier run wait beside the file until it takes them.
    bool m_carried = false;
};
