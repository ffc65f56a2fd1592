/*
 * Tests TextTransCtrl's suggestions against the reference service: sentence examples and terms,
 * span translations, the dynamic suggestion with its candidate pages, and how a newer text or an
 * emptied editor drops answers still in flight. Table-driven scenarios call the controller, pass
 * the shared debounce TextTransCtrl::SuggestDelayMs, then compare two summaries. requests() gives
 * one line per "/api/imt" suggestion request, and describe() gives chosen State fields. Some rows
 * queue a canned reply first; others take the service's own answer. SuggestUtil's rate, marking,
 * tip and candidate helpers are also checked directly.
 */
#include "ServiceTestEnv.h"
#include "RefServiceControl.h"
#include "ClientFence.h"
#include "ServiceSession.h"
#include "TimerFence.h"
#include "ctrl/Dispatch.h"
#include "ctrl/TextTransCtrl.h"
#include "platform/Platform.h"
#include "service/RequestService.h"
#include "state/State.h"
#include "util/SuggestUtil.h"

#include <QJsonDocument>
#include <QtTest>

#include <functional>

namespace {

QJsonObject parse(const QString& text)
{
    // An unparsable body yields an empty object, so every later lookup returns an empty value.
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QJsonObject canned(QJsonObject members)
{
    // Replaces any header in the scripted body with a success header, so the controller reads the
    // reply as a successful answer.
    members.insert("header", QJsonObject{{"ret_code", "succ"}, {"request_id", "r"}});
    return members;
}

QJsonArray candidates(int n)
{
    // Builds n candidates named word0 to word(n-1), all with source_str "w". This lets a row set
    // the candidate count exactly, for example 17 against a limit of 18.
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{{"text", QString("word%1").arg(i)}, {"source_str", "w"}});
    return list;
}

// How long the service holds back the answer a scenario delays.
int heldBackMs = 0;

void holdBack(RefServiceControl& control, int ms)
{
    control.delay("/api/imt", ms);
    heldBackMs = ms;
}

// One sentence pair, used in either direction by dynamicFor depending on the target language.
const QString Source = QStringLiteral("谢谢你的帮助");
const QString Translation = QStringLiteral("Thanks for the help");

} // namespace

// TextTransCtrl's suggestions against the reference service: examples and terms,
// span translations, the dynamic suggestion with its space rule, candidate pages and
// the shared debounce; and what a newer text does to suggestions still on their way.
class TextTransSuggestTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void suggestionRules_data();
    void suggestionRules();
    void matchRateText_data();
    void matchRateText();
    void markedSentenceAndTip_data();
    void markedSentenceAndTip();
    void candidateFields();
    void newTextDropsPendingSuggestions();
    void droppedDynamicSuggestionBringsNothing();
    void failedStaticSuggestionLeavesEmptyLists();
    void throughDispatch();

public:
    using Scenario = std::function<void(TextTransCtrl&, RefServiceControl&)>;

private:
    // Each "/api/imt" suggestion request, one line: the function, then what decides it.
    QStringList requests();
    // The named parts of State ("tips", "stc", "ime", "more", "part", "stcs", "terms").
    QString describe(const QStringList& keys);
    State* state() const { return State::instance(); }

    ServiceTestEnv m_env;
    RefServiceControl* m_control = nullptr;
    // A new controller for each test, created in init and dropped in cleanup.
    QSharedPointer<TextTransCtrl> m_ctrl;
};

// Lets the std::function Scenario type be stored in a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(TextTransSuggestTest::Scenario)

void TextTransSuggestTest::initTestCase()
{
    // The service and the "suggest" session are started once and shared by all tests.
    QVERIFY(m_env.start());
    m_control = m_env.control();
    RequestService::setAttemptTimeoutForTesting(10000);
    QVERIFY(ServiceSession::signIn(*m_control, "suggest"));
}

void TextTransSuggestTest::init()
{
    m_ctrl.reset(new TextTransCtrl(nullptr));
    // The mount's list and history requests settle before anything is counted.
    m_ctrl->mounted();
    QVERIFY(ClientFence::pass());
    m_control->reset();
    heldBackMs = 0;
    state()->setTextTransSelectSugStcs({});
    state()->setTextTransSelectSugTerms({});
    state()->setTextTransSelectPartSugStcs({});
    state()->setTextTransDynamicSugStc(QString());
    state()->setTextTransDynamicSugTips(QString());
    state()->setTextTransDynamicSugIME({});
    // Written directly rather than through a setter; the "reversed page range" row also sets it
    // this way.
    state()->m_textTransDynamicSugIMEHasMore = false;
    state()->setWindowHud({});
}

void TextTransSuggestTest::cleanup()
{
    m_ctrl.reset();
    // Dispatch keeps its own TextTrans controller, which throughDispatch creates. Releasing it
    // after every test keeps it from answering in a later one.
    Dispatch::instance()->releaseController(Dispatch::Ctrl_TextTrans);
}

void TextTransSuggestTest::cleanupTestCase()
{
    Platform::install(nullptr);
}

QStringList TextTransSuggestTest::requests()
{
    QStringList lines;
    for (const QJsonValue& request : m_control->received("/api/imt")) {
        const QJsonObject body = parse(request.toObject().value("body").toString());
        const QString fn = body.value("header").toObject().value("fn").toString();
        const QJsonObject source = body.value("source").toObject();
        const QJsonObject target = body.value("target").toObject();
        const QJsonObject limit = body.value("limit").toObject();
        if (fn == "static_suggestion") {
            lines.append(fn + ":" + source.value("text").toString());
        } else if (fn == "selection_suggestion") {
            // segment_list entry 1 carries the selected span. For example, selecting 5..12 of
            // "good morning" logs "selection_suggestion:morning".
            lines.append(fn + ":" + source.value("segment_list").toArray().at(1).toObject().value("str").toString());
        } else if (fn == "dynamic_suggestion") {
            // Logs the typed text, editing_segment_pos, caret_pos and limit.ime. For example,
            // "Thanks fo" with 7 and 9 logs "dynamic_suggestion:Thanks fo|7|9|18". Requests with
            // any other fn are left out.
            lines.append(QString("%1:%2|%3|%4|%5")
                             .arg(fn, target.value("text_typing").toString())
                             .arg(target.value("editing_segment_pos").toInt())
                             .arg(target.value("caret_pos").toInt())
                             .arg(limit.value("ime").toInt()));
        }
    }
    return lines;
}

// Gives "key=value" for each requested key, in the order given, joined by two spaces. An unknown
// key gives an empty value.
QString TextTransSuggestTest::describe(const QStringList& keys)
{
    QStringList parts;
    for (const QString& key : keys) {
        QString value;
        if (key == "tips") {
            value = state()->textTransDynamicSugTips();
        } else if (key == "stc") {
            value = state()->textTransDynamicSugStc();
        } else if (key == "ime") {
            value = QString::number(state()->textTransDynamicSugIME().size());
        } else if (key == "more") {
            value = state()->m_textTransDynamicSugIMEHasMore ? "true" : "false";
        } else if (key == "part") {
            QStringList texts;
            for (const QVariant& t : state()->textTransSelectPartSugStcs())
                texts.append(t.toString());
            value = texts.join('|');
        } else if (key == "stcs") {
            QStringList rows;
            for (const QVariant& r : state()->textTransSelectSugStcs()) {
                const QVariantMap row = r.toMap();
                // An example row is source/trans/ratioStr/repoStr, and rows are joined by '|'. A
                // row without a translation shows as "c//12.35%/x".
                rows.append(QStringList{row.value("source").toString(), row.value("trans").toString(),
                                        row.value("ratioStr").toString(), row.value("repoStr").toString()}
                                .join('/'));
            }
            value = rows.join('|');
        } else if (key == "terms") {
            QStringList rows;
            for (const QVariant& r : state()->textTransSelectSugTerms()) {
                const QVariantMap row = r.toMap();
                QStringList trans;
                for (const QVariant& t : row.value("trans").toList())
                    trans.append(t.toMap().value("text").toString() + "@" + t.toMap().value("repo_name").toString());
                // A term row is "source=text@repo,…". A term with no trans list shows as "kept=".
                rows.append(row.value("source").toString() + "=" + trans.join(','));
            }
            value = rows.join('|');
        }
        parts.append(key + "=" + value);
    }
    return parts.join("  ");
}

void TextTransSuggestTest::suggestionRules_data()
{
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("expected");

    // a and b become editing_segment_pos and caret_pos. With target "en" the pair goes zh→en;
    // otherwise it is reversed (en→zh).
    auto dynamicFor = [](const QString& input, int a, int b, const QString& target = "en") {
        return [=](TextTransCtrl& c, RefServiceControl&) {
            const bool en = target == "en";
            c.dynamicTransSuggestion(en ? Source : Translation, en ? "zh" : "en", en ? Translation : Source, target,
                                     input, a, b);
        };
    };
    // The rows show nine candidates asked for per page: page 1 asks 9 and page 4 asks 36. A plain
    // dynamic suggestion asks 18.
    auto imeFor = [](const QString& input, int a, int b, int page) {
        return [=](TextTransCtrl& c, RefServiceControl&) {
            c.dynamicTransIme(Source, "zh", Translation, "en", input, a, b, page);
        };
    };
    // Queues the scripted answer before the scenario runs, so the scenario's request gets that
    // answer instead of the service's own.
    auto withReply = [](const QJsonObject& reply, const Scenario& then) {
        return [=](TextTransCtrl& c, RefServiceControl& control) {
            control.reply("/api/imt", canned(reply));
            then(c, control);
        };
    };
    auto staticFor = [](const QString& text) {
        return [=](TextTransCtrl& c, RefServiceControl&) { c.searchSuggestions(text, "en", "zh"); };
    };

    // The space rule: "Thanks" with the caret at 6 is sent as "Thanks " with both positions moved
    // to 7. The prefix "Thanks " is drawn bold grey and the rest of the sentence blue.
    QTest::newRow("en: a finished word gets a space")
        << Scenario(dynamicFor("Thanks", 6, 6)) << QStringList{"dynamic_suggestion:Thanks |7|7|18"}
        << QStringList{"tips", "stc", "ime", "more"}
        << "tips=Thanks for the help  stc=<font color=#333333><b>Thanks </b></font><font color=#0052D9>for the help"
           "</font>  ime=0  more=false";
    QTest::newRow("en: a word being typed is sent as it is")
        << Scenario(dynamicFor("Thanks fo", 7, 9)) << QStringList{"dynamic_suggestion:Thanks fo|7|9|18"}
        << QStringList{"tips"} << "tips=Thanks for the help";
    QTest::newRow("en: input ending with a space is sent as it is")
        << Scenario(dynamicFor("Thanks ", 7, 7)) << QStringList{"dynamic_suggestion:Thanks |7|7|18"}
        << QStringList{"tips"} << "tips=Thanks for the help";
    QTest::newRow("zh: no space rule")
        << Scenario(dynamicFor(QStringLiteral("谢"), 1, 1, "zh"))
        << QStringList{QStringLiteral("dynamic_suggestion:谢|1|1|18")} << QStringList{"tips"}
        << QStringLiteral("tips=谢谢你的帮助");
    // A candidate list that fills the requested limit (18 of 18) sets the has-more flag. 17 of 18,
    // in the next row, leaves it false.
    QTest::newRow("18 candidates may have more")
        << Scenario(dynamicFor("Thanks t", 7, 8)) << QStringList{"dynamic_suggestion:Thanks t|7|8|18"}
        << QStringList{"ime", "more"} << "ime=18  more=true";
    QTest::newRow("17 candidates are all there are")
        << Scenario(withReply(QJsonObject{{"ime_suggestion", candidates(17)}}, dynamicFor("Thanks w", 7, 8)))
        << QStringList{"dynamic_suggestion:Thanks w|7|8|18"} << QStringList{"ime", "more", "tips"}
        << "ime=17  more=false  tips=";
    QTest::newRow("page 4 asks for 36")
        << Scenario(imeFor("Thanks t", 7, 8, 4)) << QStringList{"dynamic_suggestion:Thanks t|7|8|36"}
        << QStringList{"ime", "more", "tips"} << "ime=36  more=true  tips=";
    // Only three candidates come back for a limit of 36, so has-more turns false.
    QTest::newRow("page 4 with fewer left")
        << Scenario(imeFor("Thanks wor", 7, 10, 4)) << QStringList{"dynamic_suggestion:Thanks wor|7|10|36"}
        << QStringList{"ime", "more"} << "ime=3  more=false";
    QTest::newRow("page load from 5 to 12")
        << Scenario(imeFor("Thanks, translator", 5, 12, 1)) << QStringList{"dynamic_suggestion:Thanks, translator|5|12|9"}
        << QStringList{"more"} << "more=false";
    // With 12 before 5 nothing is sent, and the has-more flag set just before stays true.
    QTest::newRow("reversed page range sends nothing")
        << Scenario([imeFor](TextTransCtrl& c, RefServiceControl& control) {
               State::instance()->m_textTransDynamicSugIMEHasMore = true;
               imeFor("Thanks, translator", 12, 5, 2)(c, control);
           })
        << QStringList{} << QStringList{"more"} << "more=true";
    // Both selections fall within one debounce, so only the last span (5..12, "morning") is sent.
    QTest::newRow("two selections: only the second is sent")
        << Scenario([](TextTransCtrl& c, RefServiceControl&) {
               c.searchSelectSuggestions("good morning", QStringLiteral("好早上"), 0, 4, "en", "zh");
               c.searchSelectSuggestions("good morning", QStringLiteral("好早上"), 5, 12, "en", "zh");
           })
        << QStringList{"selection_suggestion:morning"} << QStringList{"part"} << QStringLiteral("part=早上");
    // Typing after a selection clears the span list and replaces the pending span request with the
    // dynamic one. The reverse row does the same with the roles swapped.
    QTest::newRow("a selection, then typing: only the typing is sent")
        << Scenario([dynamicFor](TextTransCtrl& c, RefServiceControl& control) {
               c.searchSelectSuggestions("good morning", QStringLiteral("好早上"), 0, 4, "en", "zh");
               dynamicFor("Thanks fo", 7, 9)(c, control);
           })
        << QStringList{"dynamic_suggestion:Thanks fo|7|9|18"} << QStringList{"part", "tips"}
        << "part=  tips=Thanks for the help";
    QTest::newRow("typing, then a selection: only the selection is sent")
        << Scenario([dynamicFor](TextTransCtrl& c, RefServiceControl& control) {
               dynamicFor("Thanks fo", 7, 9)(c, control);
               c.searchSelectSuggestions("good morning", QStringLiteral("好早上"), 0, 4, "en", "zh");
           })
        << QStringList{"selection_suggestion:good"} << QStringList{"part", "tips"} << QStringLiteral("part=好  tips=");
    // A collapsed selection (4..4) empties the span list at once and sends nothing.
    QTest::newRow("a collapsed selection empties the span list")
        << Scenario([](TextTransCtrl& c, RefServiceControl&) {
               State::instance()->setTextTransSelectPartSugStcs({"old"});
               c.searchSelectSuggestions("good morning", QStringLiteral("好早上"), 4, 4, "en", "zh");
           })
        << QStringList{} << QStringList{"part"} << "part=";
    // The span ends at 9, past the 8 characters of "good day", so nothing is sent and the old span
    // list stays.
    QTest::newRow("a span past the sentence sends nothing")
        << Scenario([](TextTransCtrl& c, RefServiceControl&) {
               State::instance()->setTextTransSelectPartSugStcs({"old"});
               c.searchSelectSuggestions("good day", QStringLiteral("好日"), 2, 9, "en", "zh");
           })
        << QStringList{} << QStringList{"part"} << "part=old";
    // The 2000 ms hold keeps the answer away until after the collapse, so that answer must not
    // fill the now-empty list.
    QTest::newRow("the selection collapses before the answer")
        << Scenario([](TextTransCtrl& c, RefServiceControl& control) {
               // Collapsed once the request is out, long before its answer however slow
               // the machine.
               holdBack(control, 2000);
               c.searchSelectSuggestions("good morning", QStringLiteral("好早上"), 0, 4, "en", "zh");
               QTRY_VERIFY_WITH_TIMEOUT(!control.received("/api/imt").isEmpty(), 10000);
               c.searchSelectSuggestions("good morning", QStringLiteral("好早上"), 2, 2, "en", "zh");
           })
        << QStringList{"selection_suggestion:good"} << QStringList{"part"} << "part=";
    QTest::newRow("examples and terms from the service")
        << Scenario(staticFor("I love my cat.")) << QStringList{"static_suggestion:I love my cat."}
        << QStringList{"terms"}
        << QStringLiteral("terms=i=我@default|love=爱@default|cat=猫@default");
    // The rate comes from the translation's score, not the example's: row a has 0.9 and 0.8567 and
    // shows 85.67%. Repo "default" is shown with the fixed label, and other repo names pass
    // through. A missing text gives an empty translation, and an empty trans_list leaves
    // translation, rate and repo all empty.
    QTest::newRow("base names and match rates")
        << Scenario(withReply(
               QJsonObject{{"sentence_example_list",
                            QJsonArray{QJsonObject{{"score", 0.9},
                                                   {"source", "a"},
                                                   {"trans_list", QJsonArray{QJsonObject{{"text", "A"}, {"score", 0.8567},
                                                                                         {"repo_name", "default"}}}}},
                                       QJsonObject{{"score", 1},
                                                   {"source", "b"},
                                                   {"trans_list", QJsonArray{QJsonObject{{"text", "B"}, {"score", 1},
                                                                                         {"repo_name", "Mine"}}}}},
                                       QJsonObject{{"score", 0.1},
                                                   {"source", "c"},
                                                   {"trans_list", QJsonArray{QJsonObject{{"score", 0.123456},
                                                                                         {"repo_name", "x"}}}}},
                                       QJsonObject{{"score", 0.5}, {"source", "d"}, {"trans_list", QJsonArray()}}}},
                           {"term_list", QJsonArray()}},
               staticFor("abc")))
        << QStringList{"static_suggestion:abc"} << QStringList{"stcs", "terms"}
        << QStringLiteral("stcs=a/A/85.67%/公共句库|b/B/100%/Mine|c//12.35%/x|d///  terms=");
    // An empty text sends nothing, and the term list set just before survives.
    QTest::newRow("an empty text asks nothing and keeps the lists")
        << Scenario([](TextTransCtrl& c, RefServiceControl&) {
               State::instance()->setTextTransSelectSugTerms({QVariantMap{{"source", "kept"}}});
               c.searchSuggestions(QString(), "en", "zh");
           })
        << QStringList{} << QStringList{"terms"} << "terms=kept=";
    // A piece of unknown type "other" gets no markup. The angle brackets in the text are still
    // escaped, and the tip stays empty.
    QTest::newRow("unknown piece types unmarked, the text escaped")
        << Scenario(withReply(QJsonObject{{"sentence_suggestion", QJsonObject{{"text", "a<b>c"}}},
                                          {"segment_position",
                                           QJsonArray{QJsonObject{{"type", "other"}, {"start_pos", 0}, {"len", 2}}}}},
                              dynamicFor("Thanks fo", 7, 9)))
        << QStringList{"dynamic_suggestion:Thanks fo|7|9|18"} << QStringList{"stc", "tips", "ime"}
        << "stc=a&lt;b&gt;c  tips=  ime=0";
}

void TextTransSuggestTest::suggestionRules()
{
    QFETCH(Scenario, scenario);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, keys);
    QFETCH(QString, expected);
    scenario(*m_ctrl, *m_control);
    // Past the shared debounce, then until the answers are in.
    QVERIFY(TimerFence::pass(TextTransCtrl::SuggestDelayMs));
    QTRY_COMPARE_WITH_TIMEOUT(requests(), sent, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(describe(keys), expected, 10000);
    // Nothing further is sent or changed once settled.
    QVERIFY(ClientFence::passHeldBack(*m_control, heldBackMs));
    QCOMPARE(requests(), sent);
    QCOMPARE(describe(keys), expected);
}

void TextTransSuggestTest::matchRateText_data()
{
    QTest::addColumn<double>("score");
    QTest::addColumn<QString>("text");
    // At most two decimals with trailing zeros dropped (1.0 → "100%", 0 → "0%"). 0.00005 is
    // 0.005%, which rounds half away from zero to "0.01%".
    QTest::newRow("two decimals") << 0.8567 << "85.67%";
    QTest::newRow("whole") << 1.0 << "100%";
    QTest::newRow("rounded") << 0.123456 << "12.35%";
    QTest::newRow("half away from zero") << 0.00005 << "0.01%";
    QTest::newRow("nothing") << 0.0 << "0%";
}

void TextTransSuggestTest::matchRateText()
{
    QFETCH(double, score);
    QFETCH(QString, text);
    QCOMPARE(SuggestUtil::matchRateText(score), text);
}

void TextTransSuggestTest::markedSentenceAndTip_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("positions");
    QTest::addColumn<QString>("marked");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("imeEnd");
    QTest::addColumn<bool>("spaceAdded");
    QTest::addColumn<QString>("segments");
    QTest::addColumn<QString>("tip");

    // Prefix pieces are marked bold #333333 and suggestion pieces #0052D9. For the tip, the
    // character at imeEnd (4) of "Good morning" is a space, so "Good " + "morning" gives "Good
    // morning".
    QTest::newRow("prefix and suggestion, space kept")
        << "Good morning" << R"([{"type":"prefix","start_pos":0,"len":5},{"type":"suggestion","start_pos":5,"len":7}])"
        << "<font color=#333333><b>Good </b></font><font color=#0052D9>morning</font>" << "Good" << 4 << true
        << R"([{"text":"morning"}])" << "Good morning";
    // Characters before, between and after marked pieces are copied unmarked. With no space added,
    // the tip is the input "ab" plus the segment "cdef".
    QTest::newRow("gap and rest unmarked") << "abcdef" << R"([{"type":"prefix","start_pos":1,"len":2}])"
                                           << "a<font color=#333333><b>bc</b></font>def" << "ab" << 2 << false
                                           << R"([{"text":"cdef"}])" << "abcdef";
    QTest::newRow("markup in the text is escaped")
        << "<i>x</i> & y" << R"([{"type":"suggestion","start_pos":0,"len":8}])"
        << "<font color=#0052D9>&lt;i&gt;x&lt;/i&gt;</font> &amp; y" << "" << 0 << false << R"([])" << "";
    // With the caret at the sentence's end there is no character at 4, so no space is added:
    // "Good" + "x".
    QTest::newRow("caret at the sentence's end reads no space")
        << "Good" << R"([{"type":"prefix","start_pos":0,"len":4}])" << "<font color=#333333><b>Good</b></font>"
        << "Good" << 4 << true << R"([{"text":"x"}])" << "Goodx";
    // The character at 4 is '-', not a space, so the tip is "Good" + "-bye" even though spaceAdded
    // is true.
    QTest::newRow("no space at the caret") << "Good-bye" << R"([])" << "Good-bye" << "Good" << 4 << true
                                           << R"([{"text":"-bye"}])" << "Good-bye";
    // A length near INT_MAX is held to the sentence's end, so the prefix covers "bc".
    QTest::newRow("length near INT_MAX")
        << "abc" << R"([{"type":"prefix","start_pos":1,"len":2147483647},{"type":"suggestion","start_pos":2,"len":1}])"
        << "a<font color=#333333><b>bc</b></font><font color=#0052D9>c</font>" << "" << 0 << false << R"([])" << "";
    // A segment with no "text" adds nothing, leaving the input "Go" as the tip.
    QTest::newRow("segment without text") << "Good" << R"([])" << "Good" << "Go" << 2 << false << R"([{}])" << "Go";
}

void TextTransSuggestTest::markedSentenceAndTip()
{
    QFETCH(QString, sentence);
    QFETCH(QString, positions);
    QFETCH(QString, marked);
    QFETCH(QString, input);
    QFETCH(int, imeEnd);
    QFETCH(bool, spaceAdded);
    QFETCH(QString, segments);
    QFETCH(QString, tip);
    // Converts the JSON arrays to QVariantList, the form SuggestUtil receives them in.
    auto list = [](const QString& json) { return QJsonDocument::fromJson(json.toUtf8()).array().toVariantList(); };
    QCOMPARE(SuggestUtil::markedSentence(sentence, list(positions)), marked);
    QCOMPARE(SuggestUtil::completionTip(input, imeEnd, spaceAdded, sentence, list(segments)), tip);
}

void TextTransSuggestTest::candidateFields()
{
    const QVariantList ime = QJsonDocument::fromJson(R"([
        {"text":"weather","source_str":"Wea","ext_str":"Weather"},
        {"text":"west"},
        {"text":null,"source_str":"w","ext_str":""}])")
                                 .array()
                                 .toVariantList();
    // target comes from source_str and replace from ext_str. When ext_str is absent, replace falls
    // back to text ("west"). A null text becomes empty.
    const QVariantList list = SuggestUtil::candidates(ime);
    QCOMPARE(list.size(), 3);
    auto row = [&list](int i) {
        const QVariantMap m = list.at(i).toMap();
        return QStringList{m.value("text").toString(), m.value("target").toString(), m.value("replace").toString()};
    };
    QCOMPARE(row(0), (QStringList{"weather", "Wea", "Weather"}));
    QCOMPARE(row(1), (QStringList{"west", "", "west"}));
    // An empty replacement given by the server stands.
    QCOMPARE(row(2), (QStringList{"", "w", ""}));
}

void TextTransSuggestTest::newTextDropsPendingSuggestions()
{
    // Examples asked for, then the text changes before they arrive.
    m_control->delay("/api/imt", 500);
    QSignalSpy examples(state(), &State::textTransSelectSugStcsChange);
    m_ctrl->searchSuggestions("I love my cat.", "en", "zh");
    // searchSuggestions empties the example list before its request goes out, which accounts for
    // this one signal.
    QCOMPARE(examples.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_control->received("/api/imt").size(), 1, 10000);
    m_ctrl->translation(QString(), "en", "zh", true, false);
    // The empty translation dropped the pending examples. Past the held answer, no second change
    // arrives and the list stays empty.
    QVERIFY(ClientFence::passHeldBack(*m_control, 500));
    QCOMPARE(examples.count(), 1);
    QVERIFY(state()->textTransSelectSugStcs().isEmpty());

    // A span translation still waiting for the debounce is never sent for the old text.
    m_control->reset();
    // The span request is still in its debounce when the new text arrives, so it is never sent.
    m_ctrl->searchSelectSuggestions("good morning", QStringLiteral("好早上"), 0, 4, "en", "zh");
    m_ctrl->translation("good evening", "en", "zh", true, false);
    // Past both debounces (the typed text's is the longer), then until what they sent is
    // answered: the typed text's translation must not take the next part's delay.
    QVERIFY(TimerFence::pass(TextTransCtrl::TypingDelayMs));
    // Status 0 follows the typed text's translation, and the fence lets everything sent be
    // answered before requests() is checked.
    QTRY_COMPARE_WITH_TIMEOUT(state()->textTransStatus(), 0, 10000);
    QVERIFY(ClientFence::pass());
    QCOMPARE(requests(), QStringList());

    // A span translation in flight is dropped by an explicit translation.
    m_control->reset();
    m_control->delay("/api/imt", 500);
    m_ctrl->searchSelectSuggestions("good morning", QStringLiteral("好早上"), 0, 4, "en", "zh");
    QTRY_COMPARE_WITH_TIMEOUT(requests(), QStringList{"selection_suggestion:good"}, 10000);
    QSignalSpy spans(state(), &State::textTransSelectPartSugStcsChange);
    // An explicit translation (fourth argument false) drops the span answer already in flight, so
    // no span change is emitted.
    m_ctrl->translation("good evening", "en", "zh", false, false);
    QTRY_COMPARE_WITH_TIMEOUT(state()->textTransStatus(), 0, 10000);
    QVERIFY(ClientFence::passHeldBack(*m_control, 500));
    QCOMPARE(spans.count(), 0);
    QVERIFY(state()->textTransSelectPartSugStcs().isEmpty());
}

// The editor was emptied while its suggestion was on its way: the late reply brings no
// tip, sentence or candidates back.
void TextTransSuggestTest::droppedDynamicSuggestionBringsNothing()
{
    m_control->delay("/api/imt", 500);
    m_ctrl->dynamicTransSuggestion(Source, "zh", Translation, "en", "Th", 0, 2);
    QTRY_COMPARE_WITH_TIMEOUT(requests().size(), 1, 10000);
    QSignalSpy tips(state(), &State::textTransDynamicSugTipsChange);
    QSignalSpy sentence(state(), &State::textTransDynamicSugStcChange);
    QSignalSpy ime(state(), &State::textTransDynamicSugIMEChange);
    // Clears the tip at once. The tips and IME spies are reset after this call, but the sentence
    // spy is not, so the drop itself must not emit a sentence change.
    m_ctrl->dropDynamicSuggestion();
    QVERIFY(state()->textTransDynamicSugTips().isEmpty());
    tips.clear();
    ime.clear();
    // Nothing must arrive: wait past the delayed reply.
    QVERIFY(ClientFence::passHeldBack(*m_control, 500));
    QCOMPARE(tips.count(), 0);
    QCOMPARE(sentence.count(), 0);
    QCOMPARE(ime.count(), 0);

    // The next one is answered as before.
    m_ctrl->dynamicTransSuggestion(Source, "zh", Translation, "en", "Th", 0, 2);
    QTRY_VERIFY_WITH_TIMEOUT(!state()->textTransDynamicSugTips().isEmpty(), 10000);
}

void TextTransSuggestTest::failedStaticSuggestionLeavesEmptyLists()
{
    state()->setTextTransSelectSugStcs({QVariantMap{{"source", "old"}}});
    state()->setTextTransSelectSugTerms({QVariantMap{{"source", "old"}}});
    // The service answers "busy" to "/api/imt". The test waits for one HUD message and expects
    // three received requests.
    m_control->retCode("/api/imt", "busy", "Busy now", 3);
    m_ctrl->searchSuggestions("I love my cat.", "en", "zh");
    // The example list is emptied before the request goes out, and both lists stay empty after the
    // failure.
    QVERIFY(state()->textTransSelectSugStcs().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(state()->windowHud().size(), 1, 10000);
    QCOMPARE(m_control->received("/api/imt").size(), 3);
    QVERIFY(state()->textTransSelectSugStcs().isEmpty());
    QVERIFY(state()->textTransSelectSugTerms().isEmpty());
}

void TextTransSuggestTest::throughDispatch()
{
    m_ctrl.reset();
    Dispatch* dispatch = Dispatch::instance();
    // Dispatch builds its own controller. Its start-up requests pass the fence before the control
    // is reset.
    QVERIFY(dispatch->initController(Dispatch::Ctrl_TextTrans));
    QVERIFY(ClientFence::pass());
    m_control->reset();
    // Dispatch calls the controller's method by name with the arguments in a QVariantList. Here
    // the service's own answer gives three examples.
    QVERIFY(dispatch->run(Dispatch::Ctrl_TextTrans, "searchSuggestions", {"I love my cat.", "en", "zh"}));
    QTRY_COMPARE_WITH_TIMEOUT(state()->textTransSelectSugStcs().size(), 3, 10000);
    const QVariantMap best = state()->textTransSelectSugStcs().first().toMap();
    QCOMPARE(best.value("source").toString(), QString("I love my cat and my dog."));
    QCOMPARE(best.value("repoStr").toString(), QStringLiteral("公共句库"));

    QVERIFY(dispatch->run(Dispatch::Ctrl_TextTrans, "searchSelectSuggestions",
                          {"I love my cat.", QStringLiteral("我爱我的猫。"), 2, 6, "en", "zh"}));
    QTRY_COMPARE_WITH_TIMEOUT(state()->textTransSelectPartSugStcs(), QVariantList{QStringLiteral("爱")}, 10000);

    QVERIFY(dispatch->run(Dispatch::Ctrl_TextTrans, "dynamicTransSuggestion",
                          {Source, "zh", Translation, "en", "Thanks t", 7, 8}));
    // A plain dynamic suggestion fills the 18 requested candidates, and page 4 then fills 36 with
    // more still flagged.
    QTRY_COMPARE_WITH_TIMEOUT(state()->textTransDynamicSugIME().size(), 18, 10000);
    QVERIFY(dispatch->run(Dispatch::Ctrl_TextTrans, "dynamicTransIme",
                          {Source, "zh", Translation, "en", "Thanks t", 7, 8, 4}));
    QTRY_COMPARE_WITH_TIMEOUT(state()->textTransDynamicSugIME().size(), 36, 10000);
    QVERIFY(state()->m_textTransDynamicSugIMEHasMore);
    const QVariantMap first = state()->textTransDynamicSugIME().first().toMap();
    // The candidate's target is the fragment being typed, "t" (positions 7..8 of "Thanks t"), and
    // its replacement starts with it.
    QCOMPARE(first.value("target").toString(), QString("t"));
    QVERIFY(first.value("replace").toString().startsWith('t'));
}

// Generates main. The .moc include is needed for the Q_OBJECT class defined in this .cpp.
QTEST_MAIN(TextTransSuggestTest)
#include "tst_texttranssuggest.moc"
