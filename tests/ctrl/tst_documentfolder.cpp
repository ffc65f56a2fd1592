/*
 * Checks DocumentFolder. firstExisting returns the first candidate path that names an existing
 * directory, skipping empty entries and plain files, or an empty string when none qualifies. start
 * and remember are exercised inside a temporary directory, after the stored value is cleared by
 * removing QuickStorage's documentFolder key.
 */
#include <QtTest>

#include "TestSandbox.h"
#include "ctrl/DocumentFolder.h"
#include "storage/QuickStorage.h"

// Where the document dialogs start: the last folder used while it exists, then the
// usual folders, never the file-system root.
class DocumentFolderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_sandbox.isValid()); }
    void firstExistingInOrder_data();
    void firstExistingInOrder();
    void remembersTheLastFolderWhileItExists();

private:
    TestSandbox m_sandbox;
    QTemporaryDir m_dir;
};

void DocumentFolderTest::firstExistingInOrder_data()
{
    QTest::addColumn<QStringList>("candidates");
    QTest::addColumn<int>("expect");
    // expect is the index of the path that should win, or -1 for an empty result.
    QTest::newRow("remembered first") << QStringList{"a", "b", "c"} << 0;
    QTest::newRow("remembered gone") << QStringList{"gone", "b", "c"} << 1;
    QTest::newRow("empty skipped") << QStringList{"", "gone", "c"} << 2;
    QTest::newRow("a file is no folder") << QStringList{"file", "c"} << 1;
    QTest::newRow("none") << QStringList{"gone", ""} << -1;
}

void DocumentFolderTest::firstExistingInOrder()
{
    QFETCH(QStringList, candidates);
    QFETCH(int, expect);
    // These are made for each row: mkpath succeeds on folders already present, and opening for
    // writing creates the plain file.
    for (const QString& name : {"a", "b", "c"})
        QDir(m_dir.path()).mkpath(name);
    QFile file(m_dir.filePath("file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QStringList paths;
    for (const QString& c : candidates)
        paths << (c.isEmpty() ? QString() : m_dir.filePath(c));
    QCOMPARE(DocumentFolder::firstExisting(paths), expect < 0 ? QString() : paths.at(expect));
}

void DocumentFolderTest::remembersTheLastFolderWhileItExists()
{
    // The folder the test expects when nothing is remembered: Documents, then Downloads, then
    // home.
    const QString fallback = DocumentFolder::firstExisting(
        {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
         QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), QDir::homePath()});
    QuickStorage::instance()->remove("documentFolder");
    // When none of the three exists, home is expected.
    QCOMPARE(DocumentFolder::start(), fallback.isEmpty() ? QDir::homePath() : fallback);
    QVERIFY(DocumentFolder::start() != "/");

    QDir(m_dir.path()).mkpath("docs/inner");
    // report.docx is never created: remembering a file path keeps its parent folder, while a
    // folder path is kept as it is.
    DocumentFolder::remember(m_dir.filePath("docs/report.docx"));
    QCOMPARE(DocumentFolder::start(), m_dir.filePath("docs"));
    DocumentFolder::remember(m_dir.filePath("docs/inner"));
    QCOMPARE(DocumentFolder::start(), m_dir.filePath("docs/inner"));

    // A remembered folder that went away gives way to the usual ones.
    QVERIFY(QDir(m_dir.filePath("docs/inner")).removeRecursively());
    QCOMPARE(DocumentFolder::start(), fallback.isEmpty() ? QDir::homePath() : fallback);
}

QTEST_MAIN(DocumentFolderTest)
#include "tst_documentfolder.moc"
