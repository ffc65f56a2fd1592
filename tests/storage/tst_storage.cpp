#include "platform/fake/FakePlatform.h"
#include "storage/SimpleStorage.h"
#include "storage/Storage.h"
#include "storage/TextTransStorage.h"

#include "DatabaseFile.h"
#include "DatabaseLock.h"
#include "TestSandbox.h"

#include <QtTest>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>
#include <QSqlQuery>

#include <sys/mount.h>
#include <sys/stat.h>

#include <functional>
#include <memory>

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
        qFatal("unknown obstacle %s", qPrintable(obstacle));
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

        // The next start.
        if (content == "garbage")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("; kept as .*Glossamer.db.unreadable-.*, starting a new one$"));
        QVERIFY(!Storage::instance()->isInMemory());
        TextTransStorage::clearInBackground();
        TextTransStorage::waitForClear();
        QVERIFY(Storage::instance()->isOpen());
        if (content == "database") {
            QCOMPARE(SimpleStorage::instance()->value("language"), QVariant("en"));
            const QSharedPointer<QSqlQuery> tables = Storage::instance()->execQueryForRows(
                "SELECT count(*) FROM sqlite_master WHERE name LIKE 'text_trans_history2_%'");
            QVERIFY(tables->next());
            QCOMPARE(tables->value(0).toInt(), 0);
            QVERIFY(TextTransStorage::query("last-run").isEmpty());
        } else if (content == "garbage") {
            const QStringList kept = QDir(folder).entryList({"Glossamer.db.unreadable-*"}, QDir::Files);
            QCOMPARE(kept.size(), 1);
            QCOMPARE(fileBytes(QDir(folder).filePath(kept.first())), bytes);
        }
        QVERIFY(SimpleStorage::instance()->setValue("fontSize", 4));
        QCOMPARE(SimpleStorage::instance()->value("fontSize"), QVariant(4));
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(m_told.size(), 1);
    }

    // What comes in the way of the file while the run goes on. Every change is taken at
    // once, read back at once, and reaches the file once it is free again; the user is
    // told once when that waits long or cannot happen; the file is left free for others.
    void changesDuringTheRun_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<int>("told");
        using U = Storage::Unusable;
        QTest::newRow("reader across the writes") << "reader" << int(U::HeldDuringRun);
        QTest::newRow("reader from before the start") << "reader at the start" << int(U::HeldDuringRun);
        QTest::newRow("writer's lock across the writes") << "writer" << int(U::HeldDuringRun);
        QTest::newRow("full disk") << "full disk" << int(U::WriteFailing);
        QTest::newRow("file swapped for a pipe") << "pipe" << int(U::LostDuringRun);
    }
    void changesDuringTheRun()
    {
        QFETCH(QString, obstacle);
        QFETCH(int, told);
        const QString folder = appDataFolder();
        const QString path = folder + "/Glossamer.db";
        QVERIFY(QDir().mkpath(folder));
        const QString filler = folder + "/filler";
        if (obstacle == "full disk") {
            if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=256k") != 0)
                QSKIP("no file system of our own can be mounted here");
            m_lifts << [folder] { ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH); };
        }
        // The last run's settings, among them the skipped version.
        QVERIFY(SimpleStorage::instance()->setValue("versionBlock", "2.0"));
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
        if (obstacle == "reader")
            QVERIFY(takeLock(DatabaseLock::Kind::Read));
        if (obstacle == "writer")
            QVERIFY(takeLock(DatabaseLock::Kind::Exclusive));
        if (obstacle == "pipe") {
            QVERIFY(QFile::rename(path, path + ".moved"));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        if (obstacle == "full disk") {
            QFile fill(filler);
            QVERIFY(fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'f');
            while (fill.write(block) == block.size()) {
            }
        }
        if (obstacle == "pipe")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("can no longer be written .*kept for this run only"));
        else if (obstacle == "full disk")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be written .*written once it can be"));
        else
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is held by another program; the changes of this run are written once it lets go"));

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
        QFile::remove(filler);
        QTRY_COMPARE_WITH_TIMEOUT(storage->pendingWrites(), 0, 60000);
        QCOMPARE(SimpleStorage::instance()->value("language"), QVariant(QString("v%1").arg(writes - 1)));
        Storage::resetInstance();

        if (obstacle == "pipe") {
            // Nothing of the run reached a file, and the file that was moved away was not
            // touched after.
            QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
            QFile::remove(path);
            QVERIFY(QFile::rename(path + ".moved", path));
            QCOMPARE(fileRows("SELECT id FROM text_trans_history2"), (QList<QStringList>{{"before"}}));
            QCOMPARE(fileRows("SELECT count(*) FROM defaultkv WHERE key = 'language'"), (QList<QStringList>{{"0"}}));
            QCOMPARE(m_told.size(), 1);
            return;
        }
        QVERIFY(DatabaseFile::isFree(path));
        QCOMPARE(fileRows("SELECT value FROM defaultkv WHERE key = 'language'"),
                 (QList<QStringList>{{QString("v%1").arg(writes - 1)}}));
        QCOMPARE(fileRows("SELECT count(*) FROM defaultkv WHERE key LIKE 'key%'"),
                 (QList<QStringList>{{QString::number(writes - 1)}}));
        QCOMPARE(fileRows("SELECT count(*) FROM text_trans_history2"), (QList<QStringList>{{QString::number(writes + 1)}}));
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
