/*
 * Data-driven Qt tests for three StrUtil helpers. Each _data slot builds a table of named rows,
 * and the slot of the same name without the suffix fetches each row's columns and compares the
 * helper's result. The rows fix how parseUrlQuery handles malformed queries, which type tags
 * toVariant recognises, and how capitalize treats the first letter.
 */
#include "util/StrUtil.h"

#include <QtTest>

class StrUtilTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before any row, so QStandardPaths hands out test locations instead of the user's
    // real directories.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void parseUrlQuery_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QVariantMap>("expected");
        // Values stay percent-encoded: "ab%2Fc" is expected back unchanged.
        QTest::newRow("sign-in link")
            << "glossamer://login?token=ab%2Fc&type=2&auto=1"
            << QVariantMap { { "token", "ab%2Fc" }, { "type", "2" }, { "auto", "1" } };
        // A second '?' rejects the whole query, not just the item holding it.
        QTest::newRow("two question marks") << "a?token=1?type=2" << QVariantMap();
        QTest::newRow("no question mark") << "glossamer://login" << QVariantMap();
        // "token=a=b" is dropped while "type=3" survives, so an item must split into exactly one
        // key and one value.
        QTest::newRow("item with two equals skipped")
            << "x?token=a=b&type=3" << QVariantMap { { "type", "3" } };
        QTest::newRow("items without equals and empty items skipped")
            << "x?flag&&type=3&" << QVariantMap { { "type", "3" } };
        // A repeated key keeps its last value, and "b=" yields an empty string rather than being
        // skipped.
        QTest::newRow("later key wins, empty values kept")
            << "x?a=1&a=2&b=" << QVariantMap { { "a", "2" }, { "b", "" } };
        QTest::newRow("empty query") << "x?" << QVariantMap();
    }
    void parseUrlQuery()
    {
        QFETCH(QString, url);
        QFETCH(QVariantMap, expected);
        QCOMPARE(StrUtil::parseUrlQuery(url), expected);
    }

    void toVariant_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("string") << "it's" << "string" << QVariant(QStringLiteral("it's"));
        QTest::newRow("bool true") << "true" << "bool" << QVariant(true);
        // Any text other than a form of "false", "0" or empty reads as true.
        QTest::newRow("bool other text") << "yes" << "bool" << QVariant(true);
        QTest::newRow("bool false") << "false" << "bool" << QVariant(false);
        QTest::newRow("bool FALSE") << "FALSE" << "bool" << QVariant(false);
        QTest::newRow("bool zero") << "0" << "bool" << QVariant(false);
        QTest::newRow("bool empty") << "" << "bool" << QVariant(false);
        QTest::newRow("int") << "-42" << "int" << QVariant(-42);
        QTest::newRow("double") << "2.5" << "double" << QVariant(2.5);
        // The "number" tag yields a double, so "1e3" gives 1000.0.
        QTest::newRow("number") << "1e3" << "number" << QVariant(1000.0);
        QTest::newRow("map") << "{\"a\":1,\"b\":[\"x\"]}" << "map"
                             << QVariant(QVariantMap { { "a", 1 }, { "b", QVariantList { "x" } } });
        QTest::newRow("list") << "[1,\"two\"]" << "list" << QVariant(QVariantList { 1, "two" });
        // JSON that fails to parse gives an invalid QVariant, not an empty map.
        QTest::newRow("broken map") << "{not json" << "map" << QVariant();
        // Tags the helper does not know leave the text as a string.
        QTest::newRow("uint stays text") << "4294967295" << "uint" << QVariant(QStringLiteral("4294967295"));
        QTest::newRow("unknown tag") << "x" << "qlonglong" << QVariant(QStringLiteral("x"));
    }
    void toVariant()
    {
        QFETCH(QString, text);
        QFETCH(QString, type);
        QFETCH(QVariant, expected);
        const QVariant actual = StrUtil::toVariant(text, type);
        // Validity is checked first because an invalid expected value has no type or value to
        // compare.
        QCOMPARE(actual.isValid(), expected.isValid());
        if (expected.isValid()) {
            // QVariant equality can convert between types, so the type is checked separately to
            // catch, for example, a string that merely compares equal to -42.
            QCOMPARE(actual.userType(), expected.userType());
            QCOMPARE(actual, expected);
        }
    }

    void capitalize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("word") << "english" << "English";
        // Only the first character is touched, so "(Canada)" keeps its case.
        QTest::newRow("already") << "French (Canada)" << "French (Canada)";
        QTest::newRow("one char") << "x" << "X";
        // An empty string must come back empty without indexing past its end.
        QTest::newRow("empty") << "" << "";
    }
    void capitalize()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(StrUtil::capitalize(text), expected);
    }
};

QTEST_GUILESS_MAIN(StrUtilTest)
#include "tst_strutil.moc"
