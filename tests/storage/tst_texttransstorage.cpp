#include "platform/fake/FakePlatform.h"
#include "storage/Storage.h"
#include "storage/TextTransStorage.h"

#include "DatabaseFile.h"
#include "TestSandbox.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtEndian>
#include <QtTest>

#include <memory>

// The local history table over a real SQLite file in a temporary home.
class TextTransStorageTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestSandbox> m_sandbox;

    // The file change counter in the database header: one more for every committed
    // write transaction (the file keeps a rollback journal).
    static quint32 changeCounter()
    {
        QFile db(Storage::databasePath());
        if (!db.open(QIODevice::ReadOnly) || !db.seek(24))
            return 0;
        const QByteArray bytes = db.read(4);
        return bytes.size() == 4 ? qFromBigEndian<quint32>(bytes.constData()) : 0;
    }

    // The first column of each row the statement gives in the database file, as another
    // program reading it would see it.
    static QStringList fileColumn(const QString& statement)
    {
        return DatabaseFile::column(Storage::databasePath(), statement);
    }
    static QStringList tableNames()
    {
        return fileColumn("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    }
    // The ids of the history rows in the file.
    static QStringList fileIds()
    {
        return fileColumn("SELECT id FROM text_trans_history2 ORDER BY id");
    }
    // Lets the run write what it kept for the file while the emptying moved rows.
    static bool written()
    {
        return QTest::qWaitFor([] { return Storage::instance()->pendingWrites() == 0; }, 60000);
    }

    // Rows "old0".. of a long history left by the last run, written straight to the file,
    // which is then closed as at the end of a run. Each text begins "left-<n>-", each
    // result "LEFT-<n>-". With a journal mode, the file is switched to it first.
    static void fillLeftovers(int rows, const QString& journalMode = QString())
    {
        Storage::instance();
        Storage::resetInstance();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fill");
            db.setDatabaseName(Storage::databasePath());
            QVERIFY(db.open());
            if (!journalMode.isEmpty())
                QVERIFY(QSqlQuery(db).exec("PRAGMA journal_mode = " + journalMode));
            QVERIFY(db.transaction());
            QSqlQuery insert(db);
            QVERIFY(insert.prepare("insert into text_trans_history2 (id, text, result, source, target, time, type) "
                                   "values(?, ?, ?, 'en', 'zh', '', 'text')"));
            const QString text = QString("t").repeated(2000);
            for (int i = 0; i < rows; ++i) {
                insert.bindValue(0, QString("old%1").arg(i));
                insert.bindValue(1, QString("left-%1-").arg(i) + text);
                insert.bindValue(2, QString("LEFT-%1-").arg(i) + text);
                QVERIFY(insert.exec());
            }
            QVERIFY(db.commit());
        }
        QSqlDatabase::removeDatabase("fill");
    }

    // How many of the texts "left-<n>-" and results "LEFT-<n>-" can still be read in the
    // database file, its journal or its log.
    static int readableLeftovers()
    {
        QSet<QByteArray> found;
        for (const char* side : {"", "-journal", "-wal"}) {
            QFile file(Storage::databasePath() + side);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            static const QRegularExpression marker("(left|LEFT)-[0-9]+-");
            // Latin-1 keeps every byte one character, so offsets and bytes agree.
            for (auto it = marker.globalMatch(QString::fromLatin1(bytes.constData(), bytes.size())); it.hasNext();)
                found.insert(it.next().captured(0).toLatin1());
        }
        return found.size();
    }

private slots:
    void init()
    {
        m_sandbox = std::make_unique<TestSandbox>();
        QVERIFY(m_sandbox->isValid());
        Platform::install(new FakePlatform());
    }
    void cleanup()
    {
        Storage::resetInstance();
        Platform::install(nullptr);
        m_sandbox.reset();
    }

    void fillReadEmpty()
    {
        const QString longText = QString("x").repeated(7000) + "'";
        QVERIFY(TextTransStorage::insert("h1", longText, QString::fromUtf8("译文'; --"), "en", "zh", ""));
        QVERIFY(TextTransStorage::insert("h2", "b", "B", "zh", "en", QString()));
        QVERIFY(written());
        QCOMPARE(fileIds(), (QStringList{"h1", "h2"}));

        const QList<QVariantMap> rows = TextTransStorage::query("h1");
        QCOMPARE(rows.size(), 1);
        const QVariantMap expected { { "id", "h1" }, { "text", longText }, { "result", QString::fromUtf8("译文'; --") },
                                     { "source", "en" }, { "target", "zh" }, { "time", "" }, { "type", "text" } };
        QCOMPARE(rows.first(), expected);
        QCOMPARE(TextTransStorage::query("h2").first().value("target").toString(), QStringLiteral("en"));
        QVERIFY(TextTransStorage::query("h3").isEmpty());
        QVERIFY(TextTransStorage::query("' OR '1'='1").isEmpty());

        // The file keeps them for the run (a start empties them); the next run sees none.
        Storage::resetInstance();
        QCOMPARE(fileColumn("SELECT text FROM text_trans_history2 WHERE id = 'h1'"), QStringList{longText});
        QVERIFY(TextTransStorage::query("h1").isEmpty());
        QVERIFY(TextTransStorage::insert("h3", "c", "C", "en", "zh", ""));
        QCOMPARE(TextTransStorage::query("h3").size(), 1);

        QVERIFY(TextTransStorage::clear());
        QVERIFY(TextTransStorage::query("h3").isEmpty());
        QVERIFY(written());
        QVERIFY(fileIds().isEmpty());
        QVERIFY(TextTransStorage::clear());
    }

    // Start-up empties the table; on a first run that must not create the database.
    void emptyingWithoutFileCreatesNothing()
    {
        const QString file = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Glossamer.db";
        QVERIFY(!QFile::exists(file));
        QVERIFY(TextTransStorage::clear());
        TextTransStorage::clearInBackground();
        TextTransStorage::waitForClear();
        QVERIFY(!QFile::exists(file));
        QVERIFY(TextTransStorage::insert("h1", "a", "A", "en", "zh", ""));
        QVERIFY(QFile::exists(file));
        QVERIFY(written());
        QCOMPARE(fileIds(), QStringList{"h1"});
        // Rows of an earlier run are emptied.
        Storage::resetInstance();
        TextTransStorage::clearInBackground();
        TextTransStorage::waitForClear();
        QVERIFY(fileIds().isEmpty());
    }

    // The start-up emptying runs on its own thread; a row stored meanwhile is this
    // run's and must stay.
    void backgroundEmptyingKeepsRowsOfThisRun()
    {
        for (int i = 0; i < 200; ++i)
            QVERIFY(TextTransStorage::insert(QString("old%1").arg(i), QString("t").repeated(3000), "r", "en", "zh", ""));
        Storage::resetInstance();

        TextTransStorage::clearInBackground();
        QVERIFY(TextTransStorage::insert("new", "t", "r", "en", "zh", ""));
        QCOMPARE(TextTransStorage::query("new").size(), 1);
        QVERIFY(TextTransStorage::query("old0").isEmpty());
        QVERIFY(written());
        QCOMPARE(fileIds(), QStringList{"new"});

        // Again, with the emptying left to finish on its own.
        Storage::resetInstance();
        QCOMPARE(fileIds(), QStringList{"new"});
        TextTransStorage::clearInBackground();
        TextTransStorage::waitForClear();
        QVERIFY(fileIds().isEmpty());
    }

    // Emptying an empty table commits nothing, so a start flushes nothing to disk.
    void emptyTableIsNotWritten()
    {
        QVERIFY(TextTransStorage::insert("h1", "a", "A", "en", "zh", ""));
        QVERIFY(written());
        const quint32 filled = changeCounter();
        QVERIFY(TextTransStorage::clear());
        QVERIFY(written());
        const quint32 emptied = changeCounter();
        QVERIFY(filled != 0);
        QVERIFY(emptied != filled);

        QVERIFY(TextTransStorage::clear());
        QVERIFY(written());
        QCOMPARE(changeCounter(), emptied);
        Storage::resetInstance();
        TextTransStorage::clearInBackground();
        TextTransStorage::waitForClear();
        QCOMPARE(changeCounter(), emptied);
    }

    // A long leftover history: the first write of the run is not held up by its
    // emptying (the wait is printed, not bounded), the same entry may be stored again at
    // once, and afterwards the file has given the space back.
    void leftoverHistoryGoesAndTheFileShrinks()
    {
        QVERIFY(TextTransStorage::insert("kept-from-last-run", "t", "r", "en", "zh", ""));
        const int rows = 8 * TextTransStorage::ClearBatchRows;
        fillLeftovers(rows);
        const qint64 before = QFileInfo(Storage::databasePath()).size();
        QVERIFY(before > 8 * 1024 * 1024);

        QElapsedTimer timer;
        timer.start();
        TextTransStorage::clearInBackground();
        QVERIFY(TextTransStorage::insert("old7", "again", "AGAIN", "en", "zh", ""));
        const double firstWriteMs = timer.nsecsElapsed() / 1e6;
        QCOMPARE(TextTransStorage::query("old7").value(0).value("text").toString(), QStringLiteral("again"));
        QVERIFY(TextTransStorage::query("old8").isEmpty());
        QVERIFY(TextTransStorage::query("kept-from-last-run").isEmpty());
        TextTransStorage::waitForClear();
        const double allMs = timer.nsecsElapsed() / 1e6;
        QVERIFY(written());
        const qint64 after = QFileInfo(Storage::databasePath()).size();
        timer.start();
        QVERIFY(TextTransStorage::insert("plain", "t", "r", "en", "zh", ""));
        const double plainWriteMs = timer.nsecsElapsed() / 1e6;
        QVERIFY(written());
        qInfo("%d leftover rows, %.1f MB: first write after %.2f ms (a write alone: %.2f ms), emptied in %.0f ms; "
              "file %.1f MB -> %.2f MB",
              rows, before / 1e6, firstWriteMs, plainWriteMs, allMs, before / 1e6, after / 1e6);

        QVERIFY2(after * 4 < before, qPrintable(QString("%1 -> %2 bytes").arg(before).arg(after)));
        QCOMPARE(tableNames(), (QStringList{"defaultkv", "text_trans_history2"}));
        QCOMPARE(TextTransStorage::query("old7").size(), 1);
        QVERIFY(TextTransStorage::query(QString("old%1").arg(rows - 1)).isEmpty());
        QCOMPARE(fileColumn("SELECT text FROM text_trans_history2 ORDER BY id"), (QStringList{"again", "t"}));
    }

    // No deleted text stays readable in the file, its journal or its log once the
    // emptying is over, however much was left, also text a delete of an older version
    // left in free pages without overwriting it.
    void nothingDeletedStaysReadable_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("journalMode");
        QTest::addColumn<bool>("deletedBefore");
        QTest::newRow("5 rows") << 5 << QString() << false;
        QTest::newRow("2,000 rows") << 2000 << QString() << false;
        QTest::newRow("2,000 rows, write-ahead log") << 2000 << QString("WAL") << false;
        QTest::newRow("free pages of an earlier delete") << 300 << QString() << true;
    }
    void nothingDeletedStaysReadable()
    {
        QFETCH(int, rows);
        QFETCH(QString, journalMode);
        QFETCH(bool, deletedBefore);
        fillLeftovers(rows, journalMode);
        QCOMPARE(readableLeftovers(), 2 * rows);
        if (deletedBefore) {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "older");
                db.setDatabaseName(Storage::databasePath());
                QVERIFY(db.open());
                QVERIFY(QSqlQuery(db).exec("PRAGMA secure_delete = OFF"));
                QVERIFY(QSqlQuery(db).exec("DELETE FROM text_trans_history2"));
            }
            QSqlDatabase::removeDatabase("older");
            QVERIFY(fileIds().isEmpty());
            QVERIFY(readableLeftovers() > rows);
        }

        TextTransStorage::clearInBackground();
        QVERIFY(TextTransStorage::insert("this-run", "kept", "KEPT", "en", "zh", ""));
        TextTransStorage::waitForClear();
        QCOMPARE(readableLeftovers(), 0);
        QCOMPARE(TextTransStorage::query("this-run").value(0).value("result").toString(), QStringLiteral("KEPT"));
        QVERIFY(written());
        QCOMPARE(fileIds(), QStringList{"this-run"});
        Storage::resetInstance();
        QCOMPARE(readableLeftovers(), 0);
    }

    // A file of an older version that deleted without overwriting: the text of a removed
    // setting and of its emptied history lies in the unused room of pages still in use, no
    // page is free. Its next start rewrites it once; a start after that writes nothing.
    void olderFileIsRewrittenOnce()
    {
        QVERIFY(QDir().mkpath(QFileInfo(Storage::databasePath()).absolutePath()));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "older");
            db.setDatabaseName(Storage::databasePath());
            QVERIFY(db.open());
            QSqlQuery q(db);
            for (const QString& statement :
                 {QString("PRAGMA secure_delete = OFF"), Storage::historyTableStatement(),
                  QString("create table defaultkv (key VARCHAR(40) PRIMARY KEY, value VARCHAR(1000) NOT NULL, "
                          "type VARCHAR(5) NOT NULL)"),
                  QString("insert into defaultkv values ('language', 'en', 'string'), "
                          "('note', 'left-1-removed setting', 'string')"),
                  QString("insert into text_trans_history2 values ('h1', 'left-2-text', 'LEFT-2-result', 'en', 'zh', "
                          "'', 'text')"),
                  QString("DELETE FROM defaultkv WHERE key = 'note'"), QString("DELETE FROM text_trans_history2")})
                QVERIFY2(q.exec(statement), qPrintable(statement));
            QVERIFY(q.exec("PRAGMA freelist_count") && q.next());
            QCOMPARE(q.value(0).toInt(), 0);
            QVERIFY(q.exec("PRAGMA user_version") && q.next());
            QCOMPARE(q.value(0).toInt(), 0);
        }
        QSqlDatabase::removeDatabase("older");
        QCOMPARE(readableLeftovers(), 3);

        TextTransStorage::clearInBackground();
        TextTransStorage::waitForClear();
        QCOMPARE(readableLeftovers(), 0);
        const QSharedPointer<QSqlQuery> language =
            Storage::instance()->execQueryForRows("SELECT value FROM defaultkv WHERE key = ?", {"language"});
        QVERIFY(language->next());
        QCOMPARE(language->value(0).toString(), QStringLiteral("en"));
        Storage::resetInstance();

        QFile file(Storage::databasePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray rewritten = file.readAll();
        file.close();
        TextTransStorage::clearInBackground();
        TextTransStorage::waitForClear();
        Storage::resetInstance();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), rewritten);
    }

    // An emptying cut short at exit goes on at the next start, together with the rows the
    // cut-short run stored.
    void stoppedEmptyingEndsAtTheNextStart()
    {
        fillLeftovers(4 * TextTransStorage::ClearBatchRows);
        const qint64 before = QFileInfo(Storage::databasePath()).size();
        TextTransStorage::clearInBackground();
        QVERIFY(TextTransStorage::insert("second-run", "t", "r", "en", "zh", ""));
        TextTransStorage::stopClear();
        Storage::resetInstance();

        QCOMPARE(fileIds(), QStringList{"second-run"});
        TextTransStorage::clearInBackground();
        TextTransStorage::waitForClear();
        QVERIFY(fileIds().isEmpty());
        QCOMPARE(tableNames(), (QStringList{"defaultkv", "text_trans_history2"}));
        QVERIFY(QFileInfo(Storage::databasePath()).size() * 4 < before);
        QVERIFY(TextTransStorage::insert("third-run", "t", "r", "en", "zh", ""));
    }

    // A failed emptying says so in the log instead of vanishing: here another connection
    // takes the file's write lock once this run has opened it (one that holds it at the
    // open keeps the run in memory), for longer than a write waits.
    void failedEmptyingIsLogged()
    {
        QVERIFY(TextTransStorage::insert("h1", "t", "r", "en", "zh", ""));
        Storage::resetInstance();
        QVERIFY(!Storage::instance()->isInMemory());
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
            other.setDatabaseName(Storage::databasePath());
            QVERIFY(other.open());
            QVERIFY(QSqlQuery(other).exec("BEGIN IMMEDIATE"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Emptying the history failed: .*locked"));
            TextTransStorage::clearInBackground();
            TextTransStorage::waitForClear();
            QVERIFY(QSqlQuery(other).exec("ROLLBACK"));
            other.close();
        }
        QSqlDatabase::removeDatabase("other");
        // Left for the next start.
        QCOMPARE(fileIds(), QStringList{"h1"});
    }

    void duplicateIdFailsAndKeepsOldRow()
    {
        QVERIFY(TextTransStorage::insert("h1", "old", "OLD", "en", "zh", ""));
        QVERIFY(!TextTransStorage::insert("h1", "new", "NEW", "en", "zh", ""));
        const QList<QVariantMap> rows = TextTransStorage::query("h1");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("text").toString(), QStringLiteral("old"));
        // The failed insert left no transaction open.
        QVERIFY(TextTransStorage::insert("h2", "t", "r", "en", "zh", ""));
    }

    void hostileIdDoesNotTouchOtherRows()
    {
        QVERIFY(TextTransStorage::insert("keep", "t", "r", "en", "zh", ""));
        const QString hostile = "x', '', '', '', '', ''); DROP TABLE text_trans_history2; --";
        QVERIFY(TextTransStorage::insert(hostile, hostile, hostile, hostile, hostile, hostile));
        QCOMPARE(TextTransStorage::query(hostile).first().value("source").toString(), hostile);
        QCOMPARE(TextTransStorage::query("keep").size(), 1);
    }
};

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TextTransStorageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_texttransstorage.moc"
