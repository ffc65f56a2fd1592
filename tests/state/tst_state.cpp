/*
 * Checks State, the property object exposed to QML, mostly on fresh instances so each case starts
 * from constructor defaults and from the QuickStorage switches read at construction. Cases pin the
 * metaobject's shape and which writes emit on an unchanged value. They also cover the maps that
 * setters derive (font sizes, the language name index, quick-translate file data) and the
 * term-base and sentence-base maps with their paged sentences, signal order and index resets. Some
 * cases write members such as m_termRepoMap directly to reach edge states.
 */
#include <QtTest>

#include "state/State.h"
#include "storage/QuickStorage.h"

// Properties whose QML writes go through a setter that emits every time; every other
// writable property compares first.
static const QStringList kSetterKind{
    "windowHud",           "mainCurPage",          "loginCurPage",          "retcode",
    "userLoginStatus",     "workgroupInfo",        "textTransStatus",       "textTransResult",
    "textTransSourceIndexes", "textTransResultIndexes", "textTransStreamed",
    "textTransSourceLang", "textTransTargetLang",  "textTransLangData",     "textTransSugLangData",
    "textTransSelectSugStcs", "textTransSelectSugTerms", "textTransSelectPartSugStcs",
    "textTransDynamicSugStc", "textTransDynamicSugTips", "textTransDynamicSugIME",
    "qmlTextEditSelectedId", "fileTransStatus",    "fileTransSourceLang",   "fileTransTargetLang"};

// Properties QML may only read. writeKinds checks that none of them is writable.
static const QStringList kReadOnly{"isRelease",    "platform",       "userName",
                                   "userEmail",    "userLogo",       "userApiToken",
                                   "userBalance",  "userDefaultWorkgroup", "userChargeType",
                                   "userLoginType", "userLogined"};

class StateTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void freshDefaults();
    void declaresEveryPropertyAndSignal();
    void writeKinds();
    void switchesFromSettings_data();
    void switchesFromSettings();
    void fontSizeLevels_data();
    void fontSizeLevels();
    void fontSizeAlwaysEmits();
    void zhLanguage_data();
    void zhLanguage();
    void languageIndexSpansBothMaps();
    void textSourceRetriggersForSameText();
    void textResultClearsHumanFlagSilently();
    void copyTransFlagsEmitOnChangeOnly();
    void quickTransFile_data();
    void quickTransFile();
    void windowHudRemovesFirstMatchOnly();
    void textHistoryOperations();
    void baseMapMergeAndReplace();
    void basePagesAreKeptApart();
    void baseEntryRemoval();
    void baseEntryUpdate();
    void baseCurIdEmitsOnChange();
    void sentenceBaseTwinUsesItsOwnMembers();
};

void StateTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName("GlossamerTest");
    QCoreApplication::setApplicationName("tst_state");
}

void StateTest::init()
{
    // Removes the switches that switchesFromSettings stores, so every row starts with the keys
    // absent unless it sets one.
    for (const char* key : {"copy_trans", "copy_trans_auto_detail", "copy_trans_auto_merge_break"})
        QuickStorage::instance()->remove(key);
}

void StateTest::freshDefaults()
{
    State s;
    QCOMPARE(s.version(), QString("Alpha0.8.14(20230105)"));
    // updateInfo's version mirrors version().
    QCOMPARE(s.updateInfo().value("version").toString(), s.version());
    QCOMPARE(s.updateInfo().value("type").toString(), QString("mac_arm64"));
    QCOMPARE(s.updateInfo().value("force").toBool(), false);
    QCOMPARE(s.retcode(), 200);
    QCOMPARE(s.loginCurPage(), QString("login"));
    QVERIFY(s.mainCurPage().isEmpty());
    QCOMPARE(s.settingCurTab(), QString("general"));
    // -1 means no sentence page is selected for either base.
    QCOMPARE(s.termRepoSentIndex(), -1);
    QCOMPARE(s.termSentRepoSentIndex(), -1);
    QCOMPARE(s.textTransStreamed(), true);
    QCOMPARE(s.copyTransTriggerAlpha(), 0);
    QCOMPARE(s.platform(), QString("mac"));
    QCOMPARE(s.isRelease(), true);
    QCOMPARE(s.mainWindowSize().value("minWidth").toInt(), 960);
    // QVariantMap returns its keys sorted, so this order is alphabetical.
    QCOMPARE(s.textTransLangData().keys(), (QStringList{"auto", "en", "zh"}));
    QCOMPARE(s.textTransLangData().value("zh").toMap().value("targetPrf").toList(),
             (QVariantList{"en"}));
    QCOMPARE(s.fileTransLangData().keys(), (QStringList{"en", "zh"}));
    QCOMPARE(s.copyTransData().value("posi").toString(), QString("righttop"));
    QCOMPARE(s.copyTransData().value("alpha").toInt(), 255);
    QCOMPARE(s.windowFontSize().value("level").toInt(), 0);
    QCOMPARE(s.quickTransfileData().value("typeValid").toBool(), false);
}

void StateTest::declaresEveryPropertyAndSignal()
{
    State s;
    const QMetaObject* mo = s.metaObject();
    const int properties = mo->propertyCount() - mo->propertyOffset();
    // Counts only properties State declares itself. The offset skips those inherited from QObject.
    QCOMPARE(properties, 85);
    int signalCount = 0;
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        if (mo->method(i).methodType() == QMetaMethod::Signal)
            ++signalCount;
    }
    // One change signal per property, the list signals, and accountDataCleared.
    QCOMPARE(signalCount, 95);
    // writeKinds relies on every property having a notify signal named after the property with
    // "Change" appended.
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        QVERIFY2(p.hasNotifySignal(), p.name());
        QCOMPARE(QString(p.notifySignal().name()), QString(p.name()) + "Change");
    }
}

// A QML write of the value already held: member kind stays silent, setter kind emits.
void StateTest::writeKinds()
{
    State s;
    const QMetaObject* mo = s.metaObject();
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        const QString name = p.name();
        if (kReadOnly.contains(name)) {
            QVERIFY2(!p.isWritable(), qPrintable(name));
            continue;
        }
        QVERIFY2(p.isWritable(), qPrintable(name));
        QSignalSpy spy(&s, p.notifySignal());
        // Writes the current value back through the metaobject. The setter kind emits once, while
        // every other writable property compares first and stays silent.
        QVERIFY(p.write(&s, p.read(&s)));
        const int expected = kSetterKind.contains(name) ? 1 : 0;
        QVERIFY2(spy.count() == expected, qPrintable(name));
    }

    QSignalSpy shown(&s, &State::showSettingWindowChange);
    // false equals the default, so no signal. true emits once and updates the member.
    s.setProperty("showSettingWindow", false);
    QCOMPARE(shown.count(), 0);
    s.setProperty("showSettingWindow", true);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(s.m_showSettingWindow, true);

    QSignalSpy retcode(&s, &State::retcodeChange);
    s.setRetcode(5);
    // setRetcode emits even when the value is unchanged.
    s.setRetcode(5);
    QCOMPARE(retcode.count(), 2);
}

void StateTest::switchesFromSettings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("property");
    QTest::addColumn<bool>("expected");

    // copy_trans is on only for "1", so "true" reads as off. The other two switches are on when
    // absent and off only for "0", so "false" stays on.
    QTest::newRow("copy_trans absent") << "copy_trans" << QString() << "copyTransBySelect" << false;
    QTest::newRow("copy_trans 1") << "copy_trans" << "1" << "copyTransBySelect" << true;
    QTest::newRow("copy_trans true") << "copy_trans" << "true" << "copyTransBySelect" << false;
    QTest::newRow("auto detail absent") << "copy_trans_auto_detail" << QString()
                                        << "copyTransAutoDetail" << true;
    QTest::newRow("auto detail 0") << "copy_trans_auto_detail" << "0" << "copyTransAutoDetail"
                                   << false;
    QTest::newRow("auto detail false") << "copy_trans_auto_detail" << "false"
                                       << "copyTransAutoDetail" << true;
    QTest::newRow("merge break 0") << "copy_trans_auto_merge_break" << "0"
                                   << "copyTransAutoMergeBreak" << false;
    QTest::newRow("merge break absent") << "copy_trans_auto_merge_break" << QString()
                                        << "copyTransAutoMergeBreak" << true;
}

void StateTest::switchesFromSettings()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, property);
    QFETCH(bool, expected);
    // A null stored value leaves the key absent, as init removed it.
    if (!stored.isNull())
        QuickStorage::instance()->setValue(key, stored);
    // The switches are read in the constructor, so a new State is built after the value is stored.
    State s;
    QCOMPARE(s.property(qPrintable(property)).toBool(), expected);
}

void StateTest::fontSizeLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("storedLevel");
    QTest::addColumn<QList<int>>("sizes"); // large normal medium small largeTitle transInput height

    // Levels -1 to 2 each have their own sizes. Any other level, such as 5 or -7, is stored as 2
    // and gets level 2's sizes.
    QTest::newRow("-1") << -1 << -1 << QList<int>{14, 12, 11, 10, 16, 12, 24};
    QTest::newRow("0") << 0 << 0 << QList<int>{16, 14, 13, 12, 18, 14, 26};
    QTest::newRow("1") << 1 << 1 << QList<int>{20, 16, 15, 14, 22, 18, 28};
    QTest::newRow("2") << 2 << 2 << QList<int>{22, 18, 16, 15, 24, 22, 30};
    QTest::newRow("5 is the largest") << 5 << 2 << QList<int>{22, 18, 16, 15, 24, 22, 30};
    QTest::newRow("-7 is the largest too") << -7 << 2 << QList<int>{22, 18, 16, 15, 24, 22, 30};
}

void StateTest::fontSizeLevels()
{
    QFETCH(int, level);
    QFETCH(int, storedLevel);
    QFETCH(QList<int>, sizes);
    State s;
    s.setWindowFontSize(level);
    const QVariantMap m = s.windowFontSize();
    QCOMPARE(m.value("level").toInt(), storedLevel);
    const char* keys[] = {"large", "normal", "medium", "small", "largeTitle", "transInput",
                          "transInputHeight"};
    // The index order matches the column comment on sizes.
    for (int i = 0; i < 7; ++i)
        QCOMPARE(m.value(keys[i]).toInt(), sizes.at(i));
}

void StateTest::fontSizeAlwaysEmits()
{
    State s;
    QSignalSpy spy(&s, &State::windowFontSizeChange);
    // Emits on every call, even for the same level.
    s.setWindowFontSize(0);
    s.setWindowFontSize(0);
    QCOMPARE(spy.count(), 2);
}

void StateTest::zhLanguage_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("zh");
    // setLanguage emits on every call. isZhLanguage is true for "zh" and "zh-Hant" but false for
    // "zh_CN".
    QTest::newRow("zh") << "zh" << true;
    QTest::newRow("zh-Hant") << "zh-Hant" << true;
    QTest::newRow("en") << "en" << false;
    QTest::newRow("zh_CN") << "zh_CN" << false;
}

void StateTest::zhLanguage()
{
    QFETCH(QString, code);
    QFETCH(bool, zh);
    State s;
    QSignalSpy spy(&s, &State::languageChange);
    s.setLanguage(code);
    s.setLanguage(code);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(s.isZhLanguage(), zh);
}

void StateTest::languageIndexSpansBothMaps()
{
    State s;
    QSignalSpy text(&s, &State::textTransLangDataChange);
    QSignalSpy file(&s, &State::fileTransLangDataChange);
    // Each setter emits once. Together they feed one index from the lowercased enName to the
    // language code, across both maps.
    s.setTextTransLangData({{"en", QVariantMap{{"enName", "English"}}},
                            {"de", QVariantMap{{"enName", "German"}}}});
    s.setFileTransLangData({{"de", QVariantMap{{"enName", "German"}}}});
    QCOMPARE(text.count(), 1);
    QCOMPARE(file.count(), 1);
    QCOMPARE(s.languageNameIndex().value("english"), QString("en"));
    QCOMPARE(s.languageNameIndex().value("german"), QString("de"));

    // A later map without English keeps the entry; a missing name indexes "".
    s.setTextTransLangData({{"fr", QVariantMap{{"enName", "FRENCH"}}}, {"xx", QVariantMap{}}});
    QCOMPARE(s.languageNameIndex().value("english"), QString("en"));
    QCOMPARE(s.languageNameIndex().value("french"), QString("fr"));
    QCOMPARE(s.languageNameIndex().value(""), QString("xx"));
    // The text map itself is replaced, not merged, even though the index keeps older entries.
    QCOMPARE(s.textTransLangData().keys(), (QStringList{"fr", "xx"}));
}

void StateTest::textSourceRetriggersForSameText()
{
    State s;
    QSignalSpy source(&s, &State::textTransSourceChange);
    QSignalSpy block(&s, &State::textTransSourceRequestBlockChange);
    const bool trigger = s.textTransSourceTrigger();
    // The same text twice emits the source signal each time and leaves the request block alone,
    // and the trigger reads as it did before. A call with false then sets the block to 2 and
    // leaves the trigger inverted.
    s.setTextTransSource("same", true);
    s.setTextTransSource("same", true);
    QCOMPARE(source.count(), 2);
    QCOMPARE(s.textTransSourceTrigger(), trigger);
    QCOMPARE(block.count(), 0);
    QCOMPARE(s.textTransSourceRequestBlock(), 0);

    s.setTextTransSource("other", false);
    QCOMPARE(block.count(), 1);
    QCOMPARE(s.textTransSourceRequestBlock(), 2);
    QCOMPARE(s.textTransSourceTrigger(), !trigger);
}

void StateTest::textResultClearsHumanFlagSilently()
{
    State s;
    // Sets the human-modified flag first. setTextTransResult then clears it without emitting that
    // flag's signal.
    s.setProperty("textTransResultHumanModified", true);
    QSignalSpy human(&s, &State::textTransResultHumanModifiedChange);
    QSignalSpy result(&s, &State::textTransResultChange);
    s.setTextTransResult("r");
    QCOMPARE(s.textTransResultHumanModified(), false);
    QCOMPARE(human.count(), 0);
    QCOMPARE(result.count(), 1);
}

void StateTest::copyTransFlagsEmitOnChangeOnly()
{
    State s;
    QSignalSpy trigger(&s, &State::showCopyTransTriggerChange);
    // showCopyTransTrigger and showCopyTransDetail compare first. setCopyTransDataState emits
    // every time and changes only "state", so "posi" keeps its default.
    s.setShowCopyTransTrigger(true);
    s.setShowCopyTransTrigger(true);
    QCOMPARE(trigger.count(), 1);
    QSignalSpy detail(&s, &State::showCopyTransDetailChange);
    s.setShowCopyTransDetail(false);
    QCOMPARE(detail.count(), 0);

    QSignalSpy data(&s, &State::copyTransDataChange);
    s.setCopyTransDataState(1);
    s.setCopyTransDataState(1);
    QCOMPARE(data.count(), 2);
    QCOMPARE(s.copyTransData().value("state").toInt(), 1);
    QCOMPARE(s.copyTransData().value("posi").toString(), QString("righttop"));
}

void StateTest::quickTransFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("valid");
    // name is the text after the last slash or backslash, and type is the lowercased extension.
    // "doc" is not a valid type. With no dot, the whole lowercased name becomes the type. An empty
    // path gives empty fields. Each call emits once.
    QTest::newRow("upper-case pdf") << "/Users/a/b/Report.PDF" << "Report.PDF" << "pdf" << true;
    QTest::newRow("backslashes") << "C:\\x\\y.docx" << "y.docx" << "docx" << true;
    QTest::newRow("doc is not accepted") << "/tmp/old.doc" << "old.doc" << "doc" << false;
    QTest::newRow("no dot") << "/tmp/README" << "README" << "readme" << false;
    QTest::newRow("empty") << "" << "" << "" << false;
}

void StateTest::quickTransFile()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(bool, valid);
    State s;
    QSignalSpy spy(&s, &State::quickTransfileDataChange);
    s.setQuickTransfileData(path);
    QCOMPARE(spy.count(), 1);
    const QVariantMap d = s.quickTransfileData();
    QCOMPARE(d.value("path").toString(), path);
    QCOMPARE(d.value("name").toString(), name);
    QCOMPARE(d.value("type").toString(), type);
    QCOMPARE(d.value("typeValid").toBool(), valid);
}

void StateTest::windowHudRemovesFirstMatchOnly()
{
    State s;
    QSignalSpy spy(&s, &State::windowHudChange);
    // Each append emits once, and duplicate tags are kept.
    s.appendWindowHud({{"tag", 1}, {"title", "a"}});
    s.appendWindowHud({{"tag", 2}, {"title", "b"}});
    s.appendWindowHud({{"tag", 2}, {"title", "c"}});
    s.appendWindowHud({{"title", "no tag"}});
    QCOMPARE(spy.count(), 4);

    // Only the first record with tag 2 ("b") goes, so "c" moves to index 1.
    s.removeWindowHud(2);
    QCOMPARE(spy.count(), 5);
    QCOMPARE(s.windowHud().size(), 3);
    QCOMPARE(s.windowHud().at(1).toMap().value("title").toString(), QString("c"));

    // An unknown tag removes nothing and emits nothing.
    s.removeWindowHud(42);
    QCOMPARE(spy.count(), 5);
    // A record without a tag reads as tag 0.
    s.removeWindowHud(0);
    QCOMPARE(s.windowHud().size(), 2);
}

void StateTest::textHistoryOperations()
{
    State s;
    // false replaces the list and true appends to it: 2 entries, then 3.
    s.setTextTransHistory({QVariantMap{{"id", "a"}}, QVariantMap{{"id", "b"}}}, false);
    s.setTextTransHistory({QVariantMap{{"id", "c"}}}, true);
    QCOMPARE(s.textTransHistory().size(), 3);
    // Indexes outside 0..size-1 are ignored.
    s.removeTextTransHistoryAt(3);
    s.removeTextTransHistoryAt(-1);
    QCOMPARE(s.textTransHistory().size(), 3);
    s.removeTextTransHistoryAt(0);
    QCOMPARE(s.textTransHistory().first().toMap().value("id").toString(), QString("b"));
    s.setTextTransHistory({}, false);
    QVERIFY(s.textTransHistory().isEmpty());
}

// Builds n bases keyed "b<i>" with matching ids, starting at from. For example, bases(2, 5) gives
// b5 and b6.
static QVariantMap bases(int n, int from = 0)
{
    QVariantMap map;
    for (int i = from; i < from + n; ++i)
        map.insert(QString("b%1").arg(i), QVariantMap{{"id", QString("b%1").arg(i)}});
    return map;
}

void StateTest::baseMapMergeAndReplace()
{
    State s;
    s.setTermRepoMap(bases(5), false);
    QSignalSpy list(&s, &State::termRepoListChange);
    QSignalSpy map(&s, &State::termRepoMapChange);
    QStringList order;
    connect(&s, &State::termRepoListChange, this, [&order] { order << "list"; });
    connect(&s, &State::termRepoMapChange, this, [&order] { order << "map"; });

    // Merging with true keeps the five existing bases. The list signal carries 5 here and 0 when
    // replacing, and it fires before the map signal.
    s.setTermRepoMap(bases(2, 5), true);
    QCOMPARE(list.takeFirst().at(0).toInt(), 5);
    QCOMPARE(s.termRepoMap().size(), 7);
    QCOMPARE(order, (QStringList{"list", "map"}));

    s.setTermRepoMap(bases(1), false);
    QCOMPARE(list.takeFirst().at(0).toInt(), 0);
    QCOMPARE(s.termRepoMap().size(), 1);
    // One map signal for each set call.
    QCOMPARE(map.count(), 2);
}

void StateTest::basePagesAreKeptApart()
{
    State s;
    s.setTermRepoMap(bases(1), false);
    const QVariantList page0{QVariantMap{{"id", "e1"}, {"source", "s"}, {"target", "t"}}};
    // Each page is stored under its own number, together with the base's sentence count (25) and
    // page count (3).
    s.updateTermRepoSentences("b0", 0, page0, 25, 3);
    s.updateTermRepoSentences("b0", 1, page0, 25, 3);
    QCOMPARE(s.termRepoSentIndex(), 0);

    QStringList order;
    connect(&s, &State::termRepoDetailChange, this, [&order] { order << "detail"; });
    connect(&s, &State::termRepoSentIndexChange, this, [&order] { order << "index"; });
    connect(&s, &State::termRepoMapChange, this, [&order] { order << "map"; });
    // An empty page resets the sentence index to -1 and emits detail, index and map in that order.
    s.updateTermRepoSentences("b0", 2, {}, 25, 3);
    QCOMPARE(order, (QStringList{"detail", "index", "map"}));
    QCOMPARE(s.termRepoSentIndex(), -1);

    const QVariantMap base = s.termRepoMap().value("b0").toMap();
    const QVariantMap sentences = base.value("sentences").toMap();
    // The empty page 2 is still stored under its own key.
    QCOMPARE(sentences.keys(), (QStringList{"0", "1", "2"}));
    QCOMPARE(sentences.value("0").toList(), page0);
    QCOMPARE(base.value("sentenceCount").toInt(), 25);
    QCOMPARE(base.value("pageCount").toInt(), 3);

    // An unknown base: nothing at all.
    QSignalSpy any(&s, &State::termRepoMapChange);
    // An unknown base emits nothing and is not created.
    s.updateTermRepoSentences("nope", 0, page0, 1, 1);
    QCOMPARE(any.count(), 0);
    QVERIFY(!s.termRepoMap().contains("nope"));
}

void StateTest::baseEntryRemoval()
{
    State s;
    s.setTermRepoMap(bases(1), false);
    s.updateTermRepoSentences("b0", 0,
                              {QVariantMap{{"id", 7}, {"source", "a"}},
                               QVariantMap{{"id", 8}, {"source", "b"}}},
                              2, 1);
    QSignalSpy detail(&s, &State::termRepoDetailChange);
    // The id string "8" matches the stored integer 8. The call returns the new sentenceCount, and
    // the detail signal carries the same 1.
    QCOMPARE(s.removeTermRepoSentences("b0", 0, "8"), 1);
    QCOMPARE(detail.takeFirst().at(0).toInt(), 1);
    QCOMPARE(s.termRepoMap().value("b0").toMap().value("sentenceCount").toInt(), 1);

    // A missing id, page or base returns -1 and emits nothing.
    QCOMPARE(s.removeTermRepoSentences("b0", 0, "8"), -1);
    QCOMPARE(s.removeTermRepoSentences("b0", 5, "7"), -1);
    QCOMPARE(s.removeTermRepoSentences("nope", 0, "7"), -1);
    QCOMPARE(detail.count(), 0);

    // The count never goes below zero.
    QVariantMap base = s.m_termRepoMap.value("b0").toMap();
    // Sets the count to 0 directly, then removes entry 7: the result is 0, not -1.
    base.insert("sentenceCount", 0);
    s.m_termRepoMap.insert("b0", base);
    QCOMPARE(s.removeTermRepoSentences("b0", 0, "7"), 0);
    QCOMPARE(s.termRepoMap().value("b0").toMap().value("sentenceCount").toInt(), 0);
}

void StateTest::baseEntryUpdate()
{
    State s;
    s.setTermRepoMap(bases(1), false);
    s.updateTermRepoSentences("b0", 0,
                              {QVariantMap{{"id", "x"}, {"source", "a"}, {"target", "b"}},
                               QVariantMap{{"id", "y"}, {"source", "c"}, {"target", "d"}}},
                              2, 1);
    QSignalSpy detail(&s, &State::termRepoDetailChange);
    // Edits the source and target of entry y on page 0. The detail signal carries y's position, 1.
    s.updateTermRepoSentence("b0", 0, "y", "C", "D");
    QCOMPARE(detail.takeFirst().at(0).toInt(), 1);
    const QVariantMap entry = s.termRepoMap()
                                  .value("b0").toMap()
                                  .value("sentences").toMap()
                                  .value("0").toList().at(1).toMap();
    QCOMPARE(entry.value("source").toString(), QString("C"));
    QCOMPARE(entry.value("target").toString(), QString("D"));

    // An unknown id changes nothing and emits nothing.
    s.updateTermRepoSentence("b0", 0, "z", "C", "D");
    QCOMPARE(detail.count(), 0);
}

void StateTest::baseCurIdEmitsOnChange()
{
    State s;
    QSignalSpy cur(&s, &State::termRepoCurIdChange);
    QSignalSpy detail(&s, &State::termRepoDetailChange);
    // A repeated id is silent. Every change of id also emits the detail signal.
    s.setTermRepoCurId("a");
    s.setTermRepoCurId("a");
    QCOMPARE(cur.count(), 1);
    QCOMPARE(detail.count(), 1);
    QCOMPARE(s.termRepoCurId(), QString("a"));
}

void StateTest::sentenceBaseTwinUsesItsOwnMembers()
{
    State s;
    QSignalSpy termList(&s, &State::termRepoListChange);
    QSignalSpy sentList(&s, &State::termSentRepoListChange);
    s.setTermSentRepoMap(bases(3), false);
    // These twin calls update only the sentence-base members. The five-argument
    // updateTermSentRepoSentences edits a single entry.
    s.updateTermSentRepoSentences("b1", 0, {QVariantMap{{"id", "q"}, {"source", "s"}}}, 1, 1);
    s.updateTermSentRepoSentences("b1", 0, "q", "S", "T");
    s.setTermSentRepoCurId("b1");
    QCOMPARE(sentList.count(), 1);
    QCOMPARE(termList.count(), 0);
    // The term-base side stays empty with index -1. Removing q leaves a sentence count of 0.
    QVERIFY(s.termRepoMap().isEmpty());
    QCOMPARE(s.termSentRepoSentIndex(), 0);
    QCOMPARE(s.termRepoSentIndex(), -1);
    QCOMPARE(s.termSentRepoCurId(), QString("b1"));
    QCOMPARE(s.removeTermSentRepoSentences("b1", 0, "q"), 0);
}

QTEST_GUILESS_MAIN(StateTest)
#include "tst_state.moc"
