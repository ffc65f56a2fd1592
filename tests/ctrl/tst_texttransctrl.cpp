/*
 * Qt Test cases that drive TextTransCtrl against a reference service started once in initTestCase,
 * which also signs in and loads the language map that init re-applies before each case. init
 * resets the service control and the translation fields of the State singleton, then builds and
 * mounts a fresh controller; cleanup drops it and releases any controller Dispatch created.
 * Outcomes are read from State and from the request bodies the service recorded, which bodiesOf
 * filters by function name. mergeTranslation and editorLineHeight are table-driven; the rest wait
 * on the event loop with QTRY timeouts.
 */
#include "ServiceTestEnv.h"
#include "ClientFence.h"
#include "FakeSecretStore.h"
#include "RefService.h"
#include "RefServiceControl.h"
#include "ServiceSession.h"
#include "TestSandbox.h"
#include "TimerFence.h"
#include "ctrl/Dispatch.h"
#include "ctrl/TextTransCtrl.h"
#include "platform/fake/FakePlatform.h"
#include "platform/Platform.h"
#include "service/RequestService.h"
#include "service/TextTransService.h"
#include "state/State.h"
#include "state/User.h"

#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <memory>

namespace {

// Compact JSON bytes let index lists be compared as plain strings; QJsonObject sorts its keys, so
// each entry reads "len" before "start".
QByteArray compact(const QVariant& value)
{
    return QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
}

// Invalid JSON or a non-object document gives an empty object, so a malformed body simply matches
// no function name.
QJsonObject parse(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

// TextTransCtrl: merging, the translation flow against the reference service, the
// history upload and the editors' line height.
class TextTransCtrlTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void mergeTranslation_data();
    void mergeTranslation();
    void attemptsByKind_data();
    void attemptsByKind();
    void replyForShorterTextIsDropped();
    void emptyingDropsTheReplyInFlight();
    void autoSourceStaysAuto();
    void mergedLinesReplaceTheInput();
    void throughDispatchWithHistory();
    void releaseKeepsTwentyHistoryRows();
    void editorLineHeight_data();
    void editorLineHeight();

private:
    QJsonArray bodiesOf(const QString& fn);
    State* state() const { return State::instance(); }

    ServiceTestEnv m_env;
    // Bound after m_env is constructed, because members initialize in declaration order and m_env
    // is declared first.
    RefService& m_ref = m_env.service();
    RefServiceControl* m_control = nullptr;
    QSharedPointer<FakeSecretStore> m_secrets;
    // Fetched once in initTestCase and written back in every init, so each case starts from the
    // same language map.
    QVariantMap m_langs;
    QSharedPointer<TextTransCtrl> m_ctrl;
};

void TextTransCtrlTest::initTestCase()
{
    QVERIFY(m_env.start());
    m_control = m_env.control();
    m_secrets = m_env.secrets();
    RequestService::setAttemptTimeoutForTesting(10000);
    QVERIFY(ServiceSession::signIn(*m_control, "writer"));

    auto service = QSharedPointer<TextTransService>::create();
    bool done = false;
    // The callback stores the success flag and the languages; QTRY_VERIFY spins the event loop
    // until the reply has set done.
    service->supportLang([&](bool ok, const QVariantMap& langs) { done = ok; m_langs = langs; }, true);
    QTRY_VERIFY(done);
}

void TextTransCtrlTest::init()
{
    m_control->reset();
    state()->setTextTransLangData(m_langs);
    state()->setTextTransResult(QString());
    state()->setTextTransSourceIndexes({});
    state()->setTextTransResultIndexes({});
    // Reset on the fields themselves, so a flag or block left by autoSourceStaysAuto or
    // mergedLinesReplaceTheInput cannot carry into the next case.
    state()->m_textTransSourceLangAutoUpdate = false;
    state()->m_textTransSourceRequestBlock = 0;
    state()->setWindowHud({});
    state()->setTextTransHistory({}, false);
    // No Qt parent, so the shared pointer alone owns the controller; mounted() runs right after
    // construction, as it does when the page shows.
    m_ctrl.reset(new TextTransCtrl(nullptr));
    m_ctrl->mounted();
}

void TextTransCtrlTest::cleanup()
{
    m_ctrl.reset();
    // throughDispatchWithHistory makes Dispatch create its own TextTransCtrl; releasing it keeps
    // that instance out of later cases.
    Dispatch::instance()->releaseController(Dispatch::Ctrl_TextTrans);
}

void TextTransCtrlTest::cleanupTestCase()
{
    Platform::install(nullptr);
}

QJsonArray TextTransCtrlTest::bodiesOf(const QString& fn)
{
    QJsonArray result;
    // /api/imt serves several functions, so each recorded body, stored as a JSON string, is parsed
    // and kept only when header.fn matches.
    for (const QJsonValue& request : m_control->received("/api/imt")) {
        const QJsonObject body = parse(request.toObject().value("body").toString());
        if (body.value("header").toObject().value("fn").toString() == fn)
            result.append(body);
    }
    return result;
}

void TextTransCtrlTest::mergeTranslation_data()
{
    QTest::addColumn<QVariantList>("pieces");
    QTest::addColumn<QVariantList>("segments");
    QTest::addColumn<bool>("space");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("indexes");

    // An int piece picks that segment and a string piece is copied as written. In the first row
    // "Hello." takes 0..5, the literal space takes 6, and "World." starts at 7 with length 6.
    const QVariantList two{"Hello.", "World."};
    QTest::newRow("literal space between sentences") << QVariantList{0, " ", 1} << two << true << "Hello. World."
                                                     << R"([{"len":6,"start":0},{"len":6,"start":7}])";
    QTest::newRow("spaced language joins with one space") << QVariantList{0, 1} << two << true << "Hello. World."
                                                          << R"([{"len":6,"start":0},{"len":6,"start":7}])";
    QTest::newRow("unspaced language joins directly") << QVariantList{0, 1} << QVariantList{QStringLiteral("你好。"), QStringLiteral("世界。")}
                                                      << false << QStringLiteral("你好。世界。")
                                                      << R"([{"len":3,"start":0},{"len":3,"start":3}])";
    QTest::newRow("after a newline no space") << QVariantList{"\n", 0} << two << true << "\nHello."
                                              << R"([{"len":6,"start":1}])";
    QTest::newRow("after a tab a space") << QVariantList{"\t", 0} << two << true << "\t Hello."
                                         << R"([{"len":6,"start":2}])";
    // Index 7 has no segment and is skipped, yet "World." still gets a leading space, so it starts
    // at 1.
    QTest::newRow("dropped first piece still spaces the next") << QVariantList{7, 1} << two << true << " World."
                                                               << R"([{"len":6,"start":1}])";
    // Index 2 is past the two segments and is dropped, but the literal " " after "World." stays,
    // giving a trailing space.
    QTest::newRow("short translation list drops the rest")
        << QVariantList{0, " ", 1, " ", 2} << two << true << "Hello. World. " << R"([{"len":6,"start":0},{"len":6,"start":7}])";
    // Dollar signs are copied literally. "$" plus the added space puts "Hello." at 2, " $1 "
    // covers 8..11, "World." starts at 12, and "$0" follows with no space.
    QTest::newRow("dollar text is literal") << QVariantList{"$", 0, " $1 ", 1, "$0"} << two << true
                                            << "$ Hello. $1 World.$0" << R"([{"len":6,"start":2},{"len":6,"start":12}])";
    // Positions and lengths count UTF-16 units: each emoji is two.
    QTest::newRow("astral characters") << QVariantList{QStringLiteral("\U0001F600"), 0, 1}
                                       << QVariantList{QStringLiteral("a\U0001F431b"), QStringLiteral("\U0001F436")} << true
                                       << QStringLiteral("\U0001F600 a\U0001F431b \U0001F436")
                                       << R"([{"len":4,"start":3},{"len":2,"start":8}])";
    // An empty piece list gives an empty text and an empty index array.
    QTest::newRow("nothing to merge") << QVariantList{} << two << true << "" << "[]";
}

void TextTransCtrlTest::mergeTranslation()
{
    QFETCH(QVariantList, pieces);
    QFETCH(QVariantList, segments);
    QFETCH(bool, space);
    QFETCH(QString, text);
    QFETCH(QString, indexes);
    QVariantList result;
    // The overload that takes a result pointer fills the start/len index list alongside the text.
    QCOMPARE(TextTransCtrl::mergeTranslation(pieces, segments, space, &result), text);
    QCOMPARE(compact(result), indexes.toUtf8());
    for (const QVariant& entry : result) {
        const QVariantMap index = entry.toMap();
        // Each reported range, sliced from the merged text, must equal one of the input segments.
        QVERIFY(segments.contains(text.mid(index.value("start").toInt(), index.value("len").toInt())));
    }
    // The overload without an index list must return the same text.
    QCOMPARE(TextTransCtrl::mergeTranslation(pieces, segments, space), text);
}

void TextTransCtrlTest::attemptsByKind_data()
{
    QTest::addColumn<bool>("typing");
    QTest::addColumn<int>("attempts");
    // A typing burst gets two attempts and an explicit request gets three, counted below as
    // text_analysis bodies.
    QTest::newRow("typing") << true << 2;
    QTest::newRow("explicit") << false << 3;
}

void TextTransCtrlTest::attemptsByKind()
{
    QFETCH(bool, typing);
    QFETCH(int, attempts);
    // Every call to /api/imt now answers with a busy code, so each attempt fails.
    m_control->retCode("/api/imt", "busy", "Busy", 5);
    state()->setTextTransResult("earlier");
    if (typing) {
        // A burst of typing is one request, for the last text.
        m_ctrl->translation("g", "en", "zh", true, false);
        m_ctrl->translation("go", "en", "zh", true, false);
        m_ctrl->translation("good", "en", "zh", true, false);
        // Typing leaves the status at 0 while the debounce waits; an explicit request sets it to 1
        // at once.
        QCOMPARE(state()->textTransStatus(), 0);
    } else {
        m_ctrl->translation("good", "en", "zh", false, false);
        QCOMPARE(state()->textTransStatus(), 1);
    }
    // The tip comes with the last failed attempt.
    QTRY_COMPARE_WITH_TIMEOUT(state()->windowHud().size(), 1, 15000);
    const QJsonArray analyses = bodiesOf("text_analysis");
    QCOMPARE(analyses.size(), attempts);
    for (const QJsonValue& body : analyses)
        QCOMPARE(body.toObject().value("text").toString(), QString("good"));
    QCOMPARE(state()->textTransStatus(), 0);
    // Failing requests leave the earlier result in place.
    QCOMPARE(state()->textTransResult(), QString("earlier"));
}

void TextTransCtrlTest::replyForShorterTextIsDropped()
{
    QSignalSpy results(state(), &State::textTransResultChange);
    // Sent at once; the longer text waits in the typing debounce meanwhile.
    m_ctrl->translation("good", "en", "zh", false, false);
    // Sent as typing, so it is debounced while the explicit "good" request is already out.
    m_ctrl->translation("good morning", "en", "zh", true, false);
    QTRY_COMPARE_WITH_TIMEOUT(results.count(), 1, 15000);
    QCOMPARE(state()->textTransResult(), QStringLiteral("好早上"));
    // Both texts were sent before ours: their answers have been handled.
    QVERIFY(ClientFence::pass());
    // The count stays at one, so the reply for "good" never wrote a result.
    QCOMPARE(results.count(), 1);
    QCOMPARE(state()->textTransStatus(), 0);
}

void TextTransCtrlTest::emptyingDropsTheReplyInFlight()
{
    // Held replies keep the first request in flight while the whitespace-only text comes in.
    m_control->delay("/api/imt", 500);
    m_ctrl->translation("good", "en", "zh", false, false);
    QCOMPARE(state()->textTransStatus(), 1);
    m_ctrl->translation("  \n", "en", "zh", false, false);
    QCOMPARE(state()->textTransStatus(), 0);
    QCOMPARE(state()->textTransResult(), QString());

    QSignalSpy status(state(), &State::textTransStatusChange);
    QSignalSpy results(state(), &State::textTransResultChange);
    // The reply still arrives (it sets the status once more) and is dropped.
    QTRY_VERIFY_WITH_TIMEOUT(status.count() > 0, 15000);
    // Whitespace-only input is never sent: only the first text reached auto_translation.
    QCOMPARE(bodiesOf("auto_translation").size(), 1);
    QCOMPARE(results.count(), 0);
    QCOMPARE(state()->textTransResult(), QString());
}

void TextTransCtrlTest::autoSourceStaysAuto()
{
    // Detected Chinese with Chinese as target: the first preferable target instead.
    m_ctrl->translation(QStringLiteral("今天天气很好"), "auto", "zh", false, false);
    QTRY_COMPARE_WITH_TIMEOUT(state()->textTransResult(), QString("Today weather very good"), 15000);
    QCOMPARE(state()->textTransSourceLang(), QString("zh"));
    QCOMPARE(state()->textTransTargetLang(), QString("en"));
    // Set once a detected language has replaced the "auto" source.
    QVERIFY(state()->m_textTransSourceLangAutoUpdate);

    // The page now passes the detected language; detection still decides.
    m_ctrl->translation("good morning", "zh", "en", false, false);
    QTRY_COMPARE_WITH_TIMEOUT(state()->textTransResult(), QStringLiteral("好早上"), 15000);
    // The detected language wins over the zh the page passed, and the target comes back as zh
    // instead of the requested en.
    QCOMPARE(state()->textTransSourceLang(), QString("en"));
    QCOMPARE(state()->textTransTargetLang(), QString("zh"));
}

void TextTransCtrlTest::mergedLinesReplaceTheInput()
{
    QSignalSpy sources(state(), &State::textTransSourceChange);
    // The last argument asks for the lines to be joined; the joined text replaces the input once.
    m_ctrl->translation("good morning\ntoday is good.", "en", "zh", false, true);
    QTRY_COMPARE_WITH_TIMEOUT(state()->textTransResult(), QStringLiteral("好早上今天是好。"), 15000);
    QCOMPARE(sources.count(), 1);
    QCOMPARE(state()->textTransSource(), QString("good morning today is good."));
    QCOMPARE(state()->textTransSourceRequestBlock(), 2);
    // "good morning" (12) plus a space plus "today is good." (14) is one 27-unit segment from 0.
    QCOMPARE(compact(state()->textTransSourceIndexes()), QByteArray(R"([{"len":27,"start":0}])"));
    // The two lines were still analysed in one request.
    QCOMPARE(bodiesOf("text_analysis").size(), 1);

    // Without joining, the input stays as typed.
    m_ctrl->translation("good morning\ntoday is good.", "en", "fr", false, false);
    QTRY_COMPARE_WITH_TIMEOUT(state()->textTransResult(), QString("Bon matin\nAujourd'hui est bon."), 15000);
    // Without joining, the source signal does not fire again.
    QCOMPARE(sources.count(), 1);
}

void TextTransCtrlTest::throughDispatchWithHistory()
{
    // With the test's own controller gone, the one Dispatch creates is the only one acting on
    // State.
    m_ctrl.reset();
    Dispatch* dispatch = Dispatch::instance();
    QVERIFY(dispatch->initController(Dispatch::Ctrl_TextTrans));
    // The mount loads the first history page; this account has none yet.
    QTRY_COMPARE_WITH_TIMEOUT(state()->textTransHistory().size(), 1, 10000);
    QSignalSpy history(state(), &State::textTransHistoryChange);

    // Two sentences, an emoji (two UTF-16 units) inside the second, a trailing newline.
    const QString text = QStringLiteral("你好世界。我爱\U0001F600猫！\n");
    // The argument list follows translation(text, source, target, typing, join).
    QVERIFY(dispatch->run(Dispatch::Ctrl_TextTrans, "translation", {text, "auto", "en", false, false}));
    QCOMPARE(state()->textTransStatus(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(state()->textTransStatus(), 0, 15000);

    const QString result = QStringLiteral("Hello world. I love \U0001F600 cat!");
    QCOMPARE(state()->textTransResult(), result);
    // "你好世界。" is 5 units at 0 and "我爱😀猫！" is 6 at 5, since the emoji counts two; the trailing
    // newline belongs to no segment.
    QCOMPARE(compact(state()->textTransSourceIndexes()), QByteArray(R"([{"len":5,"start":0},{"len":6,"start":5}])"));
    QCOMPARE(compact(state()->textTransResultIndexes()), QByteArray(R"([{"len":12,"start":0},{"len":14,"start":13}])"));
    QCOMPARE(text.mid(5, 6), QStringLiteral("我爱\U0001F600猫！"));
    QCOMPARE(result.mid(13, 14), QStringLiteral("I love \U0001F600 cat!"));
    QCOMPARE(state()->textTransSourceLang(), QString("zh"));
    QCOMPARE(state()->textTransTargetLang(), QString("en"));

    // The upload waits out its 10 s debounce, then the new row heads the list.
    QTRY_COMPARE_WITH_TIMEOUT(history.count(), 1, 20000);
    // The signal's argument is the index of the changed row, 0 for a new head row.
    QCOMPARE(history.at(0).at(0).toInt(), 0);
    const QVariantMap row = state()->textTransHistory().value(0).toMap();
    QVERIFY(!row.value("id").toString().isEmpty());
    // The row shows lowercase language names, while the upload below carries the codes.
    QCOMPARE(row.value("sourceLang").toString(), QString("chinese"));
    QCOMPARE(row.value("targetLang").toString(), QString("english"));
    QCOMPARE(row.value("text").toString(), text);
    QCOMPARE(row.value("result").toString(), result);

    const QJsonArray uploads = m_control->received("/api/transtask/addTransHistory");
    QCOMPARE(uploads.size(), 1);
    const QJsonObject value = parse(uploads.at(0).toObject().value("body").toString()).value("value").toObject();
    QCOMPARE(value.value("src_text").toString(), text);
    QCOMPARE(value.value("tgt_text").toString(), result);
    QCOMPARE(value.value("src_lang").toString(), QString("zh"));
    QCOMPARE(value.value("tgt_lang").toString(), QString("en"));
    QCOMPARE(value.value("human_modified").toBool(), false);
    // The uploaded segment list is the result index list unchanged.
    QCOMPARE(QJsonDocument(value.value("tgt_segment_list").toArray()).toJson(QJsonDocument::Compact),
             QByteArray(R"([{"len":12,"start":0},{"len":14,"start":13}])"));

    // The same text and languages again: translated, not uploaded again.
    QVERIFY(dispatch->run(Dispatch::Ctrl_TextTrans, "translation", {text, "auto", "en", false, false}));
    QTRY_COMPARE_WITH_TIMEOUT(bodiesOf("auto_translation").size(), 2, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(state()->textTransStatus(), 0, 15000);
    // An upload would wait out the history debounce (nothing outside shows it), then go
    // before our request.
    QVERIFY(TimerFence::pass(TextTransCtrl::HistoryDelayMs));
    QVERIFY(ClientFence::pass());
    QCOMPARE(m_control->received("/api/transtask/addTransHistory").size(), 1);
}

void TextTransCtrlTest::releaseKeepsTwentyHistoryRows()
{
    QVariantList rows;
    for (int i = 0; i < 35; ++i)
        rows.append(QVariantMap{{"id", QString::number(i)}});
    state()->setTextTransHistory(rows, false);
    m_ctrl.reset();
    // Dropping the controller trims the list to its first 20 rows; the last kept id, "19", shows
    // the head is kept.
    QCOMPARE(state()->textTransHistory().size(), 20);
    QCOMPARE(state()->textTransHistory().last().toMap().value("id").toString(), QString("19"));
}

void TextTransCtrlTest::editorLineHeight_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QVariant>("height");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("follows"); // new blocks get the height as the cursor moves

    // An unset height and a zero height both fall back to 26, and that height spreads to new
    // blocks; a set height of 31 stays on the first block.
    QTest::newRow("main, height unset") << "main" << QVariant() << 26 << true;
    QTest::newRow("smart editor, zero height") << "smartEditor" << QVariant(0) << 26 << true;
    QTest::newRow("mirror, set height") << "mirror" << QVariant(31) << 31 << false;
}

void TextTransCtrlTest::editorLineHeight()
{
    QFETCH(QString, editor);
    QFETCH(QVariant, height);
    QFETCH(int, expected);
    QFETCH(bool, follows);
    QVariantMap sizes = state()->windowFontSize();
    // Removed first so the unset row has no key at all; it is written straight into the field.
    sizes.remove("transInputHeight");
    if (height.isValid())
        sizes.insert("transInputHeight", height);
    state()->m_windowFontSize = sizes;

    QQmlEngine engine;
    QQmlComponent component(&engine);
    // A bare QML TextEdit whose text holds two blocks, "first" and "second".
    component.setData("import QtQuick 2.15\nTextEdit { text: \"first\\nsecond\" }", QUrl());
    std::unique_ptr<QObject> item(component.create());
    QVERIFY2(item, qPrintable(component.errorString()));
    auto* document = item->property("textDocument").value<QQuickTextDocument*>();
    QVERIFY(document);
    QTextDocument* text = document->textDocument();
    auto lineHeight = [text](int block) {
        const QTextBlockFormat format = text->findBlockByNumber(block).blockFormat();
        // -1 marks a block without a fixed line height.
        return format.lineHeightType() == QTextBlockFormat::FixedHeight ? int(format.lineHeight()) : -1;
    };

    m_ctrl->handleUIForEditor(document, editor);
    // Calling it a second time must give the same result as one call.
    m_ctrl->handleUIForEditor(document, editor);
    QCOMPARE(lineHeight(0), expected);
    // Only the first block is formatted at first.
    QCOMPARE(lineHeight(1), -1);

    // Typing a new line into an unformatted block moves the cursor there.
    QTextCursor cursor(text->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    // The insert ends in a new third block after the still unformatted second one, which is where
    // a following height would show.
    cursor.insertText("\nthird");
    QCOMPARE(lineHeight(1), follows ? expected : -1);
    QCOMPARE(lineHeight(2), follows ? expected : -1);

    // A null document is handed over for the editor before the QML item and engine go out of
    // scope.
    m_ctrl->handleUIForEditor(nullptr, editor);
}

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TextTransCtrlTest)
#include "tst_texttransctrl.moc"
