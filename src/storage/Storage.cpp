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

struct UnusableFile
{
    QString path;
    Storage::Unusable why = Storage::Unusable::Unreadable;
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
    open();
}

Storage::~Storage()
{
    if (m_db.isValid())
        m_db.close();
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(kConnectionName))
        QSqlDatabase::removeDatabase(kConnectionName);
}

namespace {
// The one wait of start-up for another program's lock on the file; beyond it the run goes
// on in memory rather than keep the window waiting.
constexpr std::chrono::milliseconds kOpenWait(1500);
// A statement of a run that has the file waits this long for another's short write.
constexpr std::chrono::milliseconds kStatementWait(5000);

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

// Why the file did not open when the rights of this run stop it: a folder it may not look
// into, a file it may not read, or no file and a folder that takes none. Nothing for any
// other failure (a folder where the file belongs), which the next statement tries again.
// Found by doing what the open did, with the same rights, rather than by asking access().
std::optional<Closed> closedToThisRun(const QString& path, const QString& folder)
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
    if (S_ISDIR(info.st_mode))
        return std::nullopt;
    const int file = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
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
    if (!m_db.isValid()) {
        m_db = QSqlDatabase::contains(kConnectionName)
            ? QSqlDatabase::database(kConnectionName, false)
            : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnectionName);
    }
    if (m_db.isOpen())
        return true;
    const QString path = databasePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        // Its parent is read-only, or a file lies where it belongs: that stays so for the
        // run, and every write would fail.
        qWarning("Data folder %s cannot be created; settings and history are kept for this run only",
                 qUtf8Printable(folder));
        return openInMemory(folder, Unusable::NoFolder);
    }
    m_db.setDatabaseName(path);
    if (!m_db.open()) {
        // Rights that this run lacks stay so for the run, and every write would fail.
        const std::optional<Closed> closed = closedToThisRun(path, folder);
        if (closed) {
            qWarning("%s; settings and history are kept for this run only", qUtf8Printable(closed->why));
            return openInMemory(closed->named, closed->unusable);
        }
        LogUtil::log(QStringLiteral("Storage::open-error:%1"), m_db.lastError().text());
        return false;
    }
    // The whole opening waits once, briefly, for another program's lock; the window is
    // shown meanwhile and waits for nothing longer.
    m_opening = true;
    m_waitUntil = std::chrono::steady_clock::now() + kOpenWait;
    const auto opened = qScopeGuard([this] { m_opening = false; });
    waitForLocksBriefly();
    if (isHeldByAnother()) {
        m_db.close();
        qWarning("Database %s is held by another program; settings and history are kept for this run only",
                 qUtf8Printable(path));
        return openInMemory(path, Unusable::Locked);
    }
    const QString problem = unusableReason();
    if (!problem.isEmpty()) {
        // A file that is not a database, is corrupt or holds tables of another shape stays
        // that way on every start, and every write to it fails: keep it aside, for whoever
        // wants to rescue it, and go on with a fresh one.
        m_db.close();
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
        if (!m_db.open())
            return false;
        waitForLocksBriefly();
        if (!unusableReason().isEmpty())
            return true;
    }
    // A folder that cannot be written takes no journal: a writable file in it fails every
    // write as a read-only one does.
    const bool fileReadOnly = isReadOnly();
    if (fileReadOnly || !QFileInfo(folder).isWritable()) {
        // Every write of the run would fail, the emptying of the last run's history
        // included. The file stays as it is; the run goes on in memory with the settings
        // it holds rather than with none.
        const QList<QVariantList> settings = storedSettings();
        m_db.close();
        const QString named = fileReadOnly ? path : folder;
        qWarning("%s %s is read-only; settings and history are kept for this run only, and the last run's "
                 "history stays in it",
                 fileReadOnly ? "Database" : "Data folder", qUtf8Printable(named));
        return openInMemory(named, fileReadOnly ? Unusable::ReadOnly : Unusable::ReadOnlyFolder, settings);
    }
    // What this run deletes is overwritten, not left readable in free pages.
    QSqlQuery(m_db).exec(QStringLiteral("PRAGMA secure_delete = ON"));
    QSqlQuery pages(m_db);
    const bool empty = pages.exec(QStringLiteral("PRAGMA page_count")) && pages.next() && pages.value(0).toInt() == 0;
    pages.finish();
    createTables();
    // A new file is written with deletes that overwrite from its first page on: the history
    // emptying need not rewrite it.
    if (empty)
        execQuery(QStringLiteral("PRAGMA user_version = %1").arg(OverwritesDeletedVersion));
    return true;
}

namespace {
Storage::UnusableFileNotice& unusableFileNotice()
{
    static Storage::UnusableFileNotice notice;
    return notice;
}
}

bool Storage::openInMemory(const QString& path, Unusable why, const QList<QVariantList>& settings)
{
    m_inMemory = true;
    m_db.setDatabaseName(QStringLiteral(":memory:"));
    const bool opened = m_db.open();
    if (opened) {
        createTables();
        for (const QVariantList& row : settings)
            execQuery(QStringLiteral("INSERT OR REPLACE INTO defaultkv (key, value, type) VALUES (?, ?, ?)"), row);
    }
    unusable() = {path, why};
    if (unusableFileNotice())
        unusableFileNotice()(path, why);
    return opened;
}

namespace {
sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}
}

bool Storage::isReadOnly()
{
    // SQLite opens a file it may not write read-only, without a word.
    sqlite3* connection = sqliteHandle(m_db);
    return connection && sqlite3_db_readonly(connection, "main") == 1;
}

QList<QVariantList> Storage::storedSettings()
{
    QList<QVariantList> rows;
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("SELECT key, value, type FROM defaultkv"))) {
        qCWarning(lcStorage, "The settings of the read-only database cannot be read: %s",
                  qUtf8Printable(query.lastError().text()));
        return rows;
    }
    while (query.next())
        rows << QVariantList{query.value(0), query.value(1), query.value(2)};
    return rows;
}

bool Storage::isInMemory() const
{
    return m_inMemory;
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
// SQLITE_CORRUPT and SQLITE_NOTADB, also as extended codes. A busy or locked file
// (another instance) is not broken and is never moved.
bool isUnreadable(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok && ((code & 0xff) == 11 || (code & 0xff) == 26);
}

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
}

void Storage::waitForLocksBriefly()
{
    // SQLite's own wait sleeps ever longer between tries (up to 100 ms), so a write of
    // this thread kept missing the short gaps between the batches of the history emptying
    // and waited for most of it. A try every millisecond instead.
    if (sqlite3* connection = sqliteHandle(m_db))
        sqlite3_busy_handler(connection, &Storage::waitForLock, this);
}

int Storage::waitForLock(void* storage, int tries)
{
    auto* self = static_cast<Storage*>(storage);
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0 && !self->m_opening)
        self->m_waitUntil = now + kStatementWait;
    if (now >= self->m_waitUntil)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

bool Storage::isHeldByAnother()
{
    sqlite3* connection = sqliteHandle(m_db);
    if (!connection)
        return false;
    // The lock every write of the run will need; a reader of another program keeps it
    // from us as a writer does. A file that is no database answers otherwise, and is
    // looked at next.
    const int result = sqlite3_exec(connection, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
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
    QSqlQuery probe(m_db);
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

void Storage::createTables()
{
    // After every successful open, not only when the connection was added: a
    // first open that failed must not leave the tables missing for good.
    for (const Table& table : kTables)
        execQuery(QLatin1String(table.create));
}

bool Storage::run(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    const bool inTransaction = m_db.transaction();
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
    if (!ok) {
        LogUtil::log(QStringLiteral("execQuery-error:%1"), query.lastError().text());
        if (inTransaction)
            m_db.rollback();
        return false;
    }
    return inTransaction ? m_db.commit() : true;
}

bool Storage::execQuery(const QString& statement, const QVariantList& values)
{
    if (!open())
        return false;
    QSqlQuery query(m_db);
    return run(query, statement, values);
}

QSharedPointer<QSqlQuery> Storage::execQueryForRows(const QString& statement, const QVariantList& values)
{
    if (!open())
        return QSharedPointer<QSqlQuery>::create(m_db);
    auto query = QSharedPointer<QSqlQuery>::create(m_db);
    if (!run(*query, statement, values))
        query->clear();
    return query;
}
