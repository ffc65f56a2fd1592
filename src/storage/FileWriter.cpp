#include "storage/FileWriter.h"

#include "crash/AltSignalStack.h"
#include "storage/DatabaseTables.h"
#include "storage/SqliteCalls.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// Between tries for a file that cannot be written: short at first, then once a second.
constexpr int kFirstRetryMs = 100;
constexpr int kLongestRetryMs = 1000;
// While the history emptying moves its rows, which takes a moment; and at the exit, when
// the changes have only a short while left.
constexpr int kShortRetryMs = 10;

int sizeOf(const FileWriter::Change& change)
{
    int bytes = change.statement.size() * 2;
    for (const QVariant& value : change.values)
        bytes += value.userType() == QMetaType::QString ? value.toString().size() * 2 : 16;
    return bytes;
}
}

FileWriter::FileWriter(const QString& path, const QString& connectionName, Report report)
    : m_path(path)
    , m_connectionName(connectionName)
    , m_report(std::move(report))
{
    m_thread = std::thread([this] { work(); });
}

FileWriter::~FileWriter()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void FileWriter::add(Change change)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopped || m_stop)
        return;
    // Before a change it replaces goes: the user's changes have waited since the first
    // of them that still waits, or one it replaced.
    const bool noneWaited = m_userChanges == 0;
    if (change.table.isEmpty()) {
        m_rows.clear();
        m_barrierSinceTake = true;
    } else {
        QHash<QString, Queue::iterator>& rows = m_rows[change.table];
        if (change.key.isEmpty()) {
            // The whole table: every waiting change of a row in it is settled anew.
            for (Queue::iterator waiting : qAsConst(rows))
                drop(waiting);
            rows.clear();
        } else if (const auto waiting = rows.find(change.key); waiting != rows.end()) {
            drop(*waiting);
            rows.erase(waiting);
        }
    }
    if (change.byUser) {
        if (noneWaited)
            m_userWaitingSince = Clock::now();
        ++m_userChanges;
    }
    const QString table = change.table;
    const QString key = change.key;
    m_queue.push_back(std::move(change));
    if (!table.isEmpty())
        m_rows[table].insert(key, std::prev(m_queue.end()));
    m_wake.notify_all();
}

void FileWriter::drop(Queue::iterator change)
{
    if (change->byUser)
        --m_userChanges;
    m_queue.erase(change);
}

void FileWriter::unindex(Queue::iterator change)
{
    if (change->table.isEmpty())
        return;
    const auto table = m_rows.find(change->table);
    if (table == m_rows.end())
        return;
    const auto row = table->find(change->key);
    if (row != table->end() && *row == change)
        table->erase(row);
}

int FileWriter::waiting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_queue.size());
}

void FileWriter::holdWhile(std::function<bool()> held)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_held = std::move(held);
}

int FileWriter::hurry()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_finishing) {
        m_finishing = true;
        m_nextTry = Clock::now();
        m_wake.notify_all();
    }
    return m_userChanges;
}

QList<FileWriter::Change> FileWriter::finish(std::chrono::milliseconds wait)
{
    hurry();
    std::unique_lock<std::mutex> lock(m_mutex);
    const int tries = m_tries;
    m_settled.wait_for(lock, wait, [this, tries] {
        return m_queue.empty() || m_stopped || (m_userChanges == 0 && m_tries > tries);
    });
    m_stop = true;
    lock.unlock();
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    lock.lock();
    QList<Change> left;
    for (Change& change : m_queue)
        left << std::move(change);
    m_queue.clear();
    m_rows.clear();
    m_userChanges = 0;
    return left;
}

void FileWriter::work()
{
    AltSignalStack crashStack;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(m_path);
        QString openError;
        if (db.open()) {
            sqlite3_busy_handler(SqliteCalls::handle(db), &FileWriter::waitForLock, this);
            // What this run deletes is overwritten, not left readable in free pages.
            QSqlQuery(db).exec(QStringLiteral("PRAGMA secure_delete = ON"));
        } else {
            openError = db.lastError().text();
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!openError.isEmpty()) {
            stopWriting();
            lock.unlock();
            m_report(Event::Gone, openError);
            lock.lock();
        }
        while (!m_stopped && !m_stop) {
            if (m_queue.empty()) {
                m_wake.wait(lock);
                continue;
            }
            if (Clock::now() < m_nextTry) {
                m_wake.wait_until(lock, m_nextTry);
                continue;
            }
            const std::function<bool()> held = m_held;
            if (held) {
                lock.unlock();
                const bool stillHeld = held();
                lock.lock();
                if (stillHeld) {
                    m_nextTry = Clock::now() + std::chrono::milliseconds(kShortRetryMs);
                    continue;
                }
            }
            QList<Change> batch;
            takeBatch(&batch);
            lock.unlock();
            int refused = -1;
            QString error;
            const Outcome outcome = write(db, batch, &refused, &error);
            lock.lock();
            const std::optional<Event> report = settle(outcome, batch.size(), refused);
            m_settled.notify_all();
            if (report) {
                // Not under the lock: whoever takes the report may add changes at once.
                lock.unlock();
                m_report(*report, error);
                lock.lock();
            }
        }
        lock.unlock();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

void FileWriter::takeBatch(QList<Change>* batch)
{
    int bytes = 0;
    for (auto change = m_queue.begin(); change != m_queue.end() && batch->size() < BatchChanges; ++change) {
        const int size = sizeOf(*change);
        if (!batch->isEmpty() && bytes + size > BatchBytes)
            break;
        bytes += size;
        *batch << *change;
        unindex(change);
    }
    m_inFlight = batch->size();
    m_barrierSinceTake = false;
}

void FileWriter::indexAgain(int count)
{
    // Not across a change of no table, which may rely on what came before it.
    if (m_barrierSinceTake)
        return;
    std::vector<Queue::iterator> head;
    for (auto change = m_queue.begin(); int(head.size()) < count && change != m_queue.end(); ++change) {
        if (change->table.isEmpty())
            return;
        head.push_back(change);
    }
    // The last first, so that of two changes of a row the later one stays.
    for (auto waiting = head.rbegin(); waiting != head.rend(); ++waiting) {
        QHash<QString, Queue::iterator>& rows = m_rows[(*waiting)->table];
        // A later change of the same row waits behind it, or of the whole table.
        if (rows.contains((*waiting)->key) || rows.contains(QString()))
            drop(*waiting);
        else
            rows.insert((*waiting)->key, *waiting);
    }
}

FileWriter::Outcome FileWriter::write(QSqlDatabase& db, const QList<Change>& batch, int* refused, QString* error)
{
    sqlite3* connection = SqliteCalls::handle(db);
    m_waitUntil = Clock::now() + std::chrono::milliseconds(LockWaitMs);
    std::optional<int> failedCode;
    QSqlQuery control(db);
    if (!control.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        failedCode = SqliteCalls::primaryCode(control.lastError());
        *error = control.lastError().text();
        // A file on which no transaction begins is of no more use.
        if (*failedCode == SQLITE_ERROR)
            failedCode = SQLITE_CANTOPEN;
    }
    for (int i = 0; !failedCode && i < batch.size(); ++i) {
        QSqlQuery query(db);
        if (SqliteCalls::run(query, batch.at(i).statement, batch.at(i).values))
            continue;
        failedCode = SqliteCalls::primaryCode(query.lastError());
        *error = query.lastError().text();
        *refused = i;
    }
    if (!failedCode && !control.exec(QStringLiteral("COMMIT"))) {
        failedCode = SqliteCalls::primaryCode(control.lastError());
        *error = control.lastError().text();
    }
    // Never left open: the file would stay locked for everyone else.
    if (connection && !sqlite3_get_autocommit(connection))
        sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!failedCode)
        return Outcome::Written;
    switch (*failedCode) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Outcome::Held;
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
        return Outcome::CannotWrite;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Outcome::Changed;
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
    case SQLITE_TOOBIG:
        return *refused >= 0 ? Outcome::Refused : Outcome::Held;
    case SQLITE_ERROR:
        // Our statements run on the run's copy first: one that fails only here meets
        // tables that another program dropped or replaced.
        if (!DatabaseTables::missing(db).isEmpty() || !DatabaseTables::problem(db).isEmpty())
            return Outcome::Changed;
        return *refused >= 0 ? Outcome::Refused : Outcome::Held;
    default:
        return Outcome::Gone;
    }
}

void FileWriter::stopWriting()
{
    m_stopped = true;
    m_queue.clear();
    m_rows.clear();
    m_userChanges = 0;
    m_settled.notify_all();
}

std::optional<FileWriter::Event> FileWriter::settle(Outcome outcome, int taken, int refused)
{
    m_inFlight = 0;
    ++m_tries;
    std::optional<Event> report;
    const auto now = Clock::now();
    switch (outcome) {
    case Outcome::Written:
        for (int i = 0; i < taken; ++i)
            drop(m_queue.begin());
        m_retryMs = 0;
        m_nextTry = now;
        if (m_queue.empty() && m_behind) {
            m_behind = false;
            report = Event::CaughtUp;
        }
        break;
    case Outcome::Refused:
        // The rest goes at once, without it.
        drop(std::next(m_queue.begin(), refused));
        indexAgain(taken - 1);
        m_behind = true;
        if (!m_toldRefused) {
            m_toldRefused = true;
            report = Event::Refused;
        }
        break;
    case Outcome::Held:
    case Outcome::CannotWrite: {
        m_behind = true;
        // Waiting again, they may be replaced again.
        indexAgain(taken);
        m_retryMs = m_finishing ? kShortRetryMs
                                : m_retryMs == 0 ? kFirstRetryMs : std::min(m_retryMs * 2, kLongestRetryMs);
        m_nextTry = now + std::chrono::milliseconds(m_retryMs);
        // Only the user's changes are worth a word; the housekeeping of the opening waits quietly.
        if (m_userChanges == 0)
            break;
        if (outcome == Outcome::CannotWrite && !m_toldCannotWrite) {
            m_toldCannotWrite = true;
            report = Event::CannotWrite;
        } else if (outcome == Outcome::Held && !m_toldHeld
                   && now - m_userWaitingSince >= std::chrono::milliseconds(TellAfterMs)) {
            m_toldHeld = true;
            report = Event::Held;
        }
        break;
    }
    case Outcome::Changed:
    case Outcome::Gone:
        stopWriting();
        report = outcome == Outcome::Changed ? Event::Changed : Event::Gone;
        break;
    }
    return report;
}

int FileWriter::waitForLock(void* writer, int)
{
    auto* self = static_cast<FileWriter*>(writer);
    if (Clock::now() >= self->m_waitUntil)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}
