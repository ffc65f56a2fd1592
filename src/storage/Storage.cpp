#include "storage/Storage.h"

#include "util/LogUtil.h"
#include "util/UnreadableFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <QStandardPaths>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

Q_LOGGING_CATEGORY(lcStorage, "glossamer.storage", QtWarningMsg)

namespace {
const QString kConnectionName = QStringLiteral("norvane_vexor_glossamer");
const QString kFileName = QStringLiteral("Glossamer.db");

struct Table
{
    const char* name;
    const char* columns;
    const char* create;
};

const Table kTables[] = {
    {"text_trans_history2", "id,text,result,source,target,time,type",
     "create table if not exists text_trans_history2 (id VARCHAR(100) PRIMARY KEY, "
     "text VARCHAR(6000) NOT NULL, result VARCHAR(6000) NOT NULL, source VARCHAR(20) NOT NULL, "
     "target VARCHAR(20) NOT NULL, time VARCHAR(15) NOT NULL, type VARCHAR(5) NOT NULL);"},
    {"defaultkv", "key,value,type",
     "create table if not exists defaultkv (key VARCHAR(40) PRIMARY KEY, "
     "value VARCHAR(1000) NOT NULL, type VARCHAR(5) NOT NULL);"},
};

struct UnusableFile
{
    QString path;
    Storage::Unusable why = Storage::Unusable::Unreadable;
    // Every why told in this run.
    QList<Storage::Unusable> told;
};

UnusableFile& unusable()
{
    static UnusableFile file;
    return file;
}

Storage*& singleton()
{
    static Storage* storage = nullptr;
    return storage;
}

void destroySingleton()
{
    Storage::resetInstance();
}
}

Storage* Storage::instance()
{
    Storage*& storage = singleton();
    if (!storage) {
        storage = new Storage();
        // Closed with the application object rather than among the static
        // destructors, after Qt's own SQL globals may be gone.
        static bool routineAdded = false;
        if (!routineAdded) {
            qAddPostRoutine(destroySingleton);
            routineAdded = true;
        }
    }
    return storage;
}

void Storage::resetInstance()
{
    Storage*& storage = singleton();
    delete storage;
    storage = nullptr;
    unusable() = UnusableFile();
}

Storage::Storage()
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &Storage::retry);
    open();
}

namespace {
// At exit, what still waits for the file may wait this long for it in all.
constexpr std::chrono::milliseconds kExitWait(2000);
}

Storage::~Storage()
{
    m_retry.stop();
    if (!m_pending.isEmpty() && m_file.isOpen()) {
        const auto until = std::chrono::steady_clock::now() + kExitWait;
        // The history emptying moves its rows first; the exit stops it right after that.
        while (m_held && m_held() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!m_held || !m_held())
            writePending(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()));
        if (!m_pending.isEmpty())
            qWarning("%d changes of this run could not be written to %s before the end", int(m_pending.size()),
                     qUtf8Printable(databasePath()));
    }
    for (QSqlDatabase* db : {&m_db, &m_file}) {
        const QString name = db->connectionName();
        if (db->isValid())
            db->close();
        *db = QSqlDatabase();
        if (!name.isEmpty() && QSqlDatabase::contains(name))
            QSqlDatabase::removeDatabase(name);
    }
}

namespace {
// The one wait of the opening (after the first frame) for another program's lock that
// keeps this run from reading the file; beyond it the run goes on in memory rather than
// keep the window waiting. Another program's write holds such a lock for its commit only.
constexpr std::chrono::milliseconds kOpenWait(100);

QString databaseFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/') + kFileName;
}
}

QString Storage::databasePath()
{
    return databaseFile();
}

bool Storage::exists()
{
    return singleton() || QFileInfo::exists(databaseFile());
}

bool Storage::isOpen() const
{
    return m_db.isValid() && m_db.isOpen();
}

namespace {
struct Closed
{
    Storage::Unusable unusable;
    QString named;
    QString why;
};

// Why the file cannot be opened as this run's database: a folder this run may not look
// into, no file and a folder that takes none, or something other than a regular file in
// its place (opening a pipe would wait for good). Nothing when it may be opened.
std::optional<Closed> unopenable(const QString& path, const QString& folder)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::stat(name.constData(), &info) != 0) {
        if (errno == EACCES)
            return Closed{Storage::Unusable::FolderDenied, folder,
                          QStringLiteral("Data folder %1 may not be opened").arg(folder)};
        if (errno == ENOENT && !QFileInfo(folder).isWritable())
            return Closed{Storage::Unusable::ReadOnlyFolderNoFile, folder,
                          QStringLiteral("Data folder %1 is read-only and holds no database").arg(folder)};
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode))
        return Closed{Storage::Unusable::NotAFile, path, QStringLiteral("Database %1 is not a regular file").arg(path)};
    return std::nullopt;
}

// Why the file did not open when the rights of this run stop it: a file it may not read.
// Found by doing what the open did, with the same rights, rather than by asking access().
std::optional<Closed> closedToThisRun(const QString& path)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file >= 0) {
        ::close(file);
        return std::nullopt;
    }
    if (errno == EACCES || errno == EPERM)
        return Closed{Storage::Unusable::FileDenied, path, QStringLiteral("Database %1 may not be read").arg(path)};
    return std::nullopt;
}
}

bool Storage::open()
{
    if (isOpen())
        return true;
    if (!m_file.isValid()) {
        m_file = QSqlDatabase::contains(kConnectionName)
            ? QSqlDatabase::database(kConnectionName, false)
            : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnectionName);
    }
    const QString path = databasePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        // Its parent is read-only, or a file lies where it belongs: that stays so for the
        // run, and every write would fail.
        qWarning("Data folder %s cannot be created; settings and history are kept for this run only",
                 qUtf8Printable(folder));
        return openInMemory(folder, Unusable::NoFolder);
    }
    if (const std::optional<Closed> closed = unopenable(path, folder)) {
        qWarning("%s; settings and history are kept for this run only", qUtf8Printable(closed->why));
        return openInMemory(closed->named, closed->unusable);
    }
    m_file.setDatabaseName(path);
    if (!m_file.open()) {
        // Rights that this run lacks stay so for the run, and every write would fail.
        if (const std::optional<Closed> closed = closedToThisRun(path)) {
            qWarning("%s; settings and history are kept for this run only", qUtf8Printable(closed->why));
            return openInMemory(closed->named, closed->unusable);
        }
        LogUtil::log(QStringLiteral("Storage::open-error:%1"), m_file.lastError().text());
        return false;
    }
    // The whole opening waits once, briefly, for another program's lock.
    m_waitUntil = std::chrono::steady_clock::now() + kOpenWait;
    waitForLocksBriefly();
    if (isHeldByAnother()) {
        m_file.close();
        qWarning("Database %s is held by another program; settings and history are kept for this run only",
                 qUtf8Printable(path));
        return openInMemory(path, Unusable::Locked);
    }
    const QString problem = unusableReason();
    if (!problem.isEmpty()) {
        // A file that is not a database, is corrupt or holds tables of another shape stays
        // that way on every start, and every write to it fails: keep it aside, for whoever
        // wants to rescue it, and go on with a fresh one.
        m_file.close();
        QString whyNot;
        const QString kept = UnreadableFile::keepAside(
            path, {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}, &whyNot);
        if (kept.isEmpty()) {
            // Nothing may be written beside it either: the file stays untouched as it is,
            // and this run keeps its values in memory rather than failing at every write.
            qWarning("Database %s is unreadable (%s) and cannot be moved aside (%s); settings and history "
                     "are kept for this run only",
                     qUtf8Printable(path), qUtf8Printable(problem), qUtf8Printable(whyNot));
            return openInMemory(path, Unusable::Unreadable);
        }
        qWarning("Database %s is unreadable (%s); kept as %s, starting a new one", qUtf8Printable(path),
                 qUtf8Printable(problem), qUtf8Printable(kept));
        if (!m_file.open())
            return false;
        waitForLocksBriefly();
    }
    // A folder that cannot be written takes no journal: a writable file in it fails every
    // write as a read-only one does.
    const bool fileReadOnly = isReadOnly();
    if (fileReadOnly || !QFileInfo(folder).isWritable()) {
        // Every write of the run would fail, the emptying of the last run's history
        // included. The file stays as it is; the run goes on in memory with the settings
        // it holds rather than with none.
        const QList<QVariantList> settings = storedSettings();
        m_file.close();
        const QString named = fileReadOnly ? path : folder;
        qWarning("%s %s is read-only; settings and history are kept for this run only, and the last run's "
                 "history stays in it",
                 fileReadOnly ? "Database" : "Data folder", qUtf8Printable(named));
        return openInMemory(named, fileReadOnly ? Unusable::ReadOnly : Unusable::ReadOnlyFolder, settings);
    }
    // What this run deletes is overwritten, not left readable in free pages.
    QSqlQuery(m_file).exec(QStringLiteral("PRAGMA secure_delete = ON"));
    QSqlQuery pages(m_file);
    const bool empty = pages.exec(QStringLiteral("PRAGMA page_count")) && pages.next() && pages.value(0).toInt() == 0;
    pages.finish();
    const QList<QVariantList> settings = storedSettings();
    if (!openRunCopy(settings))
        return false;
    // Through the queue of changes, so that another program's reader at the start only
    // delays them.
    for (const Table& table : kTables)
        m_pending.append({QString::fromLatin1(table.create), {}});
    // A new file is written with deletes that overwrite from its first page on: the history
    // emptying need not rewrite it.
    if (empty)
        m_pending.append({QStringLiteral("PRAGMA user_version = %1").arg(OverwritesDeletedVersion), {}});
    m_pendingSince = std::chrono::steady_clock::now();
    if (!writePending(std::chrono::milliseconds(LockWaitMs)))
        retryLater();
    return true;
}

namespace {
Storage::UnusableFileNotice& unusableFileNotice()
{
    static Storage::UnusableFileNotice notice;
    return notice;
}
}

bool Storage::openRunCopy(const QList<QVariantList>& settings)
{
    const QString name = kConnectionName + QStringLiteral("_run");
    m_db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    m_db.setDatabaseName(QStringLiteral(":memory:"));
    if (!m_db.open())
        return false;
    createTables(m_db);
    // Straight into the copy: the file has them already.
    for (const QVariantList& row : settings) {
        QSqlQuery insert(m_db);
        run(insert, QStringLiteral("INSERT OR REPLACE INTO defaultkv (key, value, type) VALUES (?, ?, ?)"), row);
    }
    return true;
}

bool Storage::openInMemory(const QString& path, Unusable why, const QList<QVariantList>& settings)
{
    const bool opened = openRunCopy(settings);
    tell(path, why);
    return opened;
}

void Storage::tell(const QString& path, Unusable why)
{
    UnusableFile& file = unusable();
    if (file.told.contains(why))
        return;
    file.told.append(why);
    file.path = path;
    file.why = why;
    if (unusableFileNotice())
        unusableFileNotice()(path, why);
}

namespace {
sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.isOpen())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}
}

bool Storage::isReadOnly()
{
    // SQLite opens a file it may not write read-only, without a word.
    sqlite3* connection = sqliteHandle(m_file);
    return connection && sqlite3_db_readonly(connection, "main") == 1;
}

QList<QVariantList> Storage::storedSettings()
{
    QList<QVariantList> rows;
    QSqlQuery query(m_file);
    if (!query.exec(QStringLiteral("SELECT key, value, type FROM defaultkv"))) {
        // A new file has no table yet.
        if (!query.lastError().text().contains(QLatin1String("no such table")))
            qCWarning(lcStorage, "The settings of the database cannot be read: %s",
                      qUtf8Printable(query.lastError().text()));
        return rows;
    }
    while (query.next())
        rows << QVariantList{query.value(0), query.value(1), query.value(2)};
    return rows;
}

bool Storage::isInMemory() const
{
    return isOpen() && !m_file.isOpen();
}

QString Storage::unusableFile()
{
    return unusable().path;
}

void Storage::onUnusableFile(UnusableFileNotice notice)
{
    unusableFileNotice() = std::move(notice);
    if (unusableFileNotice() && !unusable().path.isEmpty())
        unusableFileNotice()(unusable().path, unusable().why);
}

namespace {
int primaryCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}

// SQLITE_CORRUPT and SQLITE_NOTADB, also as extended codes. A busy or locked file
// (another instance) is not broken and is never moved.
bool isUnreadable(const QSqlError& error)
{
    const int code = primaryCode(error);
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

}

void Storage::waitForLocksBriefly()
{
    // SQLite's own wait sleeps ever longer between tries (up to 100 ms), so a write of
    // this thread kept missing the short gaps between the batches of the history emptying.
    // A try every millisecond instead.
    if (sqlite3* connection = sqliteHandle(m_file))
        sqlite3_busy_handler(connection, &Storage::waitForLock, this);
}

int Storage::waitForLock(void* storage, int)
{
    auto* self = static_cast<Storage*>(storage);
    if (std::chrono::steady_clock::now() >= self->m_waitUntil)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

bool Storage::isHeldByAnother()
{
    sqlite3* connection = sqliteHandle(m_file);
    if (!connection)
        return false;
    // Only what keeps this run from reading the file counts: a reader of another program,
    // or a writer that has not yet committed, lets it read, and its writes wait for them.
    // A file that is no database answers otherwise, and is looked at next.
    const int result =
        sqlite3_exec(connection, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    if (!sqlite3_get_autocommit(connection))
        sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
    return (result & 0xff) == SQLITE_BUSY || (result & 0xff) == SQLITE_LOCKED;
}

QString Storage::historyTableStatement()
{
    return QString::fromLatin1(kTables[0].create);
}

QString Storage::unusableReason()
{
    QSqlQuery probe(m_file);
    if (!probe.exec(QStringLiteral("select count(*) from sqlite_master")) && isUnreadable(probe.lastError()))
        return probe.lastError().text();
    // Every statement of ours names its columns: one of them missing makes them fail, and
    // so does a column we do not know of that refuses to be left empty. Any other extra
    // column (a later version's) leaves the file usable, with the user's values in it.
    for (const Table& table : kTables) {
        if (!probe.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(table.name)))) {
            if (isUnreadable(probe.lastError()))
                return probe.lastError().text();
            continue;
        }
        QStringList columns;
        QStringList required;
        while (probe.next()) {
            const QString name = probe.value(1).toString();
            columns << name;
            // notnull without a default; an INTEGER PRIMARY KEY fills itself.
            const bool integerKey = probe.value(5).toInt() > 0
                && probe.value(2).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            if (probe.value(3).toInt() != 0 && probe.value(4).isNull() && !integerKey)
                required << name;
        }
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
        if (!missing.isEmpty() || !unknownRequired.isEmpty())
            return QStringLiteral("table %1 has the columns %2, not %3")
                .arg(QLatin1String(table.name), columns.join(QLatin1Char(',')), expected.join(QLatin1Char(',')));
    }
    return QString();
}

void Storage::createTables(QSqlDatabase& db)
{
    for (const Table& table : kTables) {
        QSqlQuery query(db);
        if (!query.exec(QLatin1String(table.create)))
            LogUtil::log(QStringLiteral("execQuery-error:%1"), query.lastError().text());
    }
}

bool Storage::run(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    bool ok = query.prepare(statement);
    if (ok) {
        for (const QVariant& value : values) {
            // A null QString would bind as SQL NULL, which the NOT NULL columns
            // refuse; the stores mean an empty text by it.
            if (value.userType() == QMetaType::QString && value.toString().isNull())
                query.addBindValue(QStringLiteral(""));
            else
                query.addBindValue(value);
        }
        ok = query.exec();
    }
    if (!ok)
        LogUtil::log(QStringLiteral("execQuery-error:%1"), query.lastError().text());
    return ok;
}

namespace {
// Whether the prepared statement leaves the data as it is.
bool onlyReads(const QSqlQuery& query)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return false;
    sqlite3_stmt* statement = *static_cast<sqlite3_stmt* const*>(handle.constData());
    return statement && sqlite3_stmt_readonly(statement);
}
}

bool Storage::execQuery(const QString& statement, const QVariantList& values)
{
    if (!open())
        return false;
    QSqlQuery query(m_db);
    // One statement on the memory copy is its own transaction: it fails whole or not at all.
    if (!run(query, statement, values))
        return false;
    if (!onlyReads(query))
        keepForFile(statement, values);
    return true;
}

QSharedPointer<QSqlQuery> Storage::execQueryForRows(const QString& statement, const QVariantList& values)
{
    if (!open())
        return QSharedPointer<QSqlQuery>::create(m_db);
    auto query = QSharedPointer<QSqlQuery>::create(m_db);
    if (!run(*query, statement, values)) {
        query->clear();
        return query;
    }
    if (!onlyReads(*query))
        keepForFile(statement, values);
    return query;
}

int Storage::pendingWrites() const
{
    return m_pending.size();
}

void Storage::holdFileWritesWhile(std::function<bool()> held)
{
    m_held = std::move(held);
}

void Storage::keepForFile(const QString& statement, const QVariantList& values)
{
    if (!m_file.isOpen())
        return;
    const bool first = m_pending.isEmpty();
    m_pending.append({statement, values});
    if (!first)
        return; // the timer writes it after those before it
    m_pendingSince = std::chrono::steady_clock::now();
    if (!writePending(std::chrono::milliseconds(LockWaitMs)))
        retryLater();
}

namespace {
enum class Failure {
    // Another program holds the file: wait for it.
    Held,
    // The file cannot be written now: try again, and tell at once.
    CannotWrite,
    // The file is of no more use to this run.
    Gone,
    // The statement itself is refused (a row of the last run in the way): it is left out.
    Statement,
};

Failure failureOf(int code)
{
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Failure::Held;
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
        return Failure::CannotWrite;
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_ERROR:
    case SQLITE_RANGE:
    case SQLITE_TOOBIG:
        return Failure::Statement;
    default:
        return Failure::Gone;
    }
}
}

bool Storage::writePending(std::chrono::milliseconds wait)
{
    sqlite3* connection = sqliteHandle(m_file);
    if (m_pending.isEmpty() || !connection)
        return true;
    if (m_held && m_held())
        return false;
    m_waitUntil = std::chrono::steady_clock::now() + wait;
    std::optional<Failure> failure;
    QString error;
    const auto fail = [&](const QSqlQuery& query) {
        failure = failureOf(primaryCode(query.lastError()));
        error = query.lastError().text();
    };
    QSqlQuery control(m_file);
    if (!control.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        fail(control);
        if (*failure == Failure::Statement)
            failure = Failure::Gone;
    }
    for (int done = 0; !failure && done < m_pending.size(); ++done) {
        const Write& write = m_pending.at(done);
        QSqlQuery query(m_file);
        if (run(query, write.statement, write.values))
            continue;
        fail(query);
        if (*failure != Failure::Statement)
            break;
        // Refused by the file alone (a row of the last run in the way): it stays in the
        // run's copy, and would be refused again.
        qCWarning(lcStorage, "A change of this run was refused by the database file and is kept for the run only: %s",
                  qUtf8Printable(error));
        m_pending.removeAt(done--);
        // Where the refusal ended the transaction, the rest goes at the next try.
        failure = sqlite3_get_autocommit(connection) ? std::optional<Failure>(Failure::Held) : std::nullopt;
    }
    if (!failure && !control.exec(QStringLiteral("COMMIT")))
        fail(control);
    // Never left open: a later statement would run inside it, and the file would stay
    // locked for everyone else.
    if (!sqlite3_get_autocommit(connection))
        sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!failure) {
        m_pending.clear();
        m_retryMs = 0;
        return true;
    }
    const QString path = databasePath();
    switch (*failure) {
    case Failure::Held:
    case Failure::Statement:
        // (A commit refused for another reason is tried again as a held one.)
        if (!unusable().told.contains(Unusable::HeldDuringRun)
            && std::chrono::steady_clock::now() - m_pendingSince >= std::chrono::milliseconds(TellAfterMs)) {
            qWarning("Database %s is held by another program; the changes of this run are written once it lets go",
                     qUtf8Printable(path));
            tell(path, Unusable::HeldDuringRun);
        }
        return false;
    case Failure::CannotWrite:
        if (!unusable().told.contains(Unusable::WriteFailing)) {
            qWarning("Database %s cannot be written (%s); the changes of this run are kept and written once it can be",
                     qUtf8Printable(path), qUtf8Printable(error));
            tell(path, Unusable::WriteFailing);
        }
        return false;
    case Failure::Gone:
        leaveFile(error);
        return true;
    }
    return false;
}

void Storage::leaveFile(const QString& error)
{
    const QString path = databasePath();
    qWarning("Database %s can no longer be written (%s); settings and history are kept for this run only",
             qUtf8Printable(path), qUtf8Printable(error));
    m_pending.clear();
    m_retry.stop();
    m_file.close();
    tell(path, Unusable::LostDuringRun);
}

namespace {
// Between tries for a held file: short at first, then at most once a second, each try
// waiting LockWaitMs at most.
constexpr int kFirstRetryMs = 100;
constexpr int kLongestRetryMs = 1000;
// While the history emptying moves its rows, which takes a moment.
constexpr int kHeldRetryMs = 20;
}

void Storage::retryLater()
{
    if (m_pending.isEmpty() || m_retry.isActive())
        return;
    if (m_held && m_held()) {
        m_retry.start(kHeldRetryMs);
        return;
    }
    m_retryMs = m_retryMs == 0 ? kFirstRetryMs : std::min(m_retryMs * 2, kLongestRetryMs);
    m_retry.start(m_retryMs);
}

void Storage::retry()
{
    if (!writePending(std::chrono::milliseconds(LockWaitMs)))
        retryLater();
}
