#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

// Writes the run's changes to the database file behind the interface: on a thread and a
// connection of its own, in the order they were made. The interface thread hands a change
// over and goes on; it never waits for another program's lock, a commit's flush to disk or
// a long queue. What waits is written in transactions of bounded size, so that none keeps
// the file from other programs for long, and a change that settles a row replaces an
// earlier change of the same row that still waits.
class FileWriter
{
public:
    struct Change
    {
        QString statement;
        QVariantList values;
        // The table and the row (by its key) that the change settles whatever came before,
        // so that it replaces a waiting change of the same row; an empty key settles the
        // whole table. No table: the change may touch anything, and nothing waiting before
        // it is replaced.
        QString table;
        QString key;
        // Made by the user, not by the opening's own housekeeping: only the user's changes
        // are told about while they wait, and waited for at the exit.
        bool byUser = true;
    };

    enum class Event {
        // The user's changes have waited a while for another program's lock.
        Held,
        // The file cannot be written now (a full disk, an I/O error).
        CannotWrite,
        // A change that the file alone refuses (a row of the last run in its way) was left out.
        Refused,
        // Another program changed the file's tables under the run: the writer has stopped.
        Changed,
        // The file was moved, replaced or can no longer be written: the writer has stopped.
        Gone,
        // Everything that waited after one of the above is in the file.
        CaughtUp,
    };
    // Called on the writer's thread, each event but CaughtUp once.
    using Report = std::function<void(Event event, const QString& error)>;

    // How long the user's changes wait for a held file before Held is reported.
    static constexpr int TellAfterMs = 2000;
    // The longest a try waits for another program's lock; the file's locks are held
    // no longer than that for a try either.
    static constexpr int LockWaitMs = 50;
    // The most changes, and values' bytes, that one transaction writes.
    static constexpr int BatchChanges = 500;
    static constexpr int BatchBytes = 4 * 1024 * 1024;

    // Starts the thread, which opens its own connection to the file at `path`.
    FileWriter(const QString& path, const QString& connectionName, Report report);
    // Stops the thread after the transaction in hand; what waits is dropped.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    void add(Change change);
    // Changes that have not reached the file yet.
    int waiting() const;
    // Nothing is written while this says so.
    void holdWhile(std::function<bool()> held);
    // The run is ending: the writer tries at once, and often, from now on. The user's
    // changes that still wait.
    int hurry();
    // Gives the user's waiting changes `wait` at most to reach the file, then stops the
    // thread and hands back what did not. Where only housekeeping waits, it gets one try,
    // which waits for no lock longer than any try does.
    QList<Change> finish(std::chrono::milliseconds wait);

private:
    using Queue = std::list<Change>;
    enum class Outcome { Written, Held, CannotWrite, Refused, Changed, Gone };

    void work();
    // Writes the batch in one transaction; `refused` is the change the file refused, for
    // Outcome::Refused.
    Outcome write(QSqlDatabase& db, const QList<Change>& batch, int* refused, QString* error);
    // The first waiting changes, as many as one transaction takes.
    void takeBatch(QList<Change>* batch);
    // What the outcome of the batch makes of the queue, and what is to be reported.
    std::optional<Event> settle(Outcome outcome, int taken, int refused);
    void stopWriting();
    // The first `count` changes, taken for a transaction that did not happen, wait again:
    // a later change of the same row replaces them from now on.
    void indexAgain(int count);
    void drop(Queue::iterator change);
    void unindex(Queue::iterator change);
    static int waitForLock(void* writer, int tries);

    const QString m_path;
    const QString m_connectionName;
    const Report m_report;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_settled;
    Queue m_queue;
    // The first changes of the queue, being written now: no later change replaces them.
    int m_inFlight = 0;
    // Whether a change of no table came since the transaction in hand was taken.
    bool m_barrierSinceTake = false;
    // The waiting changes by table and key since the last change of no table.
    QHash<QString, QHash<QString, Queue::iterator>> m_rows;
    int m_userChanges = 0;
    std::chrono::steady_clock::time_point m_userWaitingSince;
    std::chrono::steady_clock::time_point m_nextTry;
    int m_retryMs = 0;
    // Transactions tried so far.
    int m_tries = 0;
    std::function<bool()> m_held;
    bool m_finishing = false;
    bool m_stop = false;
    bool m_stopped = false;
    bool m_toldHeld = false;
    bool m_toldCannotWrite = false;
    bool m_toldRefused = false;
    // Whether the queue has not been empty since the start or a failure.
    bool m_behind = true;

    // Only on the writer's thread.
    std::chrono::steady_clock::time_point m_waitUntil;

    std::thread m_thread;
};
