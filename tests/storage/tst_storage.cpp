#include "platform/fake/FakePlatform.h"
#include "storage/SimpleStorage.h"
#include "storage/Storage.h"
#include "storage/TextTransStorage.h"

#include "DatabaseFile.h"
#include "DatabaseLock.h"
#include "FullDisk.h"
#include "TestSandbox.h"

#include <QtTest>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QProcess>

#include <sys/stat.h>

#include <functional>
#include <memory>

// Counts the warnings that name the database file while it lives; every message goes on
// to the handler before it (the test's own, which knows the expected ones).
class WarningsOnDatabase
{
public:
    explicit WarningsOnDatabase(const QString& path)
    {
        s_path = path;
        s_count = 0;
        s_previous = qInstallMessageHandler(&WarningsOnDatabase::handle);
    }
    ~WarningsOnDatabase() { qInstallMessageHandler(s_previous); }
    int count() const { return s_count; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtWarningMsg && message.contains(s_path))
            ++s_count;
        s_previous(type, context, message);
    }
    static inline QString s_path;
    static inline int s_count = 0;
    static inline QtMessageHandler s_previous = nullptr;
};

// The SQLite connection: where the file lies, transactions, bound values, and
// recovery from a failed open. Real SQLite files in a temporary home.
class StorageTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestSandbox> m_sandbox;
    using Told = QList<QPair<QString, Storage::Unusable>>;
    // The run's own values hold for the run, and the start-up emptying leaves them.
    static void keepsTheRunInMemory()
    {
        QVERIFY(SimpleStorage::instance()->setValue("fontSize", 3));
        QCOMPARE(SimpleStorage::instance()->value("fontSize"), QVariant(3));
        QVERIFY(TextTransStorage::insert("1", "text", "result", "en", "zh", ""));
        QCOMPARE(TextTransStorage::query("1").size(), 1);
        TextTransStorage::clearInBackground();
        TextTransStorage::waitForClear();
    }
    // What the database told in this test, the file or folder and why.
    Told m_told;
    // Undoes what impose() did, the last first.
    QList<std::function<void()>> m_lifts;

    // Puts an obstacle in the database's way, until liftAll(); false when it cannot be
    // put here.
    bool impose(const QString& obstacle)
    {
        const QString folder = appDataFolder();
        const QString parent = QFileInfo(folder).absolutePath();
        const QString path = folder + "/Glossamer.db";
        if (obstacle == "read-only parent") {
            m_lifts << [parent] { TestSandbox::setWritable(parent, true); };
            return QDir().mkpath(parent) && TestSandbox::setWritable(parent, false);
        }
        if (obstacle == "file in the folder's place") {
            m_lifts << [folder] { QFile::remove(folder); };
            QFile blocker(folder);
            return QDir().mkpath(parent) && blocker.open(QIODevice::WriteOnly);
        }
        if (obstacle == "read-only folder" || obstacle == "read-only file") {
            const QString target = obstacle == "read-only folder" ? folder : path;
            m_lifts << [target] { TestSandbox::setWritable(target, true); };
            return QDir().mkpath(folder) && TestSandbox::setWritable(target, false);
        }
        if (obstacle == "closed folder" || obstacle == "closed file") {
            const QString target = obstacle == "closed folder" ? folder : path;
            m_lifts << [target] { TestSandbox::setAccessible(target, true); };
            return TestSandbox::setAccessible(target, false);
        }
        if (obstacle == "locked file") {
            auto lock = std::make_shared<DatabaseLock>(path, DatabaseLock::Kind::Exclusive);
            m_lifts << [lock] { lock->release(); };
            return lock->isHeld();
        }
        if (obstacle == "folder in the file's place") {
            m_lifts << [path] { QDir().rmdir(path); };
            return QDir().mkpath(path);
        }
        if (obstacle == "pipe in the file's place") {
            m_lifts << [path] { QFile::remove(path); };
            return QDir().mkpath(folder) && ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        }
        if (obstacle == "link to a device in the file's place") {
            m_lifts << [path] { QFile::remove(path); };
            return QDir().mkpath(folder) && QFile::link("/dev/null", path);
        }
        // As a file kept on a disk that is not mounted now leaves it.
        if (obstacle == "link to nowhere") {
            m_lifts << [path] { QFile::remove(path); };
            return QDir().mkpath(folder) && QFile::link("/a/disk/not/mounted/Glossamer.db", path);
        }
        if (obstacle == "link loop") {
            const QString other = folder + "/loop";
            m_lifts << [path, other] {
                QFile::remove(path);
                QFile::remove(other);
            };
            return QDir().mkpath(folder) && QFile::link(other, path) && QFile::link(path, other);
        }
        qFatal("unknown obstacle %s", qPrintable(obstacle));
    }
    // A full disk in the data folder's place until liftAll(); none where nothing can be
    // mounted here.
    std::shared_ptr<FullDisk> fullDisk()
    {
        auto disk = std::make_shared<FullDisk>(appDataFolder());
        if (!disk->isMounted())
            return nullptr;
        m_lifts << [disk]() mutable { disk.reset(); };
        return disk;
    }
    void liftAll()
    {
        while (!m_lifts.isEmpty())
            m_lifts.takeLast()();
    }
    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QString appDataFolder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }

    // The bytes of a SQLite file made by these statements.
    static QByteArray databaseFile(const QStringList& statements)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("made.db");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "made");
            db.setDatabaseName(path);
            if (!db.open())
                return QByteArray("cannot make");
            QSqlQuery q(db);
            for (const QString& statement : statements) {
                if (!q.exec(statement))
                    qFatal("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("made");
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QList<QStringList> fileRows(const QString& statement)
    {
        return DatabaseFile::rows(appDataFolder() + "/Glossamer.db", statement);
    }

private slots:
    void init()
    {
        m_sandbox = std::make_unique<TestSandbox>();
        QVERIFY(m_sandbox->isValid());
        Platform::install(new FakePlatform());
        m_told.clear();
        Storage::onUnusableFile([this](const QString& path, Storage::Unusable why) { m_told.append({path, why}); });
    }
    void cleanup()
    {
        Storage::onUnusableFile(nullptr);
        Storage::resetInstance();
        liftAll();
        Platform::install(nullptr);
        m_sandbox.reset();
    }

    void fileInApplicationDataFolder()
    {
        QVERIFY(!QFileInfo::exists(appDataFolder()));
        Storage* storage = Storage::instance();
        QVERIFY(storage->isOpen());
        const QString expected = appDataFolder() + "/Glossamer.db";
        QCOMPARE(storage->databasePath(), expected);
        QVERIFY(expected.startsWith(m_sandbox->path()));
        QVERIFY(QFileInfo(expected).isFile());
        QVERIFY(!QFileInfo::exists(QDir::current().filePath("Glossamer.db")));
    }

    void tablesKeepTheirLayout()
    {
        Storage::instance();
        Storage::resetInstance();
        QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "raw");
        raw.setDatabaseName(appDataFolder() + "/Glossamer.db");
        QVERIFY(raw.open());
        {
            QSqlQuery q(raw);
            QVERIFY(q.exec("SELECT name, sql FROM sqlite_master WHERE type='table' ORDER BY name"));
            QStringList tables;
            while (q.next()) {
                tables << q.value(0).toString();
                const QString sql = q.value(1).toString();
                if (q.value(0) == "defaultkv")
                    QCOMPARE(sql, QStringLiteral("CREATE TABLE defaultkv (key VARCHAR(40) PRIMARY KEY, value VARCHAR(1000) NOT NULL, type VARCHAR(5) NOT NULL)"));
                else
                    QCOMPARE(sql, QStringLiteral("CREATE TABLE text_trans_history2 (id VARCHAR(100) PRIMARY KEY, text VARCHAR(6000) NOT NULL, result VARCHAR(6000) NOT NULL, source VARCHAR(20) NOT NULL, target VARCHAR(20) NOT NULL, time VARCHAR(15) NOT NULL, type VARCHAR(5) NOT NULL)"));
            }
            QCOMPARE(tables, (QStringList { "defaultkv", "text_trans_history2" }));
        }
        raw.close();
        raw = QSqlDatabase();
        QSqlDatabase::removeDatabase("raw");
    }

    void failedStatementReportsFailure_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariantList>("values");
        QTest::newRow("constraint") << "INSERT INTO defaultkv (key, value, type) VALUES (?, ?, ?)"
                                    << QVariantList { "k", QVariant(), "string" };
        QTest::newRow("syntax") << "INSERT INTO defaultkv VALUES (" << QVariantList();
        QTest::newRow("unknown table") << "DELETE FROM nowhere WHERE key=?" << QVariantList { "k" };
        QTest::newRow("too few values") << "INSERT INTO defaultkv (key, value, type) VALUES (?, ?, ?)"
                                        << QVariantList { "k" };
    }
    void failedStatementReportsFailure()
    {
        QFETCH(QString, statement);
        QFETCH(QVariantList, values);
        Storage* storage = Storage::instance();
        QVERIFY(storage->execQuery("INSERT INTO defaultkv (key, value, type) VALUES (?, ?, ?)", { "before", "1", "int" }));
        QVERIFY(!storage->execQuery(statement, values));
        QVERIFY(!storage->execQueryForRows(statement, values)->isActive());
        // The failure leaves no transaction behind: the next statement commits.
        QVERIFY(storage->execQuery("INSERT INTO defaultkv (key, value, type) VALUES (?, ?, ?)", { "after", "2", "int" }));
        Storage::resetInstance();
        QCOMPARE(SimpleStorage::instance()->value("before"), QVariant(1));
        QCOMPARE(SimpleStorage::instance()->value("after"), QVariant(2));
        QVERIFY(!SimpleStorage::instance()->value("k").isValid());
    }

    void rowsReadableAfterCommit()
    {
        Storage* storage = Storage::instance();
        for (int i = 0; i < 300; ++i)
            QVERIFY(storage->execQuery("INSERT INTO defaultkv (key, value, type) VALUES (?, ?, 'int')",
                                       { QString("k%1").arg(i, 3, 10, QChar('0')), QString::number(i) }));
        const QSharedPointer<QSqlQuery> query = storage->execQueryForRows(
            "SELECT key, value FROM defaultkv WHERE value >= ? ORDER BY key", { 0 });
        int rows = 0;
        while (query->next()) {
            QCOMPARE(query->value(1).toInt(), rows);
            ++rows;
        }
        QCOMPARE(rows, 300);
    }

    void valuesAreNeverStatementText()
    {
        Storage* storage = Storage::instance();
        const QString hostile = "x'); DROP TABLE defaultkv; --";
        QVERIFY(storage->execQuery("INSERT INTO defaultkv (key, value, type) VALUES (?, ?, ?)", { hostile, hostile, "string" }));
        const QSharedPointer<QSqlQuery> query = storage->execQueryForRows("SELECT value FROM defaultkv WHERE key=?", { hostile });
        QVERIFY(query->next());
        QCOMPARE(query->value(0).toString(), hostile);
        QVERIFY(storage->execQuery("DELETE FROM defaultkv WHERE key=?", { "' OR '1'='1" }));
        const QSharedPointer<QSqlQuery> count = storage->execQueryForRows("SELECT count(*) FROM defaultkv");
        QVERIFY(count->next());
        QCOMPARE(count->value(0).toInt(), 1);
    }

    void unreadableFileIsKeptAsideAndReplaced_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("logged");
        QTest::newRow("not a database") << QByteArray(8192, 'x') << "not a database";
        // A real database whose schema page was overwritten.
        QTest::newRow("damaged schema") << QByteArray() << "malformed";
        // Sound files whose tables carry our names but other columns: every write to them
        // would fail.
        QTest::newRow("settings table of other columns")
            << databaseFile({"create table defaultkv (name TEXT PRIMARY KEY, data BLOB)",
                             "insert into defaultkv values ('theirs', x'00ff')"})
            << "defaultkv has the columns name,data";
        QTest::newRow("history table of other columns")
            << databaseFile({"create table text_trans_history2 (id INTEGER PRIMARY KEY, body TEXT NOT NULL)",
                             "insert into text_trans_history2 (body) values ('theirs')"})
            << "text_trans_history2 has the columns id,body";
        QTest::newRow("settings table without one of our columns")
            << databaseFile({"create table defaultkv (key VARCHAR(40) PRIMARY KEY, value VARCHAR(1000) NOT NULL)",
                             "insert into defaultkv values ('language', 'en')"})
            << "defaultkv has the columns key,value,";
        // Every insert of ours would leave it empty and fail.
        QTest::newRow("extra column that must be filled")
            << databaseFile({"create table defaultkv (key VARCHAR(40) PRIMARY KEY, value VARCHAR(1000) NOT NULL, "
                             "type VARCHAR(5) NOT NULL, owner TEXT NOT NULL)",
                             "insert into defaultkv values ('language', 'en', 'string', 'them')"})
            << "defaultkv has the columns key,value,type,owner";
    }

    void unreadableFileIsKeptAsideAndReplaced()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, logged);
        const QString path = appDataFolder() + "/Glossamer.db";
        QVERIFY(QDir().mkpath(appDataFolder()));
        if (content.isEmpty()) {
            QVERIFY(SimpleStorage::instance()->setValue("language", "en"));
            Storage::resetInstance();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            content = file.readAll();
            QVERIFY(content.size() >= 8192);
            // Keep the 100-byte header, scramble the rest of the first pages.
            for (int i = 100; i < 8192; ++i)
                content[i] = char(0xa5 ^ i);
            QVERIFY(file.seek(0));
            QCOMPARE(file.write(content), qint64(content.size()));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), qint64(content.size()));
        }

        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Database .*Glossamer.db is unreadable \\(.*" + QRegularExpression::escape(logged)
                                                + ".*\\); kept as .*Glossamer.db.unreadable-"));
        for (int start = 0; start < 2; ++start) {
            Storage* storage = Storage::instance();
            QVERIFY(storage->isOpen());
            QVERIFY(SimpleStorage::instance()->setValue("fontSize", start));
            QCOMPARE(SimpleStorage::instance()->value("fontSize"), QVariant(start));
            const QString id = QString::number(start);
            QVERIFY(TextTransStorage::insert(id, "text", "result", "en", "zh", ""));
            QCOMPARE(TextTransStorage::query(id).value(0).value("result").toString(), QStringLiteral("result"));
            Storage::resetInstance();
        }
        // Moved aside once, on the first start, byte for byte; the second start found
        // the new file sound.
        const QStringList kept = QDir(appDataFolder()).entryList({"Glossamer.db.unreadable-*"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QFile old(QDir(appDataFolder()).filePath(kept.first()));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), content);
    }

    // Every way the database can be of no use for a whole run. The run keeps its settings
    // and history in memory (with the settings the file holds, where it can read them),
    // leaves the file as it was, says once what stands in the way, and the next start,
    // with the obstacle gone, uses the file: its settings kept, the last run's history
    // emptied (or, unreadable, moved aside for a new one).
    void unusableStorage_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("obstacles");
        QTest::addColumn<int>("why");
        QTest::addColumn<bool>("namesFolder");
        QTest::addColumn<bool>("keepsStoredSettings");
        QTest::addColumn<QString>("logged");
        using U = Storage::Unusable;
        QTest::newRow("folder cannot be made: read-only parent")
            << "none" << QStringList{"read-only parent"} << int(U::NoFolder) << true << false
            << "^Data folder .* cannot be created";
        QTest::newRow("folder cannot be made: a file in its place")
            << "none" << QStringList{"file in the folder's place"} << int(U::NoFolder) << true << false
            << "^Data folder .* cannot be created";
        QTest::newRow("unreadable file that cannot be moved aside")
            << "garbage" << QStringList{"read-only folder"} << int(U::Unreadable) << false << false
            << "^Database .*Glossamer.db is unreadable \\(.*not a database.*\\) and cannot be moved aside \\(.+\\)";
        QTest::newRow("read-only file")
            << "database" << QStringList{"read-only file"} << int(U::ReadOnly) << false << true
            << "^Database .*Glossamer.db is read-only; .*, and the last run's history stays in it$";
        QTest::newRow("read-only file in a read-only folder")
            << "database" << QStringList{"read-only file", "read-only folder"} << int(U::ReadOnly) << false << true
            << "^Database .*Glossamer.db is read-only; .*, and the last run's history stays in it$";
        // No journal can be made beside it, so no write of the file can succeed.
        QTest::newRow("writable file in a read-only folder")
            << "database" << QStringList{"read-only folder"} << int(U::ReadOnlyFolder) << true << true
            << "^Data folder .* is read-only; .*, and the last run's history stays in it$";
        QTest::newRow("read-only folder without a file")
            << "none" << QStringList{"read-only folder"} << int(U::ReadOnlyFolderNoFile) << true << false
            << "^Data folder .* is read-only and holds no database;";
        QTest::newRow("folder that cannot be opened")
            << "database" << QStringList{"closed folder"} << int(U::FolderDenied) << true << false
            << "^Data folder .* may not be opened;";
        QTest::newRow("file that cannot be opened")
            << "database" << QStringList{"closed file"} << int(U::FileDenied) << false << false
            << "^Database .*Glossamer.db may not be read;";
        QTest::newRow("file locked by another program")
            << "database" << QStringList{"locked file"} << int(U::Locked) << false << false
            << "^Database .*Glossamer.db is held by another program;";
        // Opening a pipe would wait for a writer for good; a folder or a device keeps nothing.
        for (const char* obstacle :
             {"folder in the file's place", "pipe in the file's place", "link to a device in the file's place"})
            QTest::newRow(obstacle) << "none" << QStringList{obstacle} << int(U::NotAFile) << false << false
                                    << "^Database .*Glossamer.db is not a regular file;";
        // The system itself refuses to open or make the file.
        for (const char* obstacle : {"link to nowhere", "link loop"})
            QTest::newRow(obstacle) << "none" << QStringList{obstacle} << int(U::CannotOpen) << false << false
                                    << "^Database .*Glossamer.db cannot be opened \\(";
    }
    void unusableStorage()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, obstacles);
        QFETCH(int, why);
        QFETCH(bool, namesFolder);
        QFETCH(bool, keepsStoredSettings);
        QFETCH(QString, logged);
        const QString folder = appDataFolder();
        const QString path = folder + "/Glossamer.db";
        QByteArray bytes;
        if (content == "database") {
            QVERIFY(SimpleStorage::instance()->setValue("language", "en"));
            QVERIFY(SimpleStorage::instance()->setValue("hotkeyBlockTime", QVariant(1700000000u)));
            QVERIFY(TextTransStorage::insert("last-run", "text", "result", "en", "zh", ""));
            Storage::resetInstance();
            bytes = fileBytes(path);
        } else if (content == "garbage") {
            QVERIFY(QDir().mkpath(folder));
            bytes = QByteArray(8192, 'x');
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), qint64(bytes.size()));
        }
        for (const QString& obstacle : obstacles) {
            if (!impose(obstacle))
                QSKIP(qPrintable("cannot be made here: " + obstacle));
        }

        // As start-up does: the language lists read, then the history emptied.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("(?=.*settings and history are kept for this run only)" + logged));
        QVERIFY(Storage::instance()->isInMemory());
        TextTransStorage::clearInBackground();
        TextTransStorage::waitForClear();
        QCOMPARE(m_told, (Told{{namesFolder ? folder : path, Storage::Unusable(why)}}));
        if (keepsStoredSettings) {
            QCOMPARE(SimpleStorage::instance()->value("language"), QVariant("en"));
            QCOMPARE(SimpleStorage::instance()->value("hotkeyBlockTime"), QVariant("1700000000"));
        } else {
            QVERIFY(!SimpleStorage::instance()->value("language").isValid());
        }
        QVERIFY(SimpleStorage::instance()->setValue("language", "zh"));
        QCOMPARE(SimpleStorage::instance()->value("language"), QVariant("zh"));
        QVERIFY(TextTransStorage::query("last-run").isEmpty());
        keepsTheRunInMemory();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_told.size(), 1);

        // The file as it was, with nothing beside it.
        Storage::resetInstance();
        liftAll();
        if (bytes.isEmpty()) {
            QVERIFY(!QFileInfo::exists(path));
        } else {
            QCOMPARE(fileBytes(path), bytes);
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Glossamer.db"});
        }

        // The next start, as the file then holds it: the settings it had, not the failed
        // run's; the last run's history emptied; the new start's own change.
        if (content == "garbage")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("; kept as .*Glossamer.db.unreadable-.*, starting a new one$"));
        QVERIFY(!Storage::instance()->isInMemory());
        TextTransStorage::clearInBackground();
        TextTransStorage::waitForClear();
        QVERIFY(SimpleStorage::instance()->setValue("fontSize", 4));
        Storage::resetInstance();
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(fileRows("SELECT value FROM defaultkv WHERE key = 'fontSize'"), (QList<QStringList>{{"4"}}));
        QCOMPARE(fileRows("SELECT count(*) FROM text_trans_history2"), (QList<QStringList>{{"0"}}));
        QCOMPARE(fileRows("SELECT count(*) FROM sqlite_master WHERE name LIKE 'text_trans_history2_%'"),
                 (QList<QStringList>{{"0"}}));
        if (content == "database") {
            QCOMPARE(fileRows("SELECT value FROM defaultkv WHERE key = 'language'"), (QList<QStringList>{{"en"}}));
        } else {
            QCOMPARE(fileRows("SELECT count(*) FROM defaultkv WHERE key = 'language'"), (QList<QStringList>{{"0"}}));
        }
        if (content == "garbage") {
            const QStringList kept = QDir(folder).entryList({"Glossamer.db.unreadable-*"}, QDir::Files);
            QCOMPARE(kept.size(), 1);
            QCOMPARE(fileBytes(QDir(folder).filePath(kept.first())), bytes);
        }
        QCOMPARE(m_told.size(), 1);
    }

    // What comes in the way of the file while the run goes on. Every change is taken at
    // once and read back at once; the user is told once (not a log line per change), in the
    // row's words; where the file can take the changes again, all of them reach it and it
    // is left free for others; where another program moved or changed it, the run keeps its
    // data to its end and leaves the file as that program made it.
    void changesDuringTheRun_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<int>("told");
        QTest::addColumn<QString>("logged");
        using U = Storage::Unusable;
        const QString held = "is held by another program; the changes of this run are written once it lets go";
        QTest::newRow("reader across the writes") << "reader" << int(U::HeldDuringRun) << held;
        QTest::newRow("reader from before the start") << "reader at the start" << int(U::HeldDuringRun) << held;
        QTest::newRow("writer's lock across the writes") << "writer" << int(U::HeldDuringRun) << held;
        QTest::newRow("full disk") << "full disk" << int(U::WriteFailing) << "cannot be written .*written once it can be";
        QTest::newRow("history row of the last run in the way")
            << "last run's row" << int(U::ChangeRefused) << "refused by database .* kept for the run only";
        QTest::newRow("file swapped for a pipe")
            << "pipe" << int(U::LostDuringRun) << "can no longer be written .*kept for this run only";
        QTest::newRow("table dropped by another program")
            << "dropped table" << int(U::ChangedDuringRun) << "was changed by another program .*no such table";
        QTest::newRow("another database written over the file")
            << "foreign database" << int(U::ChangedDuringRun) << "was changed by another program .*kept for this run only";
    }
    void changesDuringTheRun()
    {
        QFETCH(QString, obstacle);
        QFETCH(int, told);
        QFETCH(QString, logged);
        const QString folder = appDataFolder();
        const QString path = folder + "/Glossamer.db";
        QVERIFY(QDir().mkpath(folder));
        const std::shared_ptr<FullDisk> disk = obstacle == "full disk" ? fullDisk() : nullptr;
        if (obstacle == "full disk" && !disk)
            QSKIP("no file system of our own can be mounted here");
        // The last run's settings, among them the skipped version; and a history row of it
        // that the emptying at start did not remove.
        QVERIFY(SimpleStorage::instance()->setValue("versionBlock", "2.0"));
        if (obstacle == "last run's row")
            QVERIFY(TextTransStorage::insert("row3", "last", "run", "en", "zh", ""));
        Storage::resetInstance();

        std::unique_ptr<DatabaseLock> lock;
        const auto takeLock = [&](DatabaseLock::Kind kind) {
            lock = std::make_unique<DatabaseLock>(path, kind);
            return lock->isHeld();
        };
        if (obstacle == "reader at the start")
            QVERIFY(takeLock(DatabaseLock::Kind::Read));
        Storage* storage = Storage::instance();
        QVERIFY(!storage->isInMemory());
        QCOMPARE(SimpleStorage::instance()->value("versionBlock"), QVariant("2.0"));
        QVERIFY(TextTransStorage::insert("before", "t", "r", "en", "zh", ""));
        if (obstacle != "reader at the start")
            QTRY_COMPARE_WITH_TIMEOUT(storage->pendingWrites(), 0, 60000);
        QByteArray theirs;
        if (obstacle == "reader")
            QVERIFY(takeLock(DatabaseLock::Kind::Read));
        if (obstacle == "writer")
            QVERIFY(takeLock(DatabaseLock::Kind::Exclusive));
        if (obstacle == "pipe") {
            QVERIFY(QFile::rename(path, path + ".moved"));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        if (disk)
            QVERIFY(disk->fill());
        if (obstacle == "dropped table")
            QVERIFY(DatabaseFile::run(path, "DROP TABLE defaultkv"));
        if (obstacle == "foreign database") {
            theirs = databaseFile({"create table notes (a, b)", "insert into notes values (1, 2)",
                                   "insert into notes values (3, 4)", "create table tags (t)",
                                   "insert into tags values ('x')", "insert into tags values ('y')"});
            // Written in place, as a copy over it does: the same file, another content.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.read(40).mid(24) != theirs.mid(24, 16));
            QVERIFY(file.resize(0) && file.seek(0));
            QCOMPARE(file.write(theirs), qint64(theirs.size()));
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logged));
        WarningsOnDatabase warnings(path);

        // The burst of a sign-in: language lists, settings, history.
        const int writes = 20;
        double longestMs = 0;
        QElapsedTimer call;
        const auto timed = [&](const std::function<bool()>& store) {
            call.start();
            const bool ok = store();
            longestMs = std::max(longestMs, call.nsecsElapsed() / 1e6);
            return ok;
        };
        for (int i = 0; i < writes; ++i) {
            QVERIFY(timed([i] { return SimpleStorage::instance()->setValue("language", QString("v%1").arg(i)); }));
            QVERIFY(timed([i] { return SimpleStorage::instance()->setValue(QString("key%1").arg(i), i); }));
            QVERIFY(timed([i] { return TextTransStorage::insert(QString("row%1").arg(i), "t", "r", "en", "zh", ""); }));
            QCOMPARE(SimpleStorage::instance()->value("language"), QVariant(QString("v%1").arg(i)));
        }
        QVERIFY(timed([] { return SimpleStorage::instance()->remove("key0"); }));
        QCOMPARE(TextTransStorage::query("row7").size(), 1);
        QVERIFY(!SimpleStorage::instance()->value("key0").isValid());

        QTRY_COMPARE_WITH_TIMEOUT(m_told, (Told{{path, Storage::Unusable(told)}}), 60000);
        qInfo("%s: the longest store call took %.1f ms; %d changes waited for the file", qPrintable(obstacle),
              longestMs, storage->pendingWrites());
        lock.reset();
        if (disk)
            disk->empty();
        QTRY_COMPARE_WITH_TIMEOUT(storage->pendingWrites(), 0, 60000);
        QCOMPARE(SimpleStorage::instance()->value("language"), QVariant(QString("v%1").arg(writes - 1)));
        QCOMPARE(TextTransStorage::query("row3").value(0).value("text").toString(), QStringLiteral("t"));
        Storage::resetInstance();
        QCOMPARE(m_told.size(), 1);
        QCOMPARE(warnings.count(), 1);

        // Nothing of the run reached a file after another program moved or changed it.
        if (obstacle == "pipe") {
            QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
            QFile::remove(path);
            QVERIFY(QFile::rename(path + ".moved", path));
            QCOMPARE(fileRows("SELECT id FROM text_trans_history2"), (QList<QStringList>{{"before"}}));
            QCOMPARE(fileRows("SELECT count(*) FROM defaultkv WHERE key = 'language'"), (QList<QStringList>{{"0"}}));
            return;
        }
        if (obstacle == "dropped table") {
            QCOMPARE(fileRows("SELECT name FROM sqlite_master WHERE type = 'table'"),
                     (QList<QStringList>{{"text_trans_history2"}}));
            QCOMPARE(fileRows("SELECT id FROM text_trans_history2"), (QList<QStringList>{{"before"}}));
            return;
        }
        if (obstacle == "foreign database") {
            QCOMPARE(fileBytes(path), theirs);
            return;
        }
        QVERIFY(DatabaseFile::isFree(path));
        QCOMPARE(fileRows("SELECT value FROM defaultkv WHERE key = 'language'"),
                 (QList<QStringList>{{QString("v%1").arg(writes - 1)}}));
        QCOMPARE(fileRows("SELECT count(*) FROM defaultkv WHERE key LIKE 'key%'"),
                 (QList<QStringList>{{QString::number(writes - 1)}}));
        // The last run's row stays as it was where it stood in the way of this run's.
        QCOMPARE(fileRows("SELECT count(*) FROM text_trans_history2"), (QList<QStringList>{{QString::number(writes + 1)}}));
        QCOMPARE(fileRows("SELECT text FROM text_trans_history2 WHERE id = 'row3'"),
                 (QList<QStringList>{{obstacle == "last run's row" ? "last" : "t"}}));
    }

    // A setting the user keeps changing while the file is held: each value replaces the
    // last one waiting, the user is told all the same once the changes have waited a
    // while, and the file gets the latest value once free.
    void heldToldWhileASettingKeepsChanging()
    {
        QVERIFY(SimpleStorage::instance()->setValue("language", "en"));
        QTRY_COMPARE_WITH_TIMEOUT(Storage::instance()->pendingWrites(), 0, 60000);
        const QString path = Storage::databasePath();
        auto lock = std::make_unique<DatabaseLock>(path, DatabaseLock::Kind::Read);
        QVERIFY(lock->isHeld());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is held by another program"));
        int changes = 0;
        QTimer user;
        connect(&user, &QTimer::timeout, [&] {
            QVERIFY(SimpleStorage::instance()->setValue("language", QString("v%1").arg(++changes)));
            // The latest, and at most the one a try of the writer has in hand.
            QVERIFY(Storage::instance()->pendingWrites() <= 2);
        });
        user.start(50);
        QTRY_COMPARE_WITH_TIMEOUT(m_told, (Told{{path, Storage::Unusable::HeldDuringRun}}), 60000);
        user.stop();
        lock.reset();
        QTRY_COMPARE_WITH_TIMEOUT(Storage::instance()->pendingWrites(), 0, 60000);
        Storage::resetInstance();
        QCOMPARE(fileRows("SELECT value FROM defaultkv WHERE key = 'language'"),
                 (QList<QStringList>{{QString("v%1").arg(changes)}}));
    }

    // What still waits for the file when the run ends. The settings among it reach the file
    // at the next start, before anything of that run, where another program holds the file
    // past the exit; where nothing can be kept (a full disk), the exit says how many changes
    // are lost; where the file is free again within the exit's wait, all is written then.
    void changesAtTheExit_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("lost");
        // language (changed 20 times), key0 (removed), key1..key4.
        const int settings = 6;
        QTest::newRow("lock held past the exit") << "writer" << settings << 0;
        QTest::newRow("reader held past the exit") << "reader" << settings << 0;
        QTest::newRow("full disk past the exit") << "full disk" << 0 << settings;
        QTest::newRow("lock let go during the exit") << "short lock" << 0 << 0;
    }
    void changesAtTheExit()
    {
        QFETCH(QString, obstacle);
        QFETCH(int, kept);
        QFETCH(int, lost);
        const QString folder = appDataFolder();
        const QString path = folder + "/Glossamer.db";
        const QString waitingFile = path + "-waiting";
        QVERIFY(QDir().mkpath(folder));
        const std::shared_ptr<FullDisk> disk = obstacle == "full disk" ? fullDisk() : nullptr;
        if (obstacle == "full disk" && !disk)
            QSKIP("no file system of our own can be mounted here");
        QVERIFY(SimpleStorage::instance()->setValue("language", "en"));
        QVERIFY(SimpleStorage::instance()->setValue("key0", 100));
        QVERIFY(SimpleStorage::instance()->setValue("versionBlock", "2.0"));
        Storage::resetInstance();
        QVERIFY(!Storage::instance()->isInMemory());

        std::unique_ptr<DatabaseLock> lock;
        if (obstacle == "writer" || obstacle == "reader") {
            lock = std::make_unique<DatabaseLock>(
                path, obstacle == "writer" ? DatabaseLock::Kind::Exclusive : DatabaseLock::Kind::Read);
            QVERIFY(lock->isHeld());
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is held by another program"));
        }
        if (disk) {
            QVERIFY(disk->fill());
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be written"));
        }
        QProcess shortLock;
        if (obstacle == "short lock") {
            // Taken now, let go by itself during the exit's wait.
            shortLock.start(QStringLiteral(GLOSSAMER_DB_LOCK_HOLDER_PATH), {path, "exclusive", "0.5"});
            QVERIFY(shortLock.waitForReadyRead(30000));
        }
        for (int i = 0; i < 20; ++i)
            QVERIFY(SimpleStorage::instance()->setValue("language", QString("v%1").arg(i)));
        for (int i = 1; i < 5; ++i)
            QVERIFY(SimpleStorage::instance()->setValue(QString("key%1").arg(i), i));
        QVERIFY(SimpleStorage::instance()->remove("key0"));
        QVERIFY(TextTransStorage::insert("row", "t", "r", "en", "zh", ""));
        QVERIFY(TextTransStorage::clear());
        if (obstacle != "short lock")
            QTRY_COMPARE_WITH_TIMEOUT(m_told.size(), 1, 60000);

        // The short lock goes during the exit's wait however busy the machine: that wait is
        // as long as it takes.
        const Storage::ExitOutcome outcome =
            Storage::endRun(obstacle == "short lock" ? std::chrono::milliseconds(60000) : Storage::ExitWait);
        QCOMPARE(outcome.keptForNextStart, kept);
        QCOMPARE(outcome.notKept, lost);
        QCOMPARE(QFileInfo::exists(waitingFile), kept > 0);
        // Nothing goes to the file after the end.
        QVERIFY(SimpleStorage::instance()->setValue("afterTheEnd", 1));
        Storage::resetInstance();
        QVERIFY(shortLock.state() == QProcess::NotRunning || shortLock.waitForFinished(30000));
        lock.reset();
        if (disk)
            disk->empty();
        if (obstacle != "short lock")
            QCOMPARE(fileRows("SELECT value FROM defaultkv WHERE key = 'language'"), (QList<QStringList>{{"en"}}));

        // The next start: the settings as the run left them, at once and in the file; the
        // history emptied as at every start.
        const bool reached = lost == 0;
        QCOMPARE(SimpleStorage::instance()->value("language"), reached ? QVariant("v19") : QVariant("en"));
        QCOMPARE(SimpleStorage::instance()->value("key0"), reached ? QVariant() : QVariant(100));
        QTRY_COMPARE_WITH_TIMEOUT(Storage::instance()->pendingWrites(), 0, 60000);
        TextTransStorage::clearInBackground();
        TextTransStorage::waitForClear();
        Storage::resetInstance();
        QVERIFY(!QFileInfo::exists(waitingFile));
        const QList<QStringList> settings =
            fileRows("SELECT key, value FROM defaultkv WHERE key <> 'versionBlock' ORDER BY key");
        if (reached)
            QCOMPARE(settings, (QList<QStringList>{{"key1", "1"}, {"key2", "2"}, {"key3", "3"}, {"key4", "4"}, {"language", "v19"}}));
        else
            QCOMPARE(settings, (QList<QStringList>{{"key0", "100"}, {"language", "en"}}));
        QCOMPARE(fileRows("SELECT value FROM defaultkv WHERE key = 'versionBlock'"), (QList<QStringList>{{"2.0"}}));
        QCOMPARE(fileRows("SELECT count(*) FROM text_trans_history2"), (QList<QStringList>{{"0"}}));
        if (obstacle != "short lock")
            QCOMPARE(m_told.size(), 1);
    }

    // A file stays unless a statement of ours would fail on it: one more table, our
    // columns declared another way, or a later version's extra columns that may be left
    // empty keep the file and the values in it.
    void soundFileOfAnotherMakeIsKept_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("one more table, other column types")
            << QStringList{"create table defaultkv (key TEXT PRIMARY KEY, value TEXT NOT NULL, type TEXT NOT NULL)",
                           "insert into defaultkv values ('language', 'en', 'string')", "create table notes (a, b)"};
        QTest::newRow("later version's columns")
            << QStringList{"create table defaultkv (key VARCHAR(40) PRIMARY KEY, value VARCHAR(1000) NOT NULL, "
                           "type VARCHAR(5) NOT NULL, scope TEXT, changed INTEGER NOT NULL DEFAULT 0)",
                           "insert into defaultkv (key, value, type, scope) values ('language', 'en', 'string', 'all')",
                           "create table text_trans_history2 (id VARCHAR(100) PRIMARY KEY, text VARCHAR(6000) NOT NULL, "
                           "result VARCHAR(6000) NOT NULL, source VARCHAR(20) NOT NULL, target VARCHAR(20) NOT NULL, "
                           "time VARCHAR(15) NOT NULL, type VARCHAR(5) NOT NULL, glossary TEXT DEFAULT '')"};
        QTest::newRow("columns in another order")
            << QStringList{"create table defaultkv (type VARCHAR(5) NOT NULL, value VARCHAR(1000) NOT NULL, "
                           "key VARCHAR(40) PRIMARY KEY)",
                           "insert into defaultkv (key, value, type) values ('language', 'en', 'string')"};
    }
    void soundFileOfAnotherMakeIsKept()
    {
        QFETCH(QStringList, statements);
        const QByteArray content = databaseFile(statements);
        QVERIFY(QDir().mkpath(appDataFolder()));
        QFile file(appDataFolder() + "/Glossamer.db");
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
        file.close();

        QCOMPARE(SimpleStorage::instance()->value("language"), QVariant("en"));
        QVERIFY(SimpleStorage::instance()->setValue("fontSize", 2));
        QVERIFY(TextTransStorage::insert("1", "a", "b", "en", "zh", ""));
        QCOMPARE(TextTransStorage::query("1").size(), 1);
        Storage::resetInstance();
        QCOMPARE(SimpleStorage::instance()->value("language"), QVariant("en"));
        QCOMPARE(SimpleStorage::instance()->value("fontSize"), QVariant(2));
        QVERIFY(QDir(appDataFolder()).entryList({"Glossamer.db.unreadable-*"}, QDir::Files).isEmpty());
    }
};

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    StorageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_storage.moc"
