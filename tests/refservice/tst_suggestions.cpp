/*
 * Tests call the reference service's suggestion functions through ServiceSession::imt on the
 * environment's control. initTestCase must start the environment and sign in as "suggested" before
 * any row runs. dynamic() builds each "dynamic_suggestion" body from the typed text, the start of
 * the segment being edited, the caret and the machine translation. The tests compare the returned
 * sentence, its positions, the segment and the ime candidates. All positions and lengths are
 * counted in UTF-16 units.
 */
#include "ServiceSession.h"
#include "ServiceTestEnv.h"
#include "state/User.h"

#include <QJsonDocument>
#include <QtTest>

#include <memory>

// The reference service's suggestion functions of "/api/imt", spoken to directly:
// examples and terms, span translations, the continued sentence with its positions
// and the word candidates with their counts.
class SuggestionsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void examplesAndTerms_data();
    void examplesAndTerms();
    void selection_data();
    void selection();
    void continuedSentence_data();
    void continuedSentence();
    void candidateCounts_data();
    void candidateCounts();
    void capitalisedFragment();
    void refusals_data();
    void refusals();
    void missingCaretIsTheTextEnd();

private:
    // withSession is passed straight on; only the refusal rows set it to false, to check the
    // "Session-Out" answer.
    QJsonObject imt(const QString& fn, QJsonObject body, bool withSession = true)
    {
        return ServiceSession::imt(*m_env.control(), fn, body, withSession);
    }
    // By default the target is "en" and 18 ime candidates are asked for; candidateCounts changes
    // that number.
    QJsonObject dynamic(const QString& typing, int editing, int caret, const QString& translation,
                        const QString& target = "en", int ime = 18);

    // Started in initTestCase; every request goes through its control.
    ServiceTestEnv m_env;
};

// The compact form lets a reply be compared with the raw JSON strings in the rows. QJsonObject
// keeps its keys sorted, which is why the rows list "len", "start_pos", "type" in that order.
static QByteArray compact(const QJsonValue& value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

void SuggestionsTest::initTestCase()
{
    QVERIFY(m_env.start());
    QVERIFY(ServiceSession::signIn(*m_env.control(), "suggested"));
}

// The source language is always the other one of the pair: "zh" when the target is "en", otherwise
// "en". The reference libraries are sent empty, and the segment limit of 1 is why
// continuedSentence expects exactly one segment.
QJsonObject SuggestionsTest::dynamic(const QString& typing, int editing, int caret, const QString& translation,
                                     const QString& target, int ime)
{
    const QString source = target == "en" ? "zh" : "en";
    return imt("dynamic_suggestion",
               {{"refernece", QJsonObject{{"sentence_lib", QJsonArray()}, {"term_lib", QJsonArray()}}},
                {"source", QJsonObject{{"lang", source}, {"text", "x"}}},
                {"target", QJsonObject{{"lang", target},
                                       {"text_typing", typing},
                                       {"editing_segment_pos", editing},
                                       {"caret_pos", caret},
                                       {"text", translation}}},
                {"limit", QJsonObject{{"ime", ime}, {"segment", 1}}}});
}

// terms holds "source=trans" pairs joined by single spaces, in the order the reply lists them.
void SuggestionsTest::examplesAndTerms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("bestSource");
    QTest::addColumn<QString>("bestTrans");
    QTest::addColumn<QString>("terms"); // source=trans, in order

    QTest::newRow("english text") << "The weather is very good today." << "en" << "zh"
                                  << "The weather is very good today." << QStringLiteral("今天天气很好。")
                                  << QStringLiteral("weather=天气 is=是 very=很");
    QTest::newRow("chinese text") << QStringLiteral("今天天气很好") << "zh" << "en"
                                  << QStringLiteral("今天天气很好。") << "The weather is very good today."
                                  << QStringLiteral("今天=today 天气=weather 很=very");
    // With source "auto" the best example is a longer sentence than the text sent, and the term
    // "i" comes from the text's "I".
    QTest::newRow("detected source") << "I love my cat." << "auto" << "zh" << "I love my cat and my dog."
                                     << QStringLiteral("我爱我的猫和我的狗。") << QStringLiteral("i=我 love=爱 cat=猫");
}

void SuggestionsTest::examplesAndTerms()
{
    QFETCH(QString, text);
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, bestSource);
    QFETCH(QString, bestTrans);
    QFETCH(QString, terms);
    const QJsonObject reply = imt("static_suggestion",
                                  {{"model_category", "normal"},
                                   {"type", "plain"},
                                   {"source", QJsonObject{{"lang", source}, {"text", text}}},
                                   {"target", QJsonObject{{"lang", target}}},
                                   {"limit", QJsonObject{{"phrase", 3}, {"sentence", 3}}}});
    QCOMPARE(ServiceSession::retCode(reply), QString("succ"));

    const QJsonArray examples = reply.value("sentence_example_list").toArray();
    // Three examples, matching the sentence limit of 3 sent above.
    QCOMPARE(examples.size(), 3);
    const QJsonObject best = examples.at(0).toObject();
    QCOMPARE(best.value("source").toString(), bestSource);
    const QJsonObject trans = best.value("trans_list").toArray().at(0).toObject();
    QCOMPARE(trans.value("text").toString(), bestTrans);
    QCOMPARE(trans.value("repo_name").toString(), QString("default"));
    // Scores must be positive and must not increase down the list; starting at 2 only bounds the
    // first score.
    double previous = 2;
    for (const QJsonValue& example : examples) {
        const double score = example.toObject().value("score").toDouble();
        QVERIFY(score > 0 && score <= previous);
        previous = score;
    }

    QStringList got;
    for (const QJsonValue& term : reply.value("term_list").toArray()) {
        const QJsonObject t = term.toObject();
        const QJsonObject first = t.value("trans_list").toArray().at(0).toObject();
        QCOMPARE(first.value("repo_name").toString(), QString("default"));
        // The first translation of every term must also come from the "default" repository.
        got.append(t.value("source").toString() + "=" + first.value("text").toString());
    }
    QCOMPARE(got.join(' '), terms);
}

// start and end are UTF-16 indexes into text. For example, 0 to 12 of "good morning world" selects
// "good morning", and 2 to 4 of the Chinese row selects its third and fourth characters.
void SuggestionsTest::selection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("two known words") << "good morning world" << 0 << 12 << "en" << "zh"
                                     << QStringList{QStringLiteral("好早上"), QStringLiteral("好")};
    QTest::newRow("one word of a chinese sentence") << QStringLiteral("今天天气很好") << 2 << 4 << "zh" << "en"
                                                    << QStringList{"Weather"};
    // An unknown span still answers "succ", with an empty list.
    QTest::newRow("unknown span") << "xyzzy plugh" << 0 << 5 << "en" << "zh" << QStringList{};
}

void SuggestionsTest::selection()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QStringList, texts);
    auto segment = [](const QString& status, const QString& str) {
        return QJsonObject{{"status", status}, {"str", str}, {"type", ""}};
    };
    // The text is sent as three segments: before, selected and after. For the first row these are
    // "", "good morning" and " world".
    const QJsonObject reply = imt(
        "selection_suggestion",
        {{"source", QJsonObject{{"lang", source},
                                {"text", text},
                                {"segment_list", QJsonArray{segment("", text.left(start)),
                                                            segment("selection", text.mid(start, end - start)),
                                                            segment("", text.mid(end))}}}},
         {"target", QJsonObject{{"lang", target}, {"text", "whatever"}}},
         {"limit", QJsonObject{{"select", 2}}}});
    // The select limit of 2 is the most suggestions any row expects.
    QCOMPARE(ServiceSession::retCode(reply), QString("succ"));
    QStringList got;
    for (const QJsonValue& s : reply.value("segment_suggestion").toArray())
        got.append(s.toObject().value("text").toString());
    QCOMPARE(got, texts);
}

// editing is where the word being typed starts, caret is where the caret is, and the fragment
// between them is what the candidates complete.
void SuggestionsTest::continuedSentence_data()
{
    QTest::addColumn<QString>("typing");
    QTest::addColumn<int>("editing");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("positions");
    QTest::addColumn<QString>("segment");
    QTest::addColumn<QString>("firstCandidate"); // empty: no candidates

    const QString mt = "The weather is very good today.";
    // The translation is 31 units long. With the caret at 7, the prefix covers 7 units and the
    // suggestion the remaining 24, starting at 7.
    QTest::newRow("fragment completed") << "The wea" << 4 << 7 << mt << "en" << mt
                                        << R"([{"len":7,"start_pos":0,"type":"prefix"},{"len":24,"start_pos":7,"type":"suggestion"}])"
                                        << "ther is very good today." << "weather";
    // With editing equal to caret there is no fragment, so no candidates are returned.
    QTest::newRow("after a space, next words") << "The " << 4 << 4 << mt << "en" << mt
                                               << R"([{"len":4,"start_pos":0,"type":"prefix"},{"len":27,"start_pos":4,"type":"suggestion"}])"
                                               << "weather is very good today." << "";
    // The suggestion starts with the space the typed text lacks: 28 units from 3.
    QTest::newRow("finished word without space") << "The" << 3 << 3 << mt << "en" << mt
                                                 << R"([{"len":3,"start_pos":0,"type":"prefix"},{"len":28,"start_pos":3,"type":"suggestion"}])"
                                                 << " weather is very good today." << "";
    // The typed "old" stands in for "weather", giving a 27-unit sentence whose last 20 units are
    // suggested.
    QTest::newRow("own word replaces one") << "The old" << 4 << 7 << mt << "en" << "The old is very good today."
                                           << R"([{"len":7,"start_pos":0,"type":"prefix"},{"len":20,"start_pos":7,"type":"suggestion"}])"
                                           << " is very good today." << "";
    // A caret at 0 gives an empty prefix, and the whole translation is suggested.
    QTest::newRow("caret at the start") << mt << 0 << 0 << mt << "en" << mt
                                      << R"([{"len":0,"start_pos":0,"type":"prefix"},{"len":31,"start_pos":0,"type":"suggestion"}])"
                                      << mt << "";
    // Text after the caret is not part of the prefix. The prefix is "The we" (6 units), and the
    // candidates complete the fragment "we".
    QTest::newRow("caret inside the text") << "The weather" << 4 << 6 << mt << "en" << mt
                                           << R"([{"len":6,"start_pos":0,"type":"prefix"},{"len":25,"start_pos":6,"type":"suggestion"}])"
                                           << "ather is very good today." << "weather";
    // An emoji counts two UTF-16 units.
    QTest::newRow("utf-16 positions") << QStringLiteral("\U0001F600 The wea") << 7 << 10
                                      << QStringLiteral("\U0001F600 The weather.") << "en"
                                      << QStringLiteral("\U0001F600 The weather.")
                                      << R"([{"len":10,"start_pos":0,"type":"prefix"},{"len":5,"start_pos":10,"type":"suggestion"}])"
                                      << "ther." << "weather";
    // The target is "zh", so the source becomes "en". The two typed characters are the prefix, and
    // the suggestion is the other 5 of 7 units.
    QTest::newRow("chinese") << QStringLiteral("今天") << 0 << 2 << QStringLiteral("今天天气很好。") << "zh"
                             << QStringLiteral("今天天气很好。")
                             << R"([{"len":2,"start_pos":0,"type":"prefix"},{"len":5,"start_pos":2,"type":"suggestion"}])"
                             << QStringLiteral("天气很好。") << QStringLiteral("今天天");
}

// Each row checks the whole reply of one call: the sentence, its positions, the single segment and
// the first candidate.
void SuggestionsTest::continuedSentence()
{
    QFETCH(QString, typing);
    QFETCH(int, editing);
    QFETCH(int, caret);
    QFETCH(QString, translation);
    QFETCH(QString, target);
    QFETCH(QString, sentence);
    QFETCH(QString, positions);
    QFETCH(QString, segment);
    QFETCH(QString, firstCandidate);
    const QJsonObject reply = dynamic(typing, editing, caret, translation, target);
    QCOMPARE(ServiceSession::retCode(reply), QString("succ"));
    const QString s = reply.value("sentence_suggestion").toObject().value("text").toString();
    QCOMPARE(s, sentence);
    QCOMPARE(QString::fromUtf8(compact(reply.value("segment_position"))), positions);
    const QJsonArray segments = reply.value("segment_suggestion").toArray();
    QCOMPARE(segments.size(), 1);
    QCOMPARE(segments.at(0).toObject().value("text").toString(), segment);
    const QJsonArray candidates = reply.value("ime_suggestion").toArray();
    if (firstCandidate.isEmpty()) {
        QCOMPARE(candidates.size(), 0);
    } else {
        QVERIFY(!candidates.isEmpty());
        const QJsonObject first = candidates.at(0).toObject();
        QCOMPARE(first.value("text").toString(), firstCandidate);
        // source_str must be exactly the fragment from the segment start to the caret.
        QCOMPARE(first.value("source_str").toString(), typing.mid(editing, caret - editing));
    }
}

// expected -1 covers lists whose exact length the test does not fix.
void SuggestionsTest::candidateCounts_data()
{
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("expected"); // -1: fewer than asked, at least one

    QTest::newRow("first two pages") << "t" << 18 << 18;
    QTest::newRow("four pages") << "t" << 36 << 36;
    // Asking for 500 returns fewer than asked, but at least one.
    QTest::newRow("more than there are") << "t" << 500 << -1;
    QTest::newRow("rare fragment") << "wor" << 18 << -1;
}

void SuggestionsTest::candidateCounts()
{
    QFETCH(QString, fragment);
    QFETCH(int, asked);
    QFETCH(int, expected);
    // The fragment follows "The ", so it runs from unit 4 to the caret at 4 plus its length, and
    // the ime limit is the number asked for.
    const QJsonArray candidates =
        dynamic("The " + fragment, 4, 4 + fragment.size(), "The weather is very good today.", "en", asked)
            .value("ime_suggestion")
            .toArray();
    if (expected >= 0)
        QCOMPARE(candidates.size(), expected);
    else
        QVERIFY2(candidates.size() > 0 && candidates.size() < asked, qPrintable(QString::number(candidates.size())));
    QSet<QString> seen;
    for (const QJsonValue& c : candidates) {
        const QString text = c.toObject().value("text").toString();
        // Every candidate must start with the fragment, ignoring case, must appear only once and
        // must report the fragment as its source_str.
        QVERIFY2(text.startsWith(fragment, Qt::CaseInsensitive), qPrintable(text));
        QVERIFY2(!seen.contains(text), qPrintable(text));
        seen.insert(text);
        QCOMPARE(c.toObject().value("source_str").toString(), fragment);
    }
    // Fewer asked: the first of the longer list, in the same order.
    if (asked == 36) {
        const QJsonArray shorter =
            dynamic("The " + fragment, 4, 4 + fragment.size(), "The weather is very good today.", "en", 18)
                .value("ime_suggestion")
                .toArray();
        // Whole candidate objects are compared, so each field must match the same position in the
        // longer list.
        for (int i = 0; i < shorter.size(); ++i)
            QCOMPARE(shorter.at(i), candidates.at(i));
    }
}

// The candidate's text is lowercase, while ext_str carries the capital of the typed "Wea".
void SuggestionsTest::capitalisedFragment()
{
    const QJsonArray candidates =
        dynamic("Wea", 0, 3, "Weather is good.", "en").value("ime_suggestion").toArray();
    QVERIFY(!candidates.isEmpty());
    const QJsonObject first = candidates.at(0).toObject();
    QCOMPARE(first.value("text").toString(), QString("weather"));
    QCOMPARE(first.value("ext_str").toString(), QString("Weather"));
    QCOMPARE(first.value("source_str").toString(), QString("Wea"));
}

void SuggestionsTest::refusals_data()
{
    QTest::addColumn<QString>("fn");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<bool>("withSession");
    QTest::addColumn<QString>("code");

    const QJsonObject same{{"source", QJsonObject{{"lang", "en"}, {"text", "good"}}},
                           {"target", QJsonObject{{"lang", "en"}}}};
    // The same body answers "Session-Out" without a session and "InvalidParam" with one, so the
    // missing session is answered first.
    QTest::newRow("examples without session") << "static_suggestion" << same << false << "Session-Out";
    QTest::newRow("examples for one language") << "static_suggestion" << same << true << "InvalidParam";
    // An empty segment list has no segment whose status is "selection".
    QTest::newRow("selection without a selected segment")
        << "selection_suggestion"
        << QJsonObject{{"source", QJsonObject{{"lang", "en"}, {"text", "good"}, {"segment_list", QJsonArray()}}},
                       {"target", QJsonObject{{"lang", "zh"}}}}
        << true << "InvalidParam";
    // A caret at 1 lies before the segment starting at 3.
    QTest::newRow("caret before the segment")
        << "dynamic_suggestion"
        << QJsonObject{{"source", QJsonObject{{"lang", "zh"}, {"text", "x"}}},
                       {"target", QJsonObject{{"lang", "en"}, {"text_typing", "abc"}, {"editing_segment_pos", 3},
                                              {"caret_pos", 1}, {"text", "abc"}}}}
        << true << "InvalidParam";
}

void SuggestionsTest::refusals()
{
    QFETCH(QString, fn);
    QFETCH(QJsonObject, body);
    QFETCH(bool, withSession);
    QFETCH(QString, code);
    const QJsonObject reply = imt(fn, body, withSession);
    QCOMPARE(ServiceSession::retCode(reply), code);
    QVERIFY(!reply.value("message").toString().isEmpty());
}

// The generated main is placed here; the slot defined below is still declared in the class, so Qt
// Test runs it with the others.
QTEST_MAIN(SuggestionsTest)
// Without "caret_pos" the caret stands at the end of the typed text, after any segment.
void SuggestionsTest::missingCaretIsTheTextEnd()
{
    // The segment starts at 3, which is the end of "abc". A caret taken as the text end is
    // therefore not before the segment, unlike the caret of 1 in the refusal row.
    const QJsonObject reply =
        imt("dynamic_suggestion",
            {{"source", QJsonObject{{"lang", "zh"}, {"text", "x"}}},
             {"target", QJsonObject{{"lang", "en"}, {"text_typing", "abc"}, {"editing_segment_pos", 3}, {"text", "abc"}}}});
    QCOMPARE(ServiceSession::retCode(reply), QString("succ"));
}

#include "tst_suggestions.moc"
