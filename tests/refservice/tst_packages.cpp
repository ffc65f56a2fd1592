#include "OfficePackage.h"

#include "DocumentFormats.h"
#include "ZipEndRecord.h"

#include <QtTest>

// The service's reading of uploaded office packages, called directly: the end record
// and the directory it names come from the upload, and a package that lies about where
// they are gives the ordinary "cannot be read" answer, never a read outside the bytes.
class PackagesTest : public QObject
{
    Q_OBJECT

private slots:
    void endRecords_data();
    void endRecords();
};

namespace {

const QStringList Texts{"Hello world.", "Good morning!"};

QByteArray sound(const QString& type)
{
    return type == "pptx" ? OfficePackage::pptx(Texts) : OfficePackage::docx(Texts);
}

} // namespace

void PackagesTest::endRecords_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("content");
    // What the end record is read to declare; -1 when no record is taken.
    QTest::addColumn<qint64>("entries");
    // Empty when the package reads, else a word of the answer.
    QTest::addColumn<QString>("error");

    for (const QString type : {"pptx", "docx"}) {
        const QByteArray package = sound(type);
        const OfficePackage::EndRecord end = OfficePackage::endRecord(package);
        const qint64 count = type == "pptx" ? 3 : 2;
        QVERIFY(end.entries == quint64(count) && end.directoryBytes > 0);
        auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(type + ": " + name)) << type; };

        row("sound") << package << count << QString();
        row("sound, zip64 end") << OfficePackage::withZip64EndRecord(package, end) << count << QString();
        row("zip64 end declaring 60,000 entries")
            << OfficePackage::withZip64EndRecord(package, {60000, end.directoryBytes, end.directoryAt}) << qint64(60000)
            << "too large";

        // 42 bytes: a zip64 locator at the very start, its record anywhere.
        const QList<QPair<const char*, quint64>> records{
            {"record 1 GiB on", 1ULL << 30},
            {"record 16 TiB on", (1ULL << 44) + (1ULL << 30)},
            {"record just past the end", 42},
            {"record at -2^31", 0xffffffff80000000ULL},
            {"record at -1", ~0ULL},
        };
        for (const auto& record : records)
            row(qPrintable(QStringLiteral("zip64 locator at the start, %1").arg(record.first)))
                << OfficePackage::zip64Tail(record.second) << qint64(-1) << "cannot be read";
        // A record 30 bytes before its locator would run over the locator and the end.
        const QByteArray zip64 = OfficePackage::withZip64EndRecord(package, end);
        row("zip64 record overlapping its locator")
            << zip64.mid(zip64.lastIndexOf("PK\x06\x06"), 30) + OfficePackage::zip64Tail(0) << qint64(-1)
            << "cannot be read";

        // The directory must lie before the record that names it.
        const QList<QPair<const char*, OfficePackage::EndRecord>> directories{
            {"zip64 directory wrapping past 2^64", {end.entries, 0x100, 0xffffffffffffff80ULL}},
            {"zip64 directory running into its record", {end.entries, end.directoryBytes + 1, end.directoryAt}},
            {"zip64 directory 1 TiB on", {end.entries, end.directoryBytes, 1ULL << 40}},
            {"zip64 directory at -1", {end.entries, end.directoryBytes, ~0ULL}},
        };
        for (const auto& directory : directories)
            row(directory.first) << OfficePackage::withZip64EndRecord(package, directory.second) << qint64(-1)
                                  << "cannot be read";
        row("directory running into the end record")
            << OfficePackage::withEndRecord(package, {end.entries, end.directoryBytes + 1, end.directoryAt})
            << qint64(-1) << "cannot be read";
        row("directory near 4 GiB")
            << OfficePackage::withEndRecord(package, {end.entries, end.directoryBytes, 0xfffffff0})
            << qint64(-1) << "cannot be read";
    }
}

void PackagesTest::endRecords()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, content);
    QFETCH(qint64, entries);
    QFETCH(QString, error);

    QCOMPARE(ZipEndRecord::declaredEntries(content), entries);
    QCOMPARE(DocumentFormats::slideCount(content), error.isEmpty() && type == "pptx" ? Texts.size() : 0);
    QByteArray result;
    DocumentFormats::Counts counts;
    QString message;
    const bool read = DocumentFormats::translate(type, content, "en", "zh", &result, &counts, &message);
    QVERIFY2(read == error.isEmpty(), qPrintable(message));
    if (read) {
        QCOMPARE(counts.words, 4);
        QCOMPARE(counts.chars, 23);
        QCOMPARE(OfficePackage::read(result).keys(), OfficePackage::read(content).keys());
    } else {
        QVERIFY2(message.contains(error, Qt::CaseInsensitive), qPrintable(message));
    }
}

QTEST_GUILESS_MAIN(PackagesTest)
#include "tst_packages.moc"
