#include "storage/Storage.h"

#include "storage/DatabaseTables.h"
#include "storage/FileWriter.h"
#include "storage/SqliteCalls.h"
#include "storage/WaitingSettingsFile.h"
#include "util/LogUtil.h"
#include "util/UnreadableFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    open();
}

Storage::~Storage()
{
    finish(ExitWait);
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
        return cannotOpen(path);
    }
    // The whole opening waits once, briefly, for another program's lock.
    m_waitUntil = std::chrono::steady_clock::now() + kOpenWait;
    waitForLocksBriefly();
    if (isHeldByAnother()) {
        closeFileConnection();
        qWarning("Database %s is held by another program; settings and history are kept for this run only",
                 qUtf8Printable(path));
        return openInMemory(path, Unusable::Locked);
    }
    const QString problem = DatabaseTables::problem(m_file);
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
            closeFileConnection();
            return openInMemory(path, Unusable::Unreadable);
        }
        qWarning("Database %s is unreadable (%s); kept as %s, starting a new one", qUtf8Printable(path),
                 qUtf8Printable(problem), qUtf8Printable(kept));
        if (!m_file.open())
            return cannotOpen(path);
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
        closeFileConnection();
        const QString named = fileReadOnly ? path : folder;
        qWarning("%s %s is read-only; settings and history are kept for this run only, and the last run's "
                 "history stays in it",
                 fileReadOnly ? "Database" : "Data folder", qUtf8Printable(named));
        return openInMemory(named, fileReadOnly ? Unusable::ReadOnly : Unusable::ReadOnlyFolder, settings);
    }
    QSqlQuery pages(m_file);
    const bool empty = pages.exec(QStringLiteral("PRAGMA page_count")) && pages.next() && pages.value(0).toInt() == 0;
    pages.finish();
    const QList<QVariantList> settings = storedSettings();
    const QStringList missing = DatabaseTables::missing(m_file);
    // From here on the file is the writer's.
    closeFileConnection();
    if (!openRunCopy(settings))
        return false;
    startWriter(missing, empty);
    return true;
}

bool Storage::cannotOpen(const QString& path)
{
    // A link to nowhere or a loop of links stays so for the run; every write would fail.
    const QString error = m_file.lastError().text();
    closeFileConnection();
    qWarning("Database %s cannot be opened (%s); settings and history are kept for this run only",
             qUtf8Printable(path), qUtf8Printable(error));
    return openInMemory(path, Unusable::CannotOpen);
}

void Storage::closeFileConnection()
{
    if (!m_file.isValid())
        return;
    m_file.close();
    m_file = QSqlDatabase();
    QSqlDatabase::removeDatabase(kConnectionName);
}

void Storage::startWriter(const QStringList& missingTables, bool emptyFile)
{
    // Reported on the writer's thread, taken on the store's. The writer's thread ends before
    // the store goes, and a report still queued then goes with it.
    m_writer = std::make_unique<FileWriter>(databasePath(), kConnectionName, [this](FileWriter::Event event,
                                                                                    const QString& error) {
        QMetaObject::invokeMethod(this, [this, event, error] { writerReports(event, error); }, Qt::QueuedConnection);
    });
    // What the file lacks goes first, through the writer, so that another program's reader
    // at the start only delays it; it is no change of the user's.
    for (const QString& table : missingTables)
        m_writer->add({DatabaseTables::createStatement(table), {}, QString(), QString(), false});
    // A new file is written with deletes that overwrite from its first page on: the history
    // emptying need not rewrite it.
    if (emptyFile)
        m_writer->add({QStringLiteral("PRAGMA user_version = %1").arg(OverwritesDeletedVersion), {}, QString(),
                       QString(), false});
    // Settings an earlier run could not write before its end come before anything of this run.
    const QString waitingFile = WaitingSettingsFile::pathFor(databasePath());
    const QList<WaitingSettingsFile::Setting> waiting = WaitingSettingsFile::read(waitingFile);
    for (const WaitingSettingsFile::Setting& setting : waiting) {
        if (setting.present)
            execQuery(DatabaseTables::settingWritten(), {setting.key, setting.value, setting.type},
                      {DatabaseTables::Settings, setting.key});
        else
            execQuery(DatabaseTables::settingRemoved(), {setting.key}, {DatabaseTables::Settings, setting.key});
    }
    // Removed once the file has taken them; one that holds nothing of ours goes now.
    m_carried = !waiting.isEmpty();
    if (waiting.isEmpty())
        WaitingSettingsFile::remove(waitingFile);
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
    // Only the file needs its deleted pages overwritten (the writer's connection does it),
    // whatever the system library's default.
    QSqlQuery(m_db).exec(QStringLiteral("PRAGMA secure_delete = OFF"));
    for (const QString& table : DatabaseTables::names())
        QSqlQuery(m_db).exec(DatabaseTables::createStatement(table));
    // Straight into the copy: the file has them already.
    for (const QVariantList& row : settings) {
        QSqlQuery insert(m_db);
        SqliteCalls::run(insert, DatabaseTables::settingWritten(), row);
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

bool Storage::isReadOnly()
{
    // SQLite opens a file it may not write read-only, without a word.
    sqlite3* connection = SqliteCalls::handle(m_file);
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
    return isOpen() && !m_writer;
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

void Storage::waitForLocksBriefly()
{
    // SQLite's own wait sleeps ever longer between tries (up to 100 ms), so a write of
    // this thread kept missing the short gaps between the batches of the history emptying.
    // A try every millisecond instead.
    if (sqlite3* connection = SqliteCalls::handle(m_file))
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
    sqlite3* connection = SqliteCalls::handle(m_file);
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
    return DatabaseTables::createStatement(DatabaseTables::History);
}

bool Storage::execQuery(const QString& statement, const QVariantList& values, const Row& settles)
{
    if (!open())
        return false;
    QSqlQuery query(m_db);
    // One statement on the memory copy is its own transaction: it fails whole or not at all.
    if (!SqliteCalls::run(query, statement, values)) {
        LogUtil::log(QStringLiteral("execQuery-error:%1"), query.lastError().text());
        return false;
    }
    if (!SqliteCalls::onlyReads(query))
        keepForFile(statement, values, settles);
    return true;
}

QSharedPointer<QSqlQuery> Storage::execQueryForRows(const QString& statement, const QVariantList& values)
{
    if (!open())
        return QSharedPointer<QSqlQuery>::create(m_db);
    auto query = QSharedPointer<QSqlQuery>::create(m_db);
    if (!SqliteCalls::run(*query, statement, values)) {
        LogUtil::log(QStringLiteral("execQuery-error:%1"), query->lastError().text());
        query->clear();
        return query;
    }
    if (!SqliteCalls::onlyReads(*query))
        keepForFile(statement, values, Row());
    return query;
}

void Storage::keepForFile(const QString& statement, const QVariantList& values, const Row& settles)
{
    if (m_writer)
        m_writer->add({statement, values, settles.table, settles.key, true});
}

int Storage::pendingWrites() const
{
    return m_writer ? m_writer->waiting() : 0;
}

void Storage::holdFileWritesWhile(std::function<bool()> held)
{
    if (m_writer)
        m_writer->holdWhile(std::move(held));
}

namespace {
std::function<void()>& caughtUpNotice()
{
    static std::function<void()> notice;
    return notice;
}
}

void Storage::onCaughtUp(std::function<void()> notice)
{
    caughtUpNotice() = std::move(notice);
}

void Storage::writerReports(FileWriter::Event event, const QString& error)
{
    const QString path = databasePath();
    switch (event) {
    case FileWriter::Event::Held:
        qWarning("Database %s is held by another program; the changes of this run are written once it lets go",
                 qUtf8Printable(path));
        tell(path, Unusable::HeldDuringRun);
        break;
    case FileWriter::Event::CannotWrite:
        qWarning("Database %s cannot be written (%s); the changes of this run are kept and written once it can be",
                 qUtf8Printable(path), qUtf8Printable(error));
        tell(path, Unusable::WriteFailing);
        break;
    case FileWriter::Event::Refused:
        qWarning("A change of this run was refused by database %s and is kept for the run only (%s)",
                 qUtf8Printable(path), qUtf8Printable(error));
        tell(path, Unusable::ChangeRefused);
        break;
    case FileWriter::Event::Changed:
    case FileWriter::Event::Gone: {
        const bool changed = event == FileWriter::Event::Changed;
        qWarning("Database %s %s (%s); settings and history are kept for this run only", qUtf8Printable(path),
                 changed ? "was changed by another program" : "can no longer be written", qUtf8Printable(error));
        // Its thread has ended already.
        m_writer.reset();
        tell(path, changed ? Unusable::ChangedDuringRun : Unusable::LostDuringRun);
        break;
    }
    case FileWriter::Event::CaughtUp:
        if (m_carried) {
            m_carried = false;
            WaitingSettingsFile::remove(WaitingSettingsFile::pathFor(path));
        }
        if (caughtUpNotice())
            caughtUpNotice()();
        break;
    }
}

Storage::ExitOutcome Storage::finish(std::chrono::milliseconds wait)
{
    ExitOutcome outcome;
    if (!m_writer)
        return outcome;
    const QList<FileWriter::Change> left = m_writer->finish(wait);
    m_writer.reset();
    QStringList settings;
    for (const FileWriter::Change& change : left) {
        // The housekeeping of the opening is done again at the next start, and the history
        // of a run is emptied there anyway.
        if (!change.byUser || change.table == DatabaseTables::History)
            continue;
        if (change.table == DatabaseTables::Settings && !change.key.isEmpty()) {
            if (!settings.contains(change.key))
                settings << change.key;
        } else {
            ++outcome.notKept;
        }
    }
    if (!settings.isEmpty())
        keepForNextStart(settings, &outcome);
    if (outcome.notKept > 0)
        qWarning("%d changes of this run could be neither written to %s nor kept for the next start",
                 outcome.notKept, qUtf8Printable(databasePath()));
    return outcome;
}

void Storage::keepForNextStart(const QStringList& settings, ExitOutcome* outcome)
{
    // As the run leaves them, whatever changes led there.
    QList<WaitingSettingsFile::Setting> rows;
    for (const QString& key : qAsConst(settings)) {
        QSqlQuery query(m_db);
        WaitingSettingsFile::Setting row{key, false, QString(), QString()};
        if (SqliteCalls::run(query, QStringLiteral("SELECT value, type FROM defaultkv WHERE key = ?"), {key})
            && query.next())
            row = {key, true, query.value(0).toString(), query.value(1).toString()};
        rows << row;
    }
    const QString path = WaitingSettingsFile::pathFor(databasePath());
    if (WaitingSettingsFile::save(path, rows)) {
        outcome->keptForNextStart = rows.size();
        qCWarning(lcStorage, "%d settings of this run could not be written to %s before the end; kept in %s for "
                  "the next start", int(rows.size()), qUtf8Printable(databasePath()), qUtf8Printable(path));
    } else {
        outcome->notKept += rows.size();
    }
}

Storage::ExitOutcome Storage::endRun(std::chrono::milliseconds wait)
{
    Storage* storage = singleton();
    return storage ? storage->finish(wait) : ExitOutcome();
}

int Storage::userChangesWaitingAtTheEnd()
{
    Storage* storage = singleton();
    return storage && storage->m_writer ? storage->m_writer->hurry() : 0;
}
