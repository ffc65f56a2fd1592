/*
 * Runs TextTransService against the reference service started by ServiceTestEnv, then checks
 * through RefServiceControl what reached the service and what came back through the callbacks.
 * init makes a new service for each test and copies into State the language map that initTestCase
 * fetched once after signing in, so a test that edits that map cannot affect the next one. A
 * Delivery records each answer, and bodiesOf parses the received request bodies, optionally
 * keeping only those of one header fn. The ordering tests end with a marker translation on a
 * separate service. Once the marker has answered, any earlier answer that was due no later would
 * already have arrived.
 */
#include "ServiceTestEnv.h"
#include "FakeSecretStore.h"
#include "RefService.h"
#include "RefServiceControl.h"
#include "ServiceSession.h"
#include "TestSandbox.h"
#include "platform/fake/FakePlatform.h"
#include "platform/Platform.h"
#include "service/RequestService.h"
#include "service/TextTransService.h"
#include "state/State.h"
#include "state/User.h"
#include "storage/SimpleStorage.h"
#include "util/JsonUtil.h"
#include "util/TimeUtil.h"

#include <QJsonDocument>
#include <QtTest>

#include <functional>
#include <memory>

using ServiceCall = std::function<void(TextTransService& service, const RequestCallback& callback)>;
// QTest data columns and QFETCH need the column type registered as a metatype, so the
// std::function alias must be declared here before bodies_data and guardsSendNothing_data can use
// it.
Q_DECLARE_METATYPE(ServiceCall)

namespace {

// Records the last answer given to one callback, and how many answers came. Tests compare calls
// with 0 or 1 to tell an answer that was cancelled from one that was delivered.
struct Delivery
{
    int calls = 0;
    bool success = false;
    QVariantMap data;

    // The lambda captures this, so the Delivery must stay alive for as long as the callback can
    // still run. Each call overwrites success and data, so after several calls only the last
    // answer is left.
    RequestCallback callback()
    {
        return [this](bool ok, const QVariantMap& map) {
            ++calls;
            success = ok;
            data = map;
        };
    }
};

// Bodies are JSON text. A body that does not parse, or that parses to something other than an
// object, becomes an empty QJsonObject, so the filters that use it see no fn.
QJsonObject parse(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Any value that is not an array is serialised as an object, and a non-object value becomes "{}".
// Both sides of a comparison pass through here, so key order and whitespace never decide the
// result.
QByteArray compact(const QJsonValue& value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

} // namespace

// TextTransService against the reference service: the bodies it sends, its guards, its
// reply holders and the language cache.
class TextTransServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void bodies_data();
    void bodies();
    void guardsSendNothing_data();
    void guardsSendNothing();
    void languageResolution_data();
    void languageResolution();
    void splitsAnalysedText();
    void positionsOutsideTheTextFail_data();
    void positionsOutsideTheTextFail();
    void newerTranslationSilencesOlder();
    void suggestionsLeaveTranslationAlone();
    void supersededRetryStaysSilent();
    void languageCache_data();
    void languageCache();

private:
    // Bodies received on a path, optionally only those of one "/api/imt" function.
    QJsonArray bodiesOf(const QString& path, const QString& fn = QString());
    // The texts of the translation requests received, in order.
    QStringList translatedTexts();
    // Text of the marker translation. translatedTexts expects it as the last auto_translation
    // text, after the text of the test's own translation.
    static constexpr const char* MarkerText = "good night";
    void translateAfter(int delayMs);
    // Created again in init, so every test starts with no pending requests and no superseded
    // translations.
    QSharedPointer<TextTransService> m_service;
    ServiceTestEnv m_env;
    // Bound to m_env, which is declared just above it and so is constructed first. Swapping the
    // two declarations would bind the reference before the environment exists.
    RefService& m_ref = m_env.service();
    RefServiceControl* m_control = nullptr;
    QSharedPointer<FakeSecretStore> m_secrets;
    // Language map fetched once in initTestCase and put back into State by init, because
    // languageResolution installs a changed copy.
    QVariantMap m_langs;
};

void TextTransServiceTest::initTestCase()
{
    QVERIFY(m_env.start());
    m_control = m_env.control();
    m_secrets = m_env.secrets();
    // The attempt timeout is set before any request is made, so every request in every test uses
    // it.
    RequestService::setAttemptTimeoutForTesting(10000);
    QVERIFY(ServiceSession::signIn(*m_control, "translator"));

    // The language map the page would hold.
    auto service = QSharedPointer<TextTransService>::create();
    Delivery langs;
    // A service of its own is used here because m_service only exists once init runs. The true
    // flag asks for a fetch, which languageCache relies on, so the map comes from the reference
    // service.
    service->supportLang(langs.callback(), true);
    QTRY_COMPARE_WITH_TIMEOUT(langs.calls, 1, 10000);
    QVERIFY(langs.success);
    m_langs = langs.data;
    // languageResolution expects "en" to be zh's first preferable target, so the map is checked
    // here before any test depends on it.
    QCOMPARE(m_langs.value("zh").toMap().value("targetPrf").toList().value(0).toString(), QString("en"));
}

// Takes the first entry of text_list from each auto_translation body, in the order the control
// reports them. A translation that never reached its second stage adds nothing.
QStringList TextTransServiceTest::translatedTexts()
{
    QStringList texts;
    for (const QJsonValue& body : bodiesOf("/api/imt", "auto_translation"))
        texts << body.toObject().value("source").toObject().value("text_list").toArray().at(0).toString();
    return texts;
}

// A translation of MarkerText on a service of its own, its first request held by the
// service for delayMs, sent now and awaited: whatever an earlier translation still had
// on its way, due no later, has come before its answer.
void TextTransServiceTest::translateAfter(int delayMs)
{
    // With 0 no hold is added, so whatever delays were queued earlier stay as they were.
    if (delayMs > 0)
        m_control->delay("/api/imt", delayMs);
    // A separate instance is used because a new translate on m_service would supersede what it
    // still has pending, which is the very thing the callers are watching.
    const auto marker = QSharedPointer<TextTransService>::create();
    Delivery delivery;
    marker->translate(MarkerText, "en", "zh", delivery.callback(), false, false, 1);
    QTRY_COMPARE_WITH_TIMEOUT(delivery.calls, 1, 15000);
    QVERIFY(delivery.success);
}

// The service is released while the platform is still installed, and only then is the platform
// removed.
void TextTransServiceTest::cleanupTestCase()
{
    m_service.reset();
    Platform::install(nullptr);
}

void TextTransServiceTest::init()
{
    // Tests compare exact counts of received requests and set delays, replies and failure codes,
    // so all of that starts again from the control's reset state.
    m_control->reset();
    m_service = QSharedPointer<TextTransService>::create();
    // Restores the fetched language map, which languageResolution may have replaced.
    State::instance()->setTextTransLangData(m_langs);
    State::instance()->setWindowHud({});
}

// A fn filter only matches bodies whose header has that fn. With no fn, every body on the path is
// returned, including bodies that have no header.
QJsonArray TextTransServiceTest::bodiesOf(const QString& path, const QString& fn)
{
    QJsonArray result;
    for (const QJsonValue& request : m_control->received(path)) {
        const QJsonObject body = parse(request.toObject().value("body").toString());
        // A body without a header, or without fn in it, compares as an empty string. It is kept
        // only when no filter was asked for.
        if (fn.isEmpty() || body.value("header").toObject().value("fn").toString() == fn)
            result.append(body);
    }
    return result;
}

// Each row gives one service call and the exact sequence of bodies the reference service must
// receive on one path. Key order in the expected strings does not matter, because both sides are
// parsed before they are compared.
void TextTransServiceTest::bodies_data()
{
    QTest::addColumn<ServiceCall>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // every body on the path, in order; $S session, $K key, $U user, $I id

    const QString imt = "/api/imt";
    // Fragment that the translation and suggestion bodies all carry unchanged, key spelling
    // included.
    const QString ref = R"("refernece":{"sentence_lib":[],"term_lib":[]})";
    // Full header for the /api/imt functions; %1 is filled with the function name.
    const QString header = R"({"client_key":"$K","fn":"%1","session":"$S","user":"$U"})";
    // Header used on the history paths: it carries no fn, and it names the user under user_name.
    const QString historyHeader = R"({"client_key":"$K","session":"$S","user_name":"$U"})";

    // The language list goes out with only fn in its header, with no session, key or user.
    QTest::newRow("language list") << ServiceCall([](TextTransService& s, const RequestCallback& c) { s.supportLang(c, true); })
                                   << imt << R"([{"header":{"fn":"support_lang"},"sort_by":"pinyin","type":"auto_translation"}])";
    QTest::newRow("suggestion languages")
        << ServiceCall([](TextTransService& s, const RequestCallback& c) { s.suggestSurpportLang(c); }) << imt
        << QString(R"([{"header":%1,"sort_by":"pinyin","type":"dynamic_suggestion"}])").arg(header.arg("support_lang"));
    // Two bodies in order: the analysis of the whole text, then one translation whose text_list
    // holds the two sentences that the analysis split out.
    QTest::newRow("translation, both stages")
        << ServiceCall([](TextTransService& s, const RequestCallback& c) {
               s.translate("Hello world.\nI love you.", "en", "zh", c, true, false, 3);
           })
        << imt
        << QString(R"([{"header":%1,"normalize":{"merge_broken_line":true},"text":"Hello world.\nI love you.","type":"plain"},)"
                   R"({"header":%2,"model_category":"normal",%3,"source":{"lang":"en","text_list":["Hello world.","I love you."]},)"
                   R"("target":{"lang":"zh"},"type":"plain"}])")
               .arg(header.arg("text_analysis"), header.arg("auto_translation"), ref);
    // A static suggestion sends its text whole under source.text, not as a list, together with
    // phrase and sentence limits of 3.
    QTest::newRow("static suggestion")
        << ServiceCall([](TextTransService& s, const RequestCallback& c) { s.suggest("good morning", "en", "zh", c); }) << imt
        << QString(R"([{"header":%1,"limit":{"phrase":3,"sentence":3},"model_category":"normal",%2,)"
                   R"("source":{"lang":"en","text":"good morning"},"target":{"lang":"zh"},"type":"plain"}])")
               .arg(header.arg("static_suggestion"), ref);
    // The span is cut in UTF-16 units: the emoji takes two.
    QTest::newRow("selection suggestion")
        << ServiceCall([](TextTransService& s, const RequestCallback& c) {
               // In UTF-16, "a" is at 0, the emoji at 1 and 2, "b" at 3 and "c" at 4. The span 1
               // to 4 therefore gives the segments "a", then the emoji with "b" as the selection,
               // then "c".
               s.selectSuggest(QStringLiteral("a\U0001F600bc"), "x", 1, 4, "en", "zh", c);
           })
        << imt
        << QString(R"([{"header":%1,"limit":{"select":2},%2,"source":{"lang":"en","segment_list":[)"
                   R"({"status":"","str":"a","type":""},{"status":"selection","str":"%3b","type":""},{"status":"","str":"c","type":""}],)"
                   R"("text":"a%3bc"},"target":{"lang":"zh","text":"x"}}])")
               .arg(header.arg("selection_suggestion"), ref, QStringLiteral("\U0001F600"));
    QTest::newRow("dynamic suggestion")
        << ServiceCall([](TextTransService& s, const RequestCallback& c) {
               // The two positions after "ty" go out as editing_segment_pos 3 and caret_pos 5.
               // guardsSendNothing shows that a caret before the segment position sends nothing.
               s.dynamicTransSuggest("src", "en", "tgt", "zh", "ty", 3, 5, 2, c);
           })
        << imt
        << QString(R"([{"header":%1,"limit":{"ime":18,"segment":1},%2,"source":{"lang":"en","text":"src"},)"
                   R"("target":{"caret_pos":5,"editing_segment_pos":3,"lang":"zh","text":"tgt","text_typing":"ty"}}])")
               .arg(header.arg("dynamic_suggestion"), ref);
    QTest::newRow("history upload")
        << ServiceCall([](TextTransService& s, const RequestCallback& c) {
               // Both segment lists go out as given, human_modified carries the bool argument, and
               // user_id is filled in from the signed-in User.
               s.addTransHistory("src", "tgt", {QVariantMap{{"start", 0}, {"len", 3}}}, {QVariantMap{{"start", 0}, {"len", 3}}},
                                 "en", "zh", true, c);
           })
        << "/api/transtask/addTransHistory"
        << QString(R"([{"header":%1,"value":{"human_modified":true,"src_lang":"en","src_segment_list":[{"len":3,"start":0}],)"
                   R"("src_text":"src","tgt_lang":"zh","tgt_segment_list":[{"len":3,"start":0}],"tgt_text":"tgt","type":"text","user_id":"$I"}}])")
               .arg(historyHeader);
    // Page number and page size go out under page, and the user id is the value.
    QTest::newRow("history page")
        << ServiceCall([](TextTransService& s, const RequestCallback& c) { s.getTransHistory(2, 20, c); })
        << "/api/transtask/findTransHistoryByUserIdByPage"
        << QString(R"([{"header":%1,"page":{"page":2,"size":20},"value":"$I"}])").arg(historyHeader);
    QTest::newRow("history entry")
        << ServiceCall([](TextTransService& s, const RequestCallback& c) { s.getTransHistoryDetail("h7", c); })
        << "/api/transtask/fetchTransHistory" << QString(R"([{"header":%1,"value":"h7"}])").arg(historyHeader);
    QTest::newRow("history removal")
        << ServiceCall([](TextTransService& s, const RequestCallback& c) { s.removeTransHistory("h7", c); })
        << "/api/transtask/deleteTransHistory"
        << QString(R"([{"header":%1,"value":{"id":"h7","user_id":"$I"}}])").arg(historyHeader);
}

void TextTransServiceTest::bodies()
{
    QFETCH(ServiceCall, call);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // Placeholders are filled from the User that initTestCase signed in. The chained replace calls
    // change expected in place.
    const User* user = User::instance();
    // The service shows a session only masked.
    expected.replace("$S", m_control->masked(user->session)).replace("$K", user->clientKey).replace("$U", user->userName).replace("$I", user->userId);

    Delivery delivery;
    // Only the number of answers is awaited, not success, since the bodies are what this test
    // checks.
    call(*m_service, delivery.callback());
    QTRY_COMPARE_WITH_TIMEOUT(delivery.calls, 1, 15000);
    // Retries of a failing function repeat the same body; one of each is compared.
    QJsonArray distinct;
    for (const QJsonValue& body : bodiesOf(path)) {
        // Only runs of equal bodies are collapsed. Three identical retries become one, but the
        // same body sent again after a different one is still kept.
        if (distinct.isEmpty() || distinct.last() != body)
            distinct.append(body);
    }
    QCOMPARE(compact(distinct), compact(QJsonDocument::fromJson(expected.toUtf8()).array()));
}

// Each row is a call whose arguments the service must refuse before sending anything.
void TextTransServiceTest::guardsSendNothing_data()
{
    QTest::addColumn<ServiceCall>("call");
    // Start and end are equal, so the selection is empty.
    QTest::newRow("selection of nothing") << ServiceCall([](TextTransService& s, const RequestCallback& c) {
        s.selectSuggest("abcdef", "x", 3, 3, "en", "zh", c);
    });
    // End 7 lies past the 6 units of "abcdef".
    QTest::newRow("selection beyond the text") << ServiceCall([](TextTransService& s, const RequestCallback& c) {
        s.selectSuggest("abcdef", "x", 3, 7, "en", "zh", c);
    });
    // The caret (4) comes before the editing segment position (5).
    QTest::newRow("caret before the segment") << ServiceCall([](TextTransService& s, const RequestCallback& c) {
        s.dynamicTransSuggest("a", "en", "b", "zh", "", 5, 4, 1, c);
    });
    // An empty source text is not uploaded.
    QTest::newRow("history of nothing") << ServiceCall([](TextTransService& s, const RequestCallback& c) {
        s.addTransHistory("", "t", {}, {}, "en", "zh", false, c);
    });
    // With an empty id there is nothing to remove.
    QTest::newRow("removal without id") << ServiceCall([](TextTransService& s, const RequestCallback& c) {
        s.removeTransHistory("", c);
    });
}

// Relies on requests reaching the reference service in the order they are sent.
void TextTransServiceTest::guardsSendNothing()
{
    QFETCH(ServiceCall, call);
    Delivery guarded;
    call(*m_service, guarded.callback());
    // A request sent afterwards marks the point by which a guarded one would have arrived.
    Delivery marker;
    m_service->suggestSurpportLang(marker.callback());
    QTRY_COMPARE_WITH_TIMEOUT(marker.calls, 1, 10000);
    // Exactly one request must have arrived, and it is the marker's; anything the guarded call had
    // sent would make the count 2 or more.
    QCOMPARE(m_control->received().size(), 1);
    QCOMPARE(guarded.calls, 0);
}

// Each row gives the input languages and what the translation must resolve them to, or that it
// must fail.
void TextTransServiceTest::languageResolution_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("withoutPreferred"); // zh loses its preferable targets
    QTest::addColumn<QString>("resolved");      // "from>to", empty: callback(false) after the analysis alone

    // The reference service detects this text as zh, so "auto" becomes zh and the target is kept.
    QTest::newRow("detected, target kept") << QStringLiteral("今天天气很好") << "auto" << "ja" << false << "zh>ja";
    // When the detected language equals the target, the target becomes zh's first preferable
    // entry, "en", as initTestCase checked.
    QTest::newRow("detected equals target: first preferable") << QStringLiteral("今天天气很好") << "auto" << "zh" << false << "zh>en";
    QTest::newRow("no target: first preferable") << QStringLiteral("今天天气很好") << "auto" << "" << false << "zh>en";
    // With zh's preferable list emptied there is no target to fall back on, so the translation
    // fails after the analysis.
    QTest::newRow("detected equals target, nothing preferable") << QStringLiteral("今天天气很好") << "auto" << "zh" << true << "";
    // Explicit and equal languages also fail before any translation is sent.
    QTest::newRow("given languages equal") << "good morning" << "en" << "en" << false << "";
    QTest::newRow("given languages are sent as given") << "good morning" << "fr" << "de" << false << "fr>de";
}

// Compares the resolved pair both in the callback data and in the single auto_translation body.
void TextTransServiceTest::languageResolution()
{
    QFETCH(QString, text);
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(bool, withoutPreferred);
    QFETCH(QString, resolved);
    // The changed copy goes into State only, so the next init puts the full map back.
    if (withoutPreferred) {
        QVariantMap langs = m_langs;
        QVariantMap zh = langs.value("zh").toMap();
        zh.insert("targetPrf", QVariantList());
        langs.insert("zh", zh);
        State::instance()->setTextTransLangData(langs);
    }

    Delivery delivery;
    m_service->translate(text, source, target, delivery.callback(), false, false, 1);
    QTRY_COMPARE_WITH_TIMEOUT(delivery.calls, 1, 10000);
    const QJsonArray translations = bodiesOf("/api/imt", "auto_translation");
    // A failure must come with an empty map, and no auto_translation body may have been sent.
    if (resolved.isEmpty()) {
        QVERIFY(!delivery.success);
        QCOMPARE(delivery.data, QVariantMap());
        QCOMPARE(translations.size(), 0);
        return;
    }
    QVERIFY(delivery.success);
    // For example "zh>en" gives from "zh" and to "en".
    const QString from = resolved.section('>', 0, 0);
    const QString to = resolved.section('>', 1, 1);
    QCOMPARE(delivery.data.value("source_lang").toString(), from);
    QCOMPARE(delivery.data.value("target_lang").toString(), to);
    QCOMPARE(translations.size(), 1);
    const QJsonObject body = translations.at(0).toObject();
    QCOMPARE(body.value("source").toObject().value("lang").toString(), from);
    QCOMPARE(body.value("target").toObject().value("lang").toString(), to);
}

// The analysis answer is set here so that the sentence positions are known. The translation stage
// is still answered by the reference service, as the French result shows.
void TextTransServiceTest::splitsAnalysedText()
{
    // Leading blanks, a literal gap that looks like a placeholder, and text after the
    // last sentence; positions count UTF-16 units (the emoji is two).
    const QString analysed = QStringLiteral("  Hi \U0001F600 world.$1 good morning!\n");
    // Sentence 0 covers units 2 to 13: "Hi " is 3 units, the emoji 2 and " world." 7, so 12 in
    // all. The gap "$1 " takes 14 to 16, and sentence 1 covers 17 to 29.
    m_control->reply("/api/imt",
                     QJsonObject{{"header", QJsonObject{{"ret_code", "succ"}}},
                                 {"language", "en"},
                                 {"text", analysed},
                                 {"sentence_list", QJsonArray{QJsonObject{{"str", QStringLiteral("Hi \U0001F600 world.")}, {"start", 2}, {"len", 12}},
                                                              QJsonObject{{"str", "good morning!"}, {"start", 17}, {"len", 13}}}}});
    Delivery delivery;
    m_service->translate(QStringLiteral("anything"), "en", "fr", delivery.callback(), false, false, 1);
    QTRY_COMPARE_WITH_TIMEOUT(delivery.calls, 1, 10000);
    QVERIFY(delivery.success);
    const QVariantMap r = delivery.data;
    // The analysed text, not the "anything" that was passed in, comes back as the source.
    QCOMPARE(r.value("realSourceText").toString(), analysed);
    // Gaps and sentence indices alternate: the leading blanks, sentence 0, the literal "$1 ", then
    // sentence 1. The list ends at sentence 1; the trailing newline is not in it.
    QCOMPARE(r.value("origin_text_subs").toList(), (QVariantList{"  ", 0, "$1 ", 1}));
    // A QVariantList comparison can succeed across numeric types, so the type of the index is
    // checked separately: it must be int.
    QCOMPARE(r.value("origin_text_subs").toList().at(1).userType(), int(QMetaType::Int));
    QCOMPARE(compact(QJsonValue::fromVariant(r.value("origin_sections"))), QByteArray(R"([{"len":12,"start":2},{"len":13,"start":17}])"));
    QCOMPARE(r.value("auto_translation").toList().size(), 2);
    // One translation comes back for each analysed sentence, in sentence order.
    QCOMPARE(r.value("auto_translation").toList().at(1).toString(), QString("Bon matin!"));
    QCOMPARE(r.value("header").toMap().value("ret_code").toString(), QString("succ"));
}

// Each row gives one start and length for a sentence in the analysis answer, and whether the
// translation must succeed.
void TextTransServiceTest::positionsOutsideTheTextFail_data()
{
    QTest::addColumn<QJsonValue>("start");
    QTest::addColumn<QJsonValue>("len");
    QTest::addColumn<bool>("ok");
    // The text is 12 UTF-16 units long.
    QTest::newRow("whole text") << QJsonValue(0) << QJsonValue(12) << true;
    QTest::newRow("empty at the end") << QJsonValue(12) << QJsonValue(0) << true;
    // 5 + 8 = 13 is one unit past the end.
    QTest::newRow("one past the end") << QJsonValue(5) << QJsonValue(8) << false;
    QTest::newRow("start past the end") << QJsonValue(13) << QJsonValue(0) << false;
    QTest::newRow("negative start") << QJsonValue(-1) << QJsonValue(3) << false;
    QTest::newRow("negative length") << QJsonValue(3) << QJsonValue(-2) << false;
    // The sum does not fit in an int, so it must not wrap into a value that passes the check.
    QTest::newRow("sum overflows") << QJsonValue(2147483647) << QJsonValue(1) << false;
    // A double far beyond the int range must be rejected rather than converted.
    QTest::newRow("beyond int") << QJsonValue(1e20) << QJsonValue(1) << false;
    // Positions must be whole numbers.
    QTest::newRow("fraction") << QJsonValue(1.5) << QJsonValue(2) << false;
}

// The analysis reply holds a single sentence at the row's position.
void TextTransServiceTest::positionsOutsideTheTextFail()
{
    QFETCH(QJsonValue, start);
    QFETCH(QJsonValue, len);
    QFETCH(bool, ok);
    m_control->reply("/api/imt",
                     QJsonObject{{"header", QJsonObject{{"ret_code", "succ"}}},
                                 {"language", "en"},
                                 {"text", "Hello world."},
                                 {"sentence_list", QJsonArray{QJsonObject{{"str", "Hello world."}, {"start", start}, {"len", len}}}}});
    Delivery delivery;
    m_service->translate(QStringLiteral("Hello world."), "en", "fr", delivery.callback(), false, false, 1);
    QTRY_COMPARE_WITH_TIMEOUT(delivery.calls, 1, 10000);
    // A success sends the analysis and then the translation, so 2 requests; a failure stops after
    // the analysis, so 1.
    QCOMPARE(delivery.success, ok);
    // A failure sends nothing further.
    QCOMPARE(m_control->received("/api/imt").size(), ok ? 2 : 1);
}

// The first analysis is held for 300, and the second translate on the same service supersedes it
// before it can answer.
void TextTransServiceTest::newerTranslationSilencesOlder()
{
    m_control->delay("/api/imt", 300);
    Delivery first;
    Delivery second;
    m_service->translate("good morning", "en", "zh", first.callback(), false, false, 1);
    // Issued straight after the first one, while the first analysis is still held.
    m_service->translate("thanks", "en", "zh", second.callback(), false, false, 1);
    QTRY_COMPARE_WITH_TIMEOUT(second.calls, 1, 10000);
    QVERIFY(second.success);
    QCOMPARE(second.data.value("auto_translation").toList(), QVariantList{QStringLiteral("谢谢")});
    // Whether or not the cancelled analysis got out, its answer goes nowhere.
    translateAfter(300);
    QCOMPARE(first.calls, 0);
    // Only "thanks" and the marker reached the translation stage, so the superseded translation
    // never sent its second request.
    QCOMPARE(translatedTexts(), (QStringList{"thanks", MarkerText}));
}

// Suggestions and selection suggestions run on the same service as a translation, and none of them
// may cancel the others.
void TextTransServiceTest::suggestionsLeaveTranslationAlone()
{
    m_control->delay("/api/imt", 400);
    Delivery translation;
    Delivery suggestion;
    Delivery selection;
    m_service->translate("good morning", "en", "zh", translation.callback(), false, false, 1);
    m_service->suggest("good", "en", "zh", suggestion.callback());
    // The span 0 to 4 selects "good".
    m_service->selectSuggest("good morning", "x", 0, 4, "en", "zh", selection.callback());
    QTRY_COMPARE_WITH_TIMEOUT(translation.calls, 1, 15000);
    QVERIFY(translation.success);
    QCOMPARE(translation.data.value("auto_translation").toList(), QVariantList{QStringLiteral("好早上")});
    // Neither suggestion kind cancelled the other.
    QTRY_COMPARE_WITH_TIMEOUT(suggestion.calls, 1, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(selection.calls, 1, 15000);
}

// Retries are allowed (last argument 3), so the failed analysis is sent again.
void TextTransServiceTest::supersededRetryStaysSilent()
{
    // The first translation's analysis fails once; its retry (not held) is slow. A newer
    // translation starts meanwhile and is slow too. The stale retry must neither release
    // the newer request nor go on to its own second stage and answer.
    m_control->retCode("/api/imt", "busy", QString());
    // Two holds are queued, for the retry and then for the newer translation's request.
    m_control->delay("/api/imt", 700);
    m_control->delay("/api/imt", 1500);
    Delivery older;
    Delivery newer;
    m_service->translate("good morning", "en", "zh", older.callback(), false, false, 3);
    // Two requests received means the failed analysis and its retry, so the newer translation
    // starts while the retry is still held.
    QTRY_COMPARE_WITH_TIMEOUT(m_control->received("/api/imt").size(), 2, 10000);
    m_service->translate("thanks", "en", "zh", newer.callback(), false, false, 3);
    QTRY_COMPARE_WITH_TIMEOUT(newer.calls, 1, 15000);
    QVERIFY(newer.success);
    QCOMPARE(newer.data.value("auto_translation").toList(), QVariantList{QStringLiteral("谢谢")});
    // No extra hold is added; the marker only has to come after the two held requests.
    translateAfter(0);
    QCOMPARE(older.calls, 0);
    QCOMPARE(translatedTexts(), (QStringList{"thanks", MarkerText}));
}

// Each row puts one value under the cache key and says whether supportLang(false) must answer from
// it.
void TextTransServiceTest::languageCache_data()
{
    QTest::addColumn<QVariant>("stored");     // what the cache key holds
    QTest::addColumn<bool>("used");           // answered from the cache, nothing sent
    QTest::addColumn<bool>("keyRemains");     // the key is still there before the answer is stored

    // Unsigned seconds. Every row offsets from this value, so each row is measured against the
    // same moment.
    const quint32 now = TimeUtil::currentSecs();
    // A well-formed record: three language entries plus the time it was stored under "$time".
    auto record = [](quint32 time) {
        return QVariant(JsonUtil::mapToStr(QVariantMap{{"a", QVariantMap{{"name", "A"}}},
                                                       {"b", QVariantMap()},
                                                       {"c", QVariantMap()},
                                                       {"$time", time}}));
    };
    // Five seconds younger than a day, so still used.
    QTest::newRow("one day old") << record(now - 86400 + 5) << true << true;
    // Over a day old, so ignored, and the key is gone by the time the failed fetch answers.
    QTest::newRow("older than a day") << record(now - 86401 - 5) << false << false;
    QTest::newRow("stored in the future") << record(now + 3600) << false << false;
    // Holds only one entry besides $time and is refused, while the three-entry record above is
    // accepted; the key is kept.
    QTest::newRow("too small") << QVariant(JsonUtil::mapToStr(QVariantMap{{"a", 1}, {"$time", now}})) << false << true;
    QTest::newRow("not JSON") << QVariant(QString("garbage")) << false << true;
}

// Sets the cache, then makes the service fail so that no fetch can overwrite the key, which lets
// the test see what happened to the value it stored.
void TextTransServiceTest::languageCache()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, used);
    QFETCH(bool, keyRemains);
    SimpleStorage::instance()->setValue(TextTransService::CacheKey, stored);
    // The service is made to fail, so that nothing it fetches replaces the key.
    m_control->retCode("/api/imt", "down", QString(), 3);

    Delivery delivery;
    m_service->supportLang(delivery.callback(), false);
    // An answer from the cache comes back synchronously: calls is checked at once, without
    // waiting, nothing has been sent, and $time has been stripped from the keys.
    if (used) {
        QCOMPARE(delivery.calls, 1);
        QVERIFY(delivery.success);
        QCOMPARE(delivery.data.keys(), (QStringList{"a", "b", "c"}));
        QCOMPARE(m_control->received().size(), 0);
        return;
    }
    // The cache was refused and the fetch fails, so the callback reports failure and the key is
    // either removed or left as it was, per the row.
    QTRY_COMPARE_WITH_TIMEOUT(delivery.calls, 1, 10000);
    QVERIFY(!delivery.success);
    QCOMPARE(SimpleStorage::instance()->value(TextTransService::CacheKey).isValid(), keyRemains);

    // A successful fetch stores the map with its time.
    Delivery fetched;
    // The true flag fetches again. Its success must store the map, overwriting whatever the row
    // left.
    m_service->supportLang(fetched.callback(), true);
    QTRY_COMPARE_WITH_TIMEOUT(fetched.calls, 1, 10000);
    QVERIFY(fetched.success);
    QVERIFY(!fetched.data.contains("$time"));
    const QVariantMap cached = JsonUtil::mapFromStr(SimpleStorage::instance()->value(TextTransService::CacheKey).toString());
    // The stored map is the answer plus one $time entry, which the callback's copy never shows.
    QCOMPARE(cached.size(), fetched.data.size() + 1);
    // The stored time must be within 60 seconds of now, which allows for a slow run.
    QVERIFY(qAbs(qint64(cached.value("$time").toUInt()) - qint64(TimeUtil::currentSecs())) < 60);
}

// No GUI application is created; the event loop that QTRY needs is still there.
QTEST_GUILESS_MAIN(TextTransServiceTest)
#include "tst_texttransservice.moc"
