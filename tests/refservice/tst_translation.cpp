/*
 * Drives the reference service's translation functions through ServiceSession::imt and checks the
 * replies: language lists, text analysis with sentence offsets, translated output, refusal codes,
 * history upload and the timing counter. initTestCase starts the environment and signs in as
 * "reader" before any other slot runs, and the session the later calls carry comes from that
 * sign-in. Each data-driven slot pairs a _data table with a test that fetches its columns.
 * historyIsStored also opens the service's SQLite file directly under the connection name
 * "service" and removes that connection afterwards.
 */
#include "ServiceSession.h"
#include "ServiceTestEnv.h"
#include "state/User.h"

#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

// The reference service's "/api/imt" functions and history upload, spoken to directly.
class TranslationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void languageLists_data();
    void languageLists();
    void analysis_data();
    void analysis();
    void translation_data();
    void translation();
    void refusals_data();
    void refusals();
    void historyIsStored();
    void reportsHandlingTime();

private:
    // Passes this test's control object to ServiceSession::imt. withSession defaults to true, so a
    // call goes without a session only when the caller passes false.
    QJsonObject imt(const QString& fn, QJsonObject body, bool withSession = true)
    {
        return ServiceSession::imt(*m_env.control(), fn, body, withSession);
    }

    // Started once in initTestCase and shared by every slot. Every request here goes through its
    // control() object.
    ServiceTestEnv m_env;
};

void TranslationTest::initTestCase()
{
    // Every later slot needs a running service and a signed-in user. QtTest skips the remaining
    // slots if this fails.
    QVERIFY(m_env.start());
    QVERIFY(ServiceSession::signIn(*m_env.control(), "reader"));
}

void TranslationTest::languageLists_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("sources");
    // sources is the expected number of language pairs. Each pair's target list then holds sources
    // - 1 entries, so "translation" gives 8 pairs with 7 targets each.
    QTest::newRow("translation") << "auto_translation" << 8;
    QTest::newRow("documents") << "auto_translation_file" << 8;
    QTest::newRow("suggestions") << "dynamic_suggestion" << 2;
}

void TranslationTest::languageLists()
{
    QFETCH(QString, type);
    QFETCH(int, sources);
    // The list needs no session.
    const QJsonObject reply = imt("support_lang", {{"type", type}, {"sort_by", "pinyin"}}, false);
    QCOMPARE(ServiceSession::retCode(reply), QString("succ"));
    // The first preferred source language must be Chinese, whatever list type is asked for.
    QCOMPARE(reply.value("prefer_source_lang").toArray().at(0).toObject().value("code").toString(), QString("zh"));
    const QJsonArray pairs = reply.value("full_lang_pair").toArray();
    QCOMPARE(pairs.size(), sources);
    QString previous;
    for (const QJsonValue& pair : pairs) {
        const QJsonObject source = pair.toObject().value("source").toObject();
        // The strict comparison with the previous key checks that sort_by=pinyin gives an
        // ascending order with no repeated keys. previous starts empty, so the first key only has
        // to be non-empty.
        QVERIFY(source.value("pinyin").toString() > previous);
        previous = source.value("pinyin").toString();
        const QJsonArray targets = pair.toObject().value("target_list").toArray();
        QCOMPARE(targets.size(), sources - 1);
        int preferable = 0;
        for (const QJsonValue& target : targets)
            preferable += target.toObject().value("preferable").toBool() ? 1 : 0;
        // At least one target per pair must be flagged preferable. The exact count is not checked.
        QVERIFY(preferable >= 1);
        // Only zh and ja sources may report space false; every other code must report true.
        QCOMPARE(source.value("space").toBool(), source.value("code").toString() != "zh" && source.value("code").toString() != "ja");
    }
}

void TranslationTest::analysis_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("merge");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("analysed");
    QTest::addColumn<QString>("sentences"); // start:len, UTF-16 units

    // Offsets skip the leading blanks. "Hello world." starts at 2 and is 12 long; after one blank,
    // "Good morning!" starts at 15 with length 13. The trailing blanks belong to no sentence, and
    // the text comes back unchanged.
    QTest::newRow("english, blanks around") << "  Hello world. Good morning!  " << false << "en"
                                            << "  Hello world. Good morning!  " << "2:12 15:13";
    // The dot in 3.14 does not end a sentence, but the newline does. The first sentence is
    // therefore 16 units long, and "thanks" starts at 17, just after the newline.
    QTest::newRow("number and line without stop") << "Pi is 3.14 today\nthanks" << false << "en"
                                                  << "Pi is 3.14 today\nthanks" << "0:16 17:6";
    // Offsets count UTF-16 units, so the emoji counts as two. 你好 (2) plus the emoji (2) plus 。 (1)
    // gives 0:5, and 世界！ follows at 5 with length 3.
    QTest::newRow("chinese with an emoji") << QStringLiteral("你好\U0001F600。世界！") << false << "zh"
                                           << QStringLiteral("你好\U0001F600。世界！") << "0:5 5:3";
    // With merge on, the single newline after "good morning" becomes a space, giving one sentence
    // of 12 + 1 + 14 = 27 units. The blank line is kept, so "thanks" starts at 29.
    QTest::newRow("broken english line joined") << "good morning\ntoday is good.\n\nthanks" << true << "en"
                                                << "good morning today is good.\n\nthanks" << "0:27 29:6";
    // A newline that follows a full stop is not joined, even with merge on.
    QTest::newRow("line after a stop kept") << "Good.\nThanks" << true << "en" << "Good.\nThanks" << "0:5 6:6";
    // Chinese lines are joined with nothing between them, so the analysed text is 7 units long.
    QTest::newRow("broken chinese line joined without space") << QStringLiteral("今天天气\n很好。") << true << "zh"
                                                              << QStringLiteral("今天天气很好。") << "0:7";
    QTest::newRow("japanese") << QStringLiteral("こんにちは世界") << false << "ja" << QStringLiteral("こんにちは世界") << "0:7";
    QTest::newRow("korean") << QStringLiteral("안녕하세요 세계") << false << "ko" << QStringLiteral("안녕하세요 세계") << "0:8";
    QTest::newRow("russian") << QStringLiteral("Привет мир") << false << "ru" << QStringLiteral("Привет мир") << "0:10";
    QTest::newRow("french") << "Bonjour le monde" << false << "fr" << "Bonjour le monde" << "0:16";
    QTest::newRow("german") << "Hallo Welt, ich bin da" << false << "de" << "Hallo Welt, ich bin da" << "0:22";
    QTest::newRow("spanish") << "Hola mundo, gracias" << false << "es" << "Hola mundo, gracias" << "0:19";
    // Blank-only text yields an empty sentence list, so the joined positions must compare equal to
    // an empty string.
    QTest::newRow("nothing but blanks") << " \n " << false << "en" << " \n " << "";
}

void TranslationTest::analysis()
{
    QFETCH(QString, text);
    QFETCH(bool, merge);
    QFETCH(QString, language);
    QFETCH(QString, analysed);
    QFETCH(QString, sentences);
    const QJsonObject reply =
        imt("text_analysis", {{"text", text}, {"type", "plain"}, {"normalize", QJsonObject{{"merge_broken_line", merge}}}});
    QCOMPARE(ServiceSession::retCode(reply), QString("succ"));
    QCOMPARE(reply.value("language").toString(), language);
    QCOMPARE(reply.value("text").toString(), analysed);
    QStringList positions;
    for (const QJsonValue& value : reply.value("sentence_list").toArray()) {
        const QJsonObject sentence = value.toObject();
        const int start = sentence.value("start").toInt();
        const int len = sentence.value("len").toInt();
        positions << QStringLiteral("%1:%2").arg(start).arg(len);
        // Each sentence's str must equal the slice of the analysed text, not of the input, because
        // merging shifts the offsets.
        QCOMPARE(sentence.value("str").toString(), analysed.mid(start, len));
    }
    // The positions are compared as one space-joined string, so a wrong count or order shows in
    // the failure message.
    QCOMPARE(positions.join(' '), sentences);
}

void TranslationTest::translation_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QStringList>("output");

    // The empty input keeps its slot as an empty output, so the outputs stay aligned one per
    // input.
    QTest::newRow("english to chinese, one per input, in order")
        << "en" << "zh" << QStringList{"Hello, world.", "I love you!", "", "good morning"}
        << QStringList{QStringLiteral("你好，世界。"), QStringLiteral("我爱你！"), "", QStringLiteral("好早上")};
    QTest::newRow("chinese to english") << "zh" << "en" << QStringList{QStringLiteral("今天天气很好。"), QStringLiteral("我爱\U0001F600猫！")}
                                        << QStringList{"Today weather very good.", QStringLiteral("I love \U0001F600 cat!")};
    // An unknown word passes through unchanged inside a line that is otherwise translated. A line
    // with no known word at all comes back prefixed with the target code in brackets.
    QTest::newRow("unknown words stay, nothing known is marked")
        << "en" << "de" << QStringList{"good Glossamer", "Nothing here"} << QStringList{"Gut Glossamer", "[de] Nothing here"};
    QTest::newRow("japanese to korean") << "ja" << "ko" << QStringList{QStringLiteral("こんにちは世界")}
                                        << QStringList{QStringLiteral("안녕하세요 세계")};
    QTest::newRow("russian to french") << "ru" << "fr" << QStringList{QStringLiteral("Спасибо!")} << QStringList{"Merci!"};
}

void TranslationTest::translation()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QStringList, input);
    QFETCH(QStringList, output);
    // The inputs go in as source.text_list. The reply's auto_translation array is read back in
    // order and must equal output exactly.
    const QJsonObject reply = imt("auto_translation", {{"model_category", "normal"},
                                                       {"type", "plain"},
                                                       {"source", QJsonObject{{"lang", source}, {"text_list", QJsonArray::fromStringList(input)}}},
                                                       {"target", QJsonObject{{"lang", target}}}});
    QCOMPARE(ServiceSession::retCode(reply), QString("succ"));
    QStringList got;
    for (const QJsonValue& value : reply.value("auto_translation").toArray())
        got << value.toString();
    QCOMPARE(got, output);
}

void TranslationTest::refusals_data()
{
    QTest::addColumn<QString>("fn");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<bool>("withSession");
    QTest::addColumn<QString>("code");

    // Both languages are en, which the "same languages" row expects to be refused as InvalidParam.
    // The session-less row reuses this pair and still expects Session-Out, so the session check
    // has to come first.
    const QJsonObject pair{{"source", QJsonObject{{"lang", "en"}, {"text_list", QJsonArray{"hi"}}}},
                           {"target", QJsonObject{{"lang", "en"}}}};
    QTest::newRow("analysis without session") << "text_analysis" << QJsonObject{{"text", "hi"}} << false << "Session-Out";
    QTest::newRow("translation without session") << "auto_translation" << pair << false << "Session-Out";
    QTest::newRow("same languages") << "auto_translation" << pair << true << "InvalidParam";
    QTest::newRow("unknown list type") << "support_lang" << QJsonObject{{"type", "x"}} << true << "InvalidParam";
    QTest::newRow("unknown function") << "nothing" << QJsonObject() << true << "UnknownFunction";
}

void TranslationTest::refusals()
{
    QFETCH(QString, fn);
    QFETCH(QJsonObject, body);
    QFETCH(bool, withSession);
    QFETCH(QString, code);
    const QJsonObject reply = imt(fn, body, withSession);
    QCOMPARE(ServiceSession::retCode(reply), code);
    // Every refusal must carry a non-empty message as well as a code.
    QVERIFY(!reply.value("message").toString().isEmpty());
}

void TranslationTest::historyIsStored()
{
    const User* user = User::instance();
    // This path lies outside /api/imt, so the header is built by hand from the signed-in user's
    // fields.
    const QJsonObject header{{"session", user->session}, {"client_key", user->clientKey}, {"user_name", user->userName}};
    const QJsonArray segments{QJsonObject{{"start", 0}, {"len", 5}}};
    // user_id names someone else, yet the stored row must carry the signed-in user's id (see the
    // query below).
    const QJsonObject value{{"user_id", "someone-else"}, {"src_lang", "en"}, {"tgt_lang", "zh"}, {"type", "text"},
                            {"human_modified", true}, {"src_text", "Hello"}, {"src_segment_list", segments},
                            {"tgt_text", QStringLiteral("你好")}, {"tgt_segment_list", QJsonArray{QJsonObject{{"start", 0}, {"len", 2}}}}};
    const QJsonObject reply = m_env.control()->post("/api/transtask/addTransHistory", {{"header", header}, {"value", value}});
    QCOMPARE(reply.value("status").toInt(), 200);
    const QString id = reply.value("value").toObject().value("id").toString();
    QVERIFY(!id.isEmpty());

    // Without a header, the upload is refused with Session-Out in error.
    QCOMPARE(m_env.control()->post("/api/transtask/addTransHistory", {{"value", value}}).value("error").toString(),
             QString("Session-Out"));
    // The same body with an empty source text must be refused with status 401 and a readable
    // error.
    QJsonObject empty = value;
    empty.insert("src_text", "");
    const QJsonObject refused = m_env.control()->post("/api/transtask/addTransHistory", {{"header", header}, {"value", empty}});
    QCOMPARE(refused.value("status").toInt(), 401);
    QCOMPARE(refused.value("error").toString(), QString("The source text is empty"));

    {
        // A named connection leaves the default connection alone. The inner scope destroys db and
        // query before removeDatabase, which Qt warns about while a connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "service");
        db.setDatabaseName(m_env.service().dataDir() + "/refservice.db");
        QVERIFY(db.open());
        QSqlQuery query(db);
        // Only the one accepted upload may exist as a row; the two refused ones must have stored
        // nothing.
        QVERIFY(query.exec("SELECT id, user_id, src_text, tgt_text, human_modified, tgt_segment_list FROM trans_history"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), id);
        QCOMPARE(query.value(1).toString(), user->userId);
        QCOMPARE(query.value(2).toString(), QString("Hello"));
        QCOMPARE(query.value(3).toString(), QStringLiteral("你好"));
        // The true human_modified flag is stored as the integer 1.
        QCOMPARE(query.value(4).toInt(), 1);
        // The segment list is stored as compact JSON text, with len written before start.
        QCOMPARE(query.value(5).toString(), QString(R"([{"len":2,"start":0}])"));
        QVERIFY(!query.next());
    }
    QSqlDatabase::removeDatabase("service");
}

void TranslationTest::reportsHandlingTime()
{
    // The counters are read before and after the call, so requests from earlier slots do not
    // matter. The difference must be exactly one, so the timing reads themselves must not be
    // counted.
    const QJsonObject before = m_env.control()->get("/test/timing");
    imt("support_lang", {{"type", "auto_translation"}}, false);
    const QJsonObject after = m_env.control()->get("/test/timing");
    QCOMPARE(after.value("requests").toInt() - before.value("requests").toInt(), 1);
    QVERIFY(after.value("handling_us").toDouble() > before.value("handling_us").toDouble());
}

// QTEST_GUILESS_MAIN creates only a QCoreApplication, which is enough for the event loop these
// requests need.
QTEST_GUILESS_MAIN(TranslationTest)
#include "tst_translation.moc"
