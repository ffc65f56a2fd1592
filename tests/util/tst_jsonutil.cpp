/*
 * Tests JsonUtil's text helpers: hex digests of a string's UTF-8 bytes, building maps from flat
 * key–value lists, parsing JSON text into variants, and writing maps and lists back as compact
 * JSON.
 */
#include "util/JsonUtil.h"

#include <QtTest>

class JsonUtilTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void digests_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("md5");
        QTest::addColumn<QString>("sha256");
        // Each row pairs a text with its expected lower-case hex digests. The non-ASCII row
        // computes its digests with QCryptographicHash straight from the bytes.
        QTest::newRow("empty") << ""
                               << "d41d8cd98f00b204e9800998ecf8427e"
                               << "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
        QTest::newRow("ascii") << "abc"
                               << "900150983cd24fb0d6963f7d28e17f72"
                               << "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
        // The UTF-8 bytes e4 b8 ad e6 96 87, not UTF-16 or Latin-1.
        QTest::newRow("non-ascii") << QString::fromUtf8("中文")
                                   << QString::fromLatin1(QCryptographicHash::hash(QByteArray("\xe4\xb8\xad\xe6\x96\x87"), QCryptographicHash::Md5).toHex())
                                   << QString::fromLatin1(QCryptographicHash::hash(QByteArray("\xe4\xb8\xad\xe6\x96\x87"), QCryptographicHash::Sha256).toHex());
    }
    void digests()
    {
        QFETCH(QString, text);
        QFETCH(QString, md5);
        QFETCH(QString, sha256);
        QCOMPARE(JsonUtil::md5Hex(text), md5);
        QCOMPARE(JsonUtil::sha256Hex(text), sha256);
        // Also checks the shape of the results: 32 hex digits for MD5, and no upper-case letters
        // in the SHA-256 text.
        QCOMPARE(JsonUtil::md5Hex(text).size(), 32);
        QCOMPARE(JsonUtil::sha256Hex(text), JsonUtil::sha256Hex(text).toLower());
    }

    void pairs()
    {
        QVariantMap map { { "keep", 1 }, { "a", "old" } };
        // Items alternate key and value. A repeated key keeps its last value, and keys already in
        // the map that the list does not name are kept.
        JsonUtil::insertPairs(map, { "a", "new", "b", QVariantList { 1, 2 }, "a", "last" });
        QCOMPARE(map, (QVariantMap { { "keep", 1 }, { "a", "last" }, { "b", QVariantList { 1, 2 } } }));
        // A non-string key is turned into its text, so 7 becomes "7". An empty list gives an empty
        // map.
        QCOMPARE(JsonUtil::mapFromPairs({ "x", true, 7, "seven" }),
                 (QVariantMap { { "x", true }, { "7", "seven" } }));
        QCOMPARE(JsonUtil::mapFromPairs({}), QVariantMap());
    }

    void parsing()
    {
        const QString array = QStringLiteral("[1,{\"a\":\"b\"}]");
        // mapFromStr returns an empty map for valid JSON that is not an object, while
        // variantFromStr keeps the array.
        QCOMPARE(JsonUtil::mapFromStr(array), QVariantMap());
        QCOMPARE(JsonUtil::variantFromStr(array).userType(), int(QMetaType::QVariantList));
        QCOMPARE(JsonUtil::variantFromStr(array).toList().at(1).toMap().value("a").toString(), QStringLiteral("b"));

        QCOMPARE(JsonUtil::mapFromStr("{\"k\":\"v\"}"), (QVariantMap { { "k", "v" } }));
        QCOMPARE(JsonUtil::variantFromStr("{\"k\":\"v\"}").userType(), int(QMetaType::QVariantMap));

        // Empty, truncated, non-JSON and trailing-comma input all give an invalid variant and an
        // empty map, never a partial result.
        for (const QString& bad : { QString(), QStringLiteral("{"), QStringLiteral("nope"), QStringLiteral("[1,]") }) {
            QVERIFY2(!JsonUtil::variantFromStr(bad).isValid(), qPrintable(bad));
            QCOMPARE(JsonUtil::mapFromStr(bad), QVariantMap());
        }
    }

    void writing()
    {
        // Compact, keys in order, UTF-8 text kept as characters.
        const QVariantMap map { { "z", 1 }, { "a", QString::fromUtf8("中 \"q\"") }, { "m", QVariantList { true, QVariant() } } };
        // Keys come out sorted, as QVariantMap holds them. An invalid QVariant is written as null,
        // and quotes are escaped.
        QCOMPARE(JsonUtil::mapToStr(map), QString::fromUtf8("{\"a\":\"中 \\\"q\\\"\",\"m\":[true,null],\"z\":1}"));
        QCOMPARE(JsonUtil::listToStr({ 1.5, "x", QVariantMap() }), QStringLiteral("[1.5,\"x\",{}]"));
        QCOMPARE(JsonUtil::stringListToStr({ "a", "b'c" }), QStringLiteral("[\"a\",\"b'c\"]"));
        QCOMPARE(JsonUtil::stringListToStr({}), QStringLiteral("[]"));
        // What is written reads back whole.
        const QVariantMap plain { { "n", 2.5 }, { "s", QString::fromUtf8("é\n") }, { "l", QVariantList { "x" } } };
        // A round trip through mapToStr and mapFromStr must return an equal map, including a
        // double, a newline and an accented character.
        QCOMPARE(JsonUtil::mapFromStr(JsonUtil::mapToStr(plain)), plain);
    }
};

QTEST_GUILESS_MAIN(JsonUtilTest)
#include "tst_jsonutil.moc"
