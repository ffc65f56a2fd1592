/*
 * Tests TransUtil::parseSupportLang, which fills a caller-supplied map from language code to entry
 * out of a reply's "prefer_source_lang" and "full_lang_pair" lists. The helpers lang, target and
 * pair build reply pieces, and summary flattens the resulting map into one string so a whole
 * result compares in one step. The parse rows check priorities and target lists. The entryFields
 * rows check every field of a single entry.
 */
#include "util/TransUtil.h"

#include <QJsonDocument>
#include <QtTest>

// The language map built from "support_lang" replies.
class TransUtilTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void entryFields_data();
    void entryFields();
};

// Defaults give every language the pinyin "p", the English name "name" and space true. The Chinese
// name is the code plus "-zh", which is why expected names read like "xx-zh".
static QVariantMap lang(const QString& code, const QString& pinyin = QStringLiteral("p"),
                        const QString& eng = QStringLiteral("name"), const QVariant& space = true)
{
    return {{"code", code}, {"chn_name", code + "-zh"}, {"eng_name", eng}, {"space", space}, {"pinyin", pinyin}};
}

// A target is a full language object plus the "preferable" flag that decides whether it lands in
// targetPrf.
static QVariantMap target(const QString& code, bool preferable)
{
    QVariantMap object = lang(code);
    object.insert("preferable", preferable);
    return object;
}

static QVariantMap pair(const QVariantMap& source, const QVariantList& targets)
{
    return {{"source", source}, {"target_list", targets}};
}

// Compact view of the map: "code:prio:targets:preferred" per code, in code order.
static QString summary(const QVariantMap& langs)
{
    QStringList parts;
    for (auto it = langs.cbegin(); it != langs.cend(); ++it) {
        const QVariantMap entry = it.value().toMap();
        // A missing prio reads as 0 and missing lists join to empty text. QMap iterates in key
        // order, so an entry looks like "zh:1:en,ja,ko:en,ko" and codes come out sorted.
        parts << QStringLiteral("%1:%2:%3:%4")
                     .arg(it.key())
                     .arg(entry.value("prio").toInt())
                     .arg(entry.value("target").toStringList().join(','), entry.value("targetPrf").toStringList().join(','));
    }
    return parts.join(' ');
}

void TransUtilTest::parse_data()
{
    QTest::addColumn<QVariantMap>("reply");
    QTest::addColumn<QString>("expected");

    // Ranks count down from the list's length: zh, first of two, gets 2 and en gets 1. fr, seen
    // only in a pair, gets -1 and takes its pair's targets.
    QTest::newRow("preferred sources rank first to last")
        << QVariantMap{{"prefer_source_lang", QVariantList{lang("zh"), lang("en")}},
                       {"full_lang_pair", QVariantList{pair(lang("fr"), {target("zh", true)})}}}
        << "en:1:: fr:-1:zh:zh zh:2::";
    // Every target gets its own entry at -1. The source's target keeps the pair's order, and
    // targetPrf keeps only the preferable ones (en and ko).
    QTest::newRow("preferred source keeps its rank and gets its pair's targets")
        << QVariantMap{{"prefer_source_lang", QVariantList{lang("zh")}},
                       {"full_lang_pair", QVariantList{pair(lang("zh"), {target("en", true), target("ja", false),
                                                                          target("ko", true)})}}}
        << "en:-1:: ja:-1:: ko:-1:: zh:1:en,ja,ko:en,ko";
    // The second pair replaces rather than merges, yet zh keeps the entry it gained from the
    // first.
    QTest::newRow("a later pair of the same source replaces its lists")
        << QVariantMap{{"full_lang_pair", QVariantList{pair(lang("en"), {target("zh", true)}),
                                                        pair(lang("en"), {target("fr", false), target("de", true)})}}}
        << "de:-1:: en:-1:fr,de:de fr:-1:: zh:-1::";
    // An empty target list leaves the earlier lists in place.
    QTest::newRow("an empty target list leaves the earlier lists")
        << QVariantMap{{"full_lang_pair", QVariantList{pair(lang("en"), {target("zh", true)}), pair(lang("en"), {})}}}
        << "en:-1:zh:zh zh:-1::";
    QTest::newRow("no preferable target") << QVariantMap{{"full_lang_pair", QVariantList{pair(lang("ru"), {target("en", false)})}}}
                                          << "en:-1:: ru:-1:en:";
    // A reply with neither list leaves the map empty, and unrelated keys such as "header" are
    // ignored.
    QTest::newRow("neither list") << QVariantMap{{"header", QVariantMap{{"ret_code", "succ"}}}} << "";
}

void TransUtilTest::parse()
{
    QFETCH(QVariantMap, reply);
    QFETCH(QString, expected);
    // Each row starts from an empty map, since the parser fills the map it is given.
    QVariantMap langs;
    TransUtil::parseSupportLang(langs, reply);
    QCOMPARE(summary(langs), expected);
}

void TransUtilTest::entryFields_data()
{
    QTest::addColumn<QVariantMap>("reply");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QVariantMap>("expected");

    const QVariantMap zhFirst{{"code", "zh"}, {"chn_name", QStringLiteral("中文")}, {"eng_name", "chinese"},
                              {"space", false}, {"pinyin", "zhongwen"}};
    const QVariantMap zhAgain{{"code", "zh"}, {"chn_name", QStringLiteral("汉语")}, {"eng_name", "mandarin"},
                              {"space", true}, {"pinyin", "hanyu"}};
    // Name fields come from zh's first appearance in the preferred list, while its targets still
    // come from the later pair. "chinese" is raised to "Chinese", and the group is the pinyin's
    // first letter.
    QTest::newRow("first appearance wins")
        << QVariantMap{{"prefer_source_lang", QVariantList{zhFirst}},
                       {"full_lang_pair", QVariantList{pair(zhAgain, {target("en", true)})}}}
        << "zh"
        << QVariantMap{{"name", QStringLiteral("中文")}, {"enName", "Chinese"}, {"space", false},
                       {"target", QVariantList{"en"}}, {"targetPrf", QVariantList{"en"}}, {"prio", 1}, {"group", "z"}};
    // With empty pinyin the group is "#". In "old norse" only the first letter is raised.
    QTest::newRow("empty pinyin groups under #, only the first letter is raised")
        << QVariantMap{{"full_lang_pair", QVariantList{pair(lang("xx", "", "old norse"), {})}}} << "xx"
        << QVariantMap{{"name", "xx-zh"}, {"enName", "Old norse"}, {"space", true}, {"target", QVariantList()},
                       {"targetPrf", QVariantList()}, {"prio", -1}, {"group", "#"}};
    // An empty English name stays empty, and a numeric 0 for space is expected as bool false.
    QTest::newRow("empty English name, numeric space flag")
        << QVariantMap{{"full_lang_pair", QVariantList{pair(lang("yy", "ya", "", 0), {})}}} << "yy"
        << QVariantMap{{"name", "yy-zh"}, {"enName", ""}, {"space", false}, {"target", QVariantList()},
                       {"targetPrf", QVariantList()}, {"prio", -1}, {"group", "y"}};
    // ko appears only as a target with no preferable key, yet it still gets an entry whose group
    // comes from its own pinyin.
    QTest::newRow("a target-only language has an entry of its own")
        << QVariantMap{{"full_lang_pair", QVariantList{pair(lang("en"), {lang("ko", "hanyu", "korean", true)})}}}
        << "ko"
        << QVariantMap{{"name", "ko-zh"}, {"enName", "Korean"}, {"space", true}, {"target", QVariantList()},
                       {"targetPrf", QVariantList()}, {"prio", -1}, {"group", "h"}};
}

void TransUtilTest::entryFields()
{
    QFETCH(QVariantMap, reply);
    QFETCH(QString, code);
    QFETCH(QVariantMap, expected);
    QVariantMap langs;
    TransUtil::parseSupportLang(langs, reply);
    const QVariantMap entry = langs.value(code).toMap();
    // Serialising both sides to compact JSON compares structure and values, so a list stored as
    // QStringList matches the expected QVariantList of the same strings.
    QCOMPARE(QJsonDocument::fromVariant(entry).toJson(QJsonDocument::Compact),
             QJsonDocument::fromVariant(expected).toJson(QJsonDocument::Compact));
    // The space flag must be stored as a bool, even when the reply gives a number.
    QCOMPARE(entry.value("space").userType(), int(QMetaType::Bool));
}

QTEST_GUILESS_MAIN(TransUtilTest)
#include "tst_transutil.moc"
