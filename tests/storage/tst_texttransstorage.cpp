#include "platform/FakePlatform.h"
#include "storage/Storage.h"
#include "storage/TextTransStorage.h"

#include "TestSandbox.h"

#include <QtTest>

#include <memory>

// The local history table over a real SQLite file in a temporary home.
class TextTransStorageTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestSandbox> m_sandbox;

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
        Storage::resetInstance();

        const QList<QVariantMap> rows = TextTransStorage::query("h1");
        QCOMPARE(rows.size(), 1);
        const QVariantMap expected { { "id", "h1" }, { "text", longText }, { "result", QString::fromUtf8("译文'; --") },
                                     { "source", "en" }, { "target", "zh" }, { "time", "" }, { "type", "text" } };
        QCOMPARE(rows.first(), expected);
        QCOMPARE(TextTransStorage::query("h2").first().value("target").toString(), QStringLiteral("en"));
        QVERIFY(TextTransStorage::query("h3").isEmpty());
        QVERIFY(TextTransStorage::query("' OR '1'='1").isEmpty());

        QVERIFY(TextTransStorage::clear());
        QVERIFY(TextTransStorage::query("h1").isEmpty());
        QVERIFY(TextTransStorage::query("h2").isEmpty());
        QVERIFY(TextTransStorage::clear());
    }

    // Start-up empties the table; on a first run that must not create the database.
    void emptyingWithoutFileCreatesNothing()
    {
        const QString file = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Glossamer.db";
        QVERIFY(!QFile::exists(file));
        QVERIFY(TextTransStorage::clear());
        QVERIFY(!QFile::exists(file));
        QVERIFY(TextTransStorage::insert("h1", "a", "A", "en", "zh", ""));
        QVERIFY(QFile::exists(file));
        // Rows of an earlier run are emptied.
        Storage::resetInstance();
        QVERIFY(TextTransStorage::clear());
        QVERIFY(TextTransStorage::query("h1").isEmpty());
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
