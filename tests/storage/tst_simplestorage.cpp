/*
 * Exercises SimpleStorage's setValue, value and remove against the defaultkv table. Each test
 * checks both the raw (value, type) text in the row and the typed value read back after
 * Storage::resetInstance reopens the store. Every test gets a fresh TestSandbox and FakePlatform
 * in init. Rows are read or written straight through Storage's query calls, which lets a test see
 * the stored text or plant rows SimpleStorage did not write.
 */
#include "platform/fake/FakePlatform.h"
#include "storage/SimpleStorage.h"
#include "storage/Storage.h"

#include "TestSandbox.h"

#include <QtTest>
#include <QSqlQuery>

#include <memory>

// The typed key/value store over a real SQLite file in a temporary home.
class SimpleStorageTest : public QObject
{
    Q_OBJECT
private:
    // Recreated in every init and dropped in every cleanup, so no test sees another's file.
    std::unique_ptr<TestSandbox> m_sandbox;

    // The stored (value, type) texts of a key, read past the store.
    static QStringList rawRow(const QString& key)
    {
        const QSharedPointer<QSqlQuery> q = Storage::instance()->execQueryForRows(
            "SELECT value, type FROM defaultkv WHERE key=?", { key });
        // No row for the key gives an empty list, which fails any comparison against a {text,
        // type} pair.
        if (!q->next())
            return {};
        return { q->value(0).toString(), q->value(1).toString() };
    }
    static int rowCount()
    {
        const QSharedPointer<QSqlQuery> q = Storage::instance()->execQueryForRows("SELECT count(*) FROM defaultkv");
        // -1 when the count query yields no row, so any expected count fails.
        return q->next() ? q->value(0).toInt() : -1;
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
        // The Storage singleton is dropped first, while the platform and sandbox it was opened
        // under still exist.
        Storage::resetInstance();
        Platform::install(nullptr);
        m_sandbox.reset();
    }

    void typesSurviveRestart_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("readBack");

        // Quotes and a statement terminator in the value: had the text been pasted into SQL, the
        // row or the table would not survive.
        const QString hostile = "it's'); DROP TABLE defaultkv; --";
        QTest::newRow("string") << QVariant(hostile) << hostile << "string" << QVariant(hostile);
        QTest::newRow("empty string") << QVariant(QStringLiteral("")) << "" << "string" << QVariant(QStringLiteral(""));
        // A null QString is stored like the empty one and reads back as a non-null empty string.
        QTest::newRow("null string") << QVariant(QString()) << "" << "string" << QVariant(QStringLiteral(""));
        QTest::newRow("int") << QVariant(-7) << "-7" << "int" << QVariant(-7);
        QTest::newRow("double") << QVariant(0.1) << "0.1" << "double" << QVariant(0.1);
        QTest::newRow("bool false") << QVariant(false) << "false" << "bool" << QVariant(false);
        QTest::newRow("bool true") << QVariant(true) << "true" << "bool" << QVariant(true);
        // uint and qlonglong keep their type name in the row, but read back as QString, so
        // readBack holds text.
        QTest::newRow("uint comes back as text")
            << QVariant(4294967295u) << "4294967295" << "uint" << QVariant(QStringLiteral("4294967295"));
        QTest::newRow("qlonglong keeps its name")
            << QVariant(qlonglong(-5)) << "-5" << "qlonglong" << QVariant(QStringLiteral("-5"));
        // The expected JSON lists the keys in sorted order, as the QVariantMap holds them, with
        // the quote in "a'b" left as is.
        const QVariantMap languages { { "$time", 1700000000 }, { "en", "English" }, { "q", "a'b" } };
        QTest::newRow("map") << QVariant(languages) << "{\"$time\":1700000000,\"en\":\"English\",\"q\":\"a'b\"}"
                             << "map" << QVariant(languages);
        const QVariantList list { "zh", 2.5, true };
        QTest::newRow("list") << QVariant(list) << "[\"zh\",2.5,true]" << "list" << QVariant(list);
    }
    void typesSurviveRestart()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QFETCH(QString, type);
        QFETCH(QVariant, readBack);
        // A single and a double quote are appended to the data tag, so every key also tests
        // binding: the "int" row uses the key int'".
        const QString key = QString::fromUtf8(QTest::currentDataTag()) + "'\"";
        QVERIFY(SimpleStorage::instance()->setValue(key, value));
        QCOMPARE(rawRow(key), (QStringList { text, type }));
        // Reopening first makes the read go through the file rather than the session that wrote
        // it.
        Storage::resetInstance();
        const QVariant actual = SimpleStorage::instance()->value(key);
        // Checking userType separately makes a value of the wrong type fail even where the two
        // QVariants could compare equal.
        QCOMPARE(actual.userType(), readBack.userType());
        QCOMPARE(actual, readBack);
    }

    void convenienceForms()
    {
        const QVariantMap map { { "a", QVariantList { 1 } } };
        QVERIFY(SimpleStorage::instance()->setValue("m", map));
        QVERIFY(SimpleStorage::instance()->setValue("l", QVariantList { "x" }));
        QCOMPARE(rawRow("m"), (QStringList { "{\"a\":[1]}", "map" }));
        QCOMPARE(rawRow("l"), (QStringList { "[\"x\"]", "list" }));
        QCOMPARE(SimpleStorage::instance()->value("m").toMap(), map);
    }

    void replaceAndRemove()
    {
        SimpleStorage* store = SimpleStorage::instance();
        // A key never set reads as an invalid QVariant.
        QVERIFY(!store->value("versionBlock").isValid());
        QVERIFY(store->setValue("versionBlock", QStringLiteral("1.0")));
        QVERIFY(store->setValue("versionBlock", QStringLiteral("1.1")));
        QVERIFY(store->setValue("other", 1));
        // Writing versionBlock twice replaces its row, so two rows remain, not three.
        QCOMPARE(rowCount(), 2);
        QCOMPARE(store->value("versionBlock"), QVariant("1.1"));

        QVERIFY(store->remove("versionBlock"));
        // remove succeeds for an absent key and for an injection-looking key; neither removes
        // "other", as the read after the reopen shows.
        QVERIFY(store->remove("never there"));
        QVERIFY(store->remove("' OR '1'='1"));
        Storage::resetInstance();
        QVERIFY(!store->value("versionBlock").isValid());
        QCOMPARE(store->value("other"), QVariant(1));
    }

    void brokenJsonReadsAsMissing()
    {
        // Truncated JSON typed as map reads as missing, not as a partial map.
        QVERIFY(Storage::instance()->execQuery("INSERT INTO defaultkv (key, value, type) VALUES (?, ?, ?)",
                                               { "textTrans_supportLang", "{\"en\":", "map" }));
        QVERIFY(!SimpleStorage::instance()->value("textTrans_supportLang").isValid());
    }

    // A file an earlier version wrote (values pasted into the statements) reads
    // back the same.
    void readsRowsWrittenBefore()
    {
        Storage* storage = Storage::instance();
        // Type names such as 'uint' and 'number' are stored as well: uint reads as text that
        // converts to 1700000000, number as the double 1.5, and bool '0' as false.
        QVERIFY(storage->execQuery("INSERT INTO defaultkv (key, value, type) VALUES "
                                   "('versionBlockTime', '1700000000', 'uint'), "
                                   "('versionBlock', '2.3.1', 'string'), "
                                   "('fileTrans_supportLang', '{\"$time\":1,\"en\":\"English\"}', 'map'), "
                                   "('flag', '0', 'bool'), ('size', '1.5', 'number')"));
        Storage::resetInstance();
        SimpleStorage* store = SimpleStorage::instance();
        QCOMPARE(store->value("versionBlockTime").toString(), QStringLiteral("1700000000"));
        QCOMPARE(store->value("versionBlockTime").toUInt(), 1700000000u);
        QCOMPARE(store->value("versionBlock"), QVariant("2.3.1"));
        QCOMPARE(store->value("fileTrans_supportLang").toMap().value("en").toString(), QStringLiteral("English"));
        QCOMPARE(store->value("flag"), QVariant(false));
        QCOMPARE(store->value("size"), QVariant(1.5));
    }
};

int main(int argc, char* argv[])
{
    // The offscreen platform lets QGuiApplication start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    SimpleStorageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_simplestorage.moc"
