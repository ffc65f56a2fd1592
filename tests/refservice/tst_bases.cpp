/*
 * Exercises the reference service's term and sentence bases, mostly over its HTTP control and once
 * directly through Bases on a private Store. initTestCase must run first: it starts the service,
 * builds the control from its URL and puts a fake secret store on the User singleton. signIn goes
 * through ServiceSession, and post wraps each value in a header holding the caller's session and
 * the singleton's client key. addBase, addPair and translate are built on those calls. The
 * term-replacement test keeps static accounts, so its bases are built once for all data rows.
 */
#include "FakeSecretStore.h"
#include "RefService.h"
#include "RefServiceControl.h"
#include "ServiceSession.h"
#include "TestSandbox.h"
#include "state/User.h"

#include "Accounts.h"
#include "Bases.h"
#include "Store.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The reference service's term and sentence bases: kept per user, paged, and used by
// its translations (terms) and lookups (sentence pairs as examples).
class BasesTest : public QObject
{
    Q_OBJECT

private slots:
    // Test mode is switched on before the sandbox exists, and m_control can only be built after
    // m_ref has started and has a base URL.
    void initTestCase();

    void basesArePerUserAndPaged();
    void entriesOfAnotherUsersBaseAreRefused();
    void termsReplaceTheirSourceInTranslations_data();
    void termsReplaceTheirSourceInTranslations();
    void similarity_data();
    void similarity();
    void sentencePairsAsExamples();

private:
    // Both fields are empty by default, and a default Account is how a test posts with no session
    // at all.
    struct Account
    {
        QString id;
        QString session;
    };
    // Returns an empty Account if the sign-in fails, so later id or session checks show the
    // failure.
    Account signIn(const QString& name);
    // Sends the value to /api/memory/<path>, adding a "page" object only when one is given.
    QJsonObject post(const Account& who, const QString& path, const QJsonValue& value,
                     const QJsonObject& page = QJsonObject());
    // Any kind other than "term" creates a sentence base; the result is the new id, or an empty
    // string when the reply carries none.
    QString addBase(const Account& who, const QString& kind, const QString& name, const QString& from,
                    const QString& to, bool reversible);
    // The reply is dropped, so a refused pair only shows up through later checks.
    void addPair(const Account& who, const QString& kind, const QString& repoId, const QString& source,
                 const QString& target);
    // Asks /api/imt for one text and returns the first translation, or an empty string if none
    // came back.
    QString translate(const Account& who, const QString& text, const QString& from, const QString& to);

    std::unique_ptr<TestSandbox> m_sandbox;
    RefService m_ref;
    // Stays null until initTestCase has started m_ref.
    std::unique_ptr<RefServiceControl> m_control;
};

// A permanent refusal's readable text, or what came instead.
static QString refusal(const QJsonObject& reply)
{
    const int status = reply.value("status").toInt();
    // Any status other than 401 becomes "status N", so a failing QCOMPARE prints the status that
    // actually came back.
    return status == 401 ? reply.value("error").toString() : QStringLiteral("status %1").arg(status);
}

void BasesTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_sandbox = std::make_unique<TestSandbox>();
    QVERIFY(m_ref.start());
    m_control = std::make_unique<RefServiceControl>(m_ref.baseUrl());
    User::instance()->setSecretStore(QSharedPointer<FakeSecretStore>::create());
}

BasesTest::Account BasesTest::signIn(const QString& name)
{
    if (!ServiceSession::signIn(*m_control, name))
        return {};
    // Both values are read from the User singleton after the sign-in; the returned copy keeps them
    // after another account signs in.
    return {User::instance()->userId, User::instance()->session};
}

QJsonObject BasesTest::post(const Account& who, const QString& path, const QJsonValue& value, const QJsonObject& page)
{
    // client_key comes from the singleton at send time, not from who, so every account sends the
    // current one.
    QJsonObject body{{"header", QJsonObject{{"session", who.session}, {"client_key", User::instance()->clientKey}}},
                     {"value", value}};
    // Base creation and entry calls send no page at all.
    if (!page.isEmpty())
        body.insert("page", page);
    return m_control->post("/api/memory/" + path, body);
}

QString BasesTest::addBase(const Account& who, const QString& kind, const QString& name, const QString& from,
                           const QString& to, bool reversible)
{
    const QJsonObject reply = post(who, kind == "term" ? "addTermRepo" : "addTmRepo",
                                   QJsonObject{{"name", name}, {"user_id", who.id}, {"src_lang", from},
                                               {"tgt_lang", to}, {"reversible", reversible}});
    // A missing "value" or "id" gives an empty string rather than an error.
    return reply.value("value").toObject().value("id").toString();
}

void BasesTest::addPair(const Account& who, const QString& kind, const QString& repoId, const QString& source,
                        const QString& target)
{
    post(who, kind == "term" ? "addTermPhrase" : "addTmSent",
         QJsonObject{{"repo_id", repoId}, {"source", source}, {"target", target}});
}

QString BasesTest::translate(const Account& who, const QString& text, const QString& from, const QString& to)
{
    const QJsonObject reply = m_control->post(
        "/api/imt", QJsonObject{{"header", QJsonObject{{"fn", "auto_translation"}, {"session", who.session}}},
                                {"source", QJsonObject{{"lang", from}, {"text_list", QJsonArray{text}}}},
                                {"target", QJsonObject{{"lang", to}}}});
    return reply.value("auto_translation").toArray().at(0).toString();
}

void BasesTest::basesArePerUserAndPaged()
{
    const Account ann = signIn("pager-ann");
    const Account ben = signIn("pager-ben");
    // Each kind adds its own b0..b4, so a total of 5 for sentences shows the two kinds are counted
    // apart.
    for (const QString kind : {"term", "sentence"}) {
        const QString findPath = kind == "term" ? "findTermRepoByUserIdByPage" : "findTmRepoByUserIdByPage";
        for (int i = 0; i < 5; ++i)
            QVERIFY(!addBase(ann, kind, QString("b%1").arg(i), "en", "zh", false).isEmpty());

        struct Case { int page; int size; int count; bool last; };
        // Pages are zero-based: size 2 page 0 holds 2 of 5; page 2 holds only the fifth and is
        // last; size 20 holds all five; page 7 is past the end, so it is empty but still last.
        for (const Case c : {Case{0, 2, 2, false}, Case{2, 2, 1, true}, Case{0, 20, 5, true}, Case{7, 2, 0, true}}) {
            const QJsonObject value =
                post(ann, findPath, ann.id, {{"page", c.page}, {"size", c.size}}).value("value").toObject();
            QCOMPARE(value.value("content").toArray().size(), c.count);
            QCOMPARE(value.value("last").toBool(), c.last);
            QCOMPARE(value.value("total_elements").toInt(), 5);
            // Ceiling division, e.g. size 2 gives (5+1)/2 = 3 pages and size 20 gives 24/20 = 1.
            QCOMPARE(value.value("total_pages").toInt(), (5 + c.size - 1) / c.size);
        }
        const QJsonObject first =
            post(ann, findPath, ann.id, {{"page", 0}, {"size", 20}}).value("value").toObject()
                .value("content").toArray().at(0).toObject();
        QCOMPARE(first.value("name").toString(), QString("b0")); // oldest first
        // The code "en" that was sent comes back as the name "english".
        QCOMPARE(first.value("src_lang").toString(), QString("english"));
        // Any fractional seconds after the '.' are cut off before the timestamp is parsed.
        QVERIFY(QDateTime::fromString(first.value("create_time").toString().section('.', 0, 0), "yyyy-MM-dd HH:mm:ss").isValid());

        // Ben sees none of them, even when he names Ann.
        const QJsonObject theirs = post(ben, findPath, ann.id, {{"page", 0}, {"size", 20}});
        // A foreign user id is not refused; it just yields an empty, last page.
        QCOMPARE(theirs.value("status").toInt(), 200);
        QCOMPARE(theirs.value("value").toObject().value("total_elements").toInt(), 0);
        QVERIFY(theirs.value("value").toObject().value("last").toBool());
        // No session, no bases; a bad page is refused.
        QCOMPARE(post(Account{}, findPath, ann.id, {{"page", 0}, {"size", 20}}).value("error").toString(), QString("Session-Out"));
        QCOMPARE(refusal(post(ann, findPath, ann.id, {{"page", -1}, {"size", 20}})), QString("Invalid page"));
    }
}

void BasesTest::entriesOfAnotherUsersBaseAreRefused()
{
    const Account ann = signIn("owner-ann");
    const Account ben = signIn("owner-ben");
    const QString repo = addBase(ann, "term", "mine", "en", "zh", false);
    addPair(ann, "term", repo, "cat", "猫");
    const QJsonObject entries = post(ann, "findTermPhraseByRepoIdByPage", repo, {{"page", 0}, {"size", 50}});
    // The entry id is only known from the listing, since addPair drops its reply.
    const QString entryId = entries.value("value").toObject().value("content").toArray().at(0).toObject().value("id").toString();
    QVERIFY(!entryId.isEmpty());

    const QString noBase = QStringLiteral("No such base");
    QCOMPARE(refusal(post(ben, "findTermPhraseByRepoIdByPage", repo, {{"page", 0}, {"size", 50}})), noBase);
    QCOMPARE(refusal(post(ben, "addTermPhrase", QJsonObject{{"repo_id", repo}, {"source", "a"}, {"target", "b"}})), noBase);
    QCOMPARE(refusal(post(ben, "updateTermPhrase",
                          QJsonObject{{"id", entryId}, {"repo_id", repo}, {"source", "a"}, {"target", "b"}})),
             noBase);
    // Deletes do not refuse: a base or entry of another user just reports false.
    QCOMPARE(post(ben, "deleteTermPhrase", QJsonObject{{"id", entryId}, {"repo_id", repo}}).value("value"), QJsonValue(false));
    QCOMPARE(post(ben, "deleteTermRepo", QJsonObject{{"id", repo}}).value("value"), QJsonValue(false));
    // A sentence-base path does not reach a term base either.
    QCOMPARE(refusal(post(ann, "findTmSentByRepoIdByPage", repo, {{"page", 0}, {"size", 50}})), noBase);
    // Empty texts and names are refused, in words the client shows.
    QCOMPARE(refusal(post(ann, "addTermPhrase", QJsonObject{{"repo_id", repo}, {"source", " "}, {"target", "b"}})),
             QString("The source or the target is empty"));
    // No user_id is sent here; the refusal is expected to be about the empty name.
    QCOMPARE(refusal(post(ann, "addTermRepo", QJsonObject{{"name", ""}, {"src_lang", "en"}, {"tgt_lang", "zh"}})),
             QString("The name is empty"));
    // With an existing base but an unknown entry id, the refusal names the entry instead.
    QCOMPARE(refusal(post(ann, "updateTermPhrase",
                          QJsonObject{{"id", "none"}, {"repo_id", repo}, {"source", "a"}, {"target", "b"}})),
             QString("No such entry"));

    QCOMPARE(post(ann, "deleteTermRepo", QJsonObject{{"id", repo}}).value("value"), QJsonValue(true));
    // Once deleted, Ann's own base is refused in the same words as someone else's.
    QCOMPARE(refusal(post(ann, "findTermPhraseByRepoIdByPage", repo, {{"page", 0}, {"size", 50}})), noBase);
}

void BasesTest::termsReplaceTheirSourceInTranslations_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("expected");

    QTest::newRow("term inside a sentence") << "I love machine translation." << "en" << "zh"
                                            << QString::fromUtf8("我爱机器翻译。");
    QTest::newRow("any case") << "Machine Translation" << "en" << "zh" << QString::fromUtf8("机器翻译");
    // All three terms "machine", "machine translation" and "machine translation engine" match
    // here, and only the longest gives this expected output.
    QTest::newRow("longer term first") << "machine translation engine" << "en" << "zh"
                                       << QString::fromUtf8("机器翻译引擎");
    // "machine" is a term, but inside "machines" it is left alone, and the expected text is the
    // "[zh] " form of an untouched input.
    QTest::newRow("whole words only") << "machines" << "en" << "zh" << "[zh] machines";
    QTest::newRow("reversible base backwards") << QString::fromUtf8("我爱机器翻译") << "zh" << "en"
                                               << "I love machine translation";
    // The one-way base maps kitty to this text, but only en→zh, so zh→en leaves it as it is.
    QTest::newRow("one-way base not backwards") << QString::fromUtf8("喵星人") << "zh" << "en"
                                                << QString::fromUtf8("[en] 喵星人");
    QTest::newRow("one-way base forwards") << "kitty" << "en" << "zh" << QString::fromUtf8("喵星人");
    // The sentence base holds sunshine→阳光, yet the expected output keeps "sunshine".
    QTest::newRow("sentence bases do not replace") << "hello sunshine" << "en" << "zh"
                                                   << QString::fromUtf8("你好sunshine");
}

void BasesTest::termsReplaceTheirSourceInTranslations()
{
    QFETCH(QString, text);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, expected);
    // Static, so the accounts and bases from the first row are kept for every later row of this
    // slot.
    static Account owner;
    static Account other;
    if (owner.id.isEmpty()) {
        owner = signIn("terms-owner");
        other = signIn("terms-other");
        const QString both = addBase(owner, "term", "two-way", "en", "zh", true);
        addPair(owner, "term", both, "machine translation", QString::fromUtf8("机器翻译"));
        addPair(owner, "term", both, "machine translation engine", QString::fromUtf8("机器翻译引擎"));
        addPair(owner, "term", both, "machine", QString::fromUtf8("机器"));
        const QString oneWay = addBase(owner, "term", "one-way", "en", "zh", false);
        addPair(owner, "term", oneWay, "kitty", QString::fromUtf8("喵星人"));
        const QString memory = addBase(owner, "sentence", "memory", "en", "zh", true);
        addPair(owner, "sentence", memory, "sunshine", QString::fromUtf8("阳光"));
    }
    QCOMPARE(translate(owner, text, from, to), expected);
    // Another account's terms never reach this one's translations.
    if (from == "en" && to == "zh")
        QVERIFY(!translate(other, text, from, to).contains(QString::fromUtf8("机器翻译")));
}

void BasesTest::similarity_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<double>("score");
    // Expects leading and trailing blanks and letter case to be ignored.
    QTest::newRow("same but case and blanks") << " Good Morning " << "good morning" << 1.0;
    QTest::newRow("nothing shared") << "abc" << "xyz" << 0.0;
    // abcd has pairs ab, bc, cd and abxy has ab, bx, xy; one shared pair gives 2×1/(3+3) = 1/3.
    QTest::newRow("half the pairs") << "abcd" << "abxy" << 1.0 / 3.0;
    // One character has no adjacent pair to share, and two empty strings are expected to score 0.
    QTest::newRow("single characters") << "a" << "b" << 0.0;
    QTest::newRow("both empty") << "" << "" << 0.0;
}

void BasesTest::similarity()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(double, score);
    // A tolerance is needed because 1/3 has no exact double value.
    QVERIFY(qAbs(Bases::similarity(a, b) - score) < 1e-9);
}

void BasesTest::sentencePairsAsExamples()
{
    QTemporaryDir dir;
    Store store;
    QString error;
    QVERIFY2(store.open(dir.filePath("bases.db"), &error), qPrintable(error));
    Accounts accounts(store);
    // Bases is built on a new database in a temporary directory, so only the rows inserted below
    // exist.
    Bases bases(store, accounts);
    // Writes straight into the repos table, bypassing the service; reversible is stored as 1 or 0.
    auto repo = [&](const QString& id, const QString& user, const QString& kind, const QString& from,
                    const QString& to, bool reversible, qint64 created) {
        store.exec("INSERT INTO repos (id, user_id, kind, name, src_lang, tgt_lang, reversible, created) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   {id, user, kind, "name of " + id, from, to, reversible ? 1 : 0, created});
    };
    auto pair = [&](const QString& repoId, const QString& source, const QString& target, qint64 created) {
        // The entry id is repoId + source, so each source text can appear only once in a given
        // base.
        store.exec("INSERT INTO repo_entries (id, repo_id, source, target, created) VALUES (?, ?, ?, ?, ?)",
                   {repoId + source, repoId, source, target, created});
    };
    repo("mem", "u1", "sentence", "en", "zh", true, 1);
    pair("mem", "The weather is good today.", QString::fromUtf8("今天天气很好。"), 1);
    pair("mem", "The weather is good.", QString::fromUtf8("天气很好。"), 2);
    pair("mem", "Completely unrelated words here.", QString::fromUtf8("无关。"), 3);
    repo("terms", "u1", "term", "en", "zh", true, 2);
    pair("terms", "The weather is good today.", "term pair", 1);
    repo("others", "u2", "sentence", "en", "zh", true, 3);
    pair("others", "The weather is good today.", "not yours", 1);

    // u1's en→zh sentence base has three pairs, and at most 3 examples are allowed.
    QJsonArray examples = bases.sentenceExamples("u1", "The weather is good today.", "en", "zh", 3);
    QCOMPARE(examples.size(), 2); // the unrelated pair, the term pair and u2's pair stay out
    const QJsonObject best = examples.at(0).toObject();
    QCOMPARE(best.value("source").toString(), QString("The weather is good today."));
    // An exact match with the query scores 1.0 and comes first.
    QCOMPARE(best.value("score").toDouble(), 1.0);
    const QJsonObject trans = best.value("trans_list").toArray().at(0).toObject();
    QCOMPARE(trans.value("text").toString(), QString::fromUtf8("今天天气很好。"));
    QCOMPARE(trans.value("repo_name").toString(), QString("name of mem"));
    QVERIFY(examples.at(1).toObject().value("score").toDouble() < 1.0);

    // The limit; the reversed direction of a reversible base, pairs swapped.
    QCOMPARE(bases.sentenceExamples("u1", "The weather is good today.", "en", "zh", 1).size(), 1);
    // Asks zh→en of a base made en→zh but reversible; the expected example has its source taken
    // from the target column.
    examples = bases.sentenceExamples("u1", QString::fromUtf8("天气很好。"), "zh", "en", 3);
    QVERIFY(!examples.isEmpty());
    QCOMPARE(examples.at(0).toObject().value("source").toString(), QString::fromUtf8("天气很好。"));
    QCOMPARE(examples.at(0).toObject().value("trans_list").toArray().at(0).toObject().value("text").toString(),
             QString("The weather is good."));
    // An empty user id and a language pair with no base both give no examples.
    QVERIFY(bases.sentenceExamples("", "The weather is good today.", "en", "zh", 3).isEmpty());
    QVERIFY(bases.sentenceExamples("u1", "The weather is good today.", "en", "de", 3).isEmpty());
}

// QTEST_MAIN makes main; the moc include is needed because the Q_OBJECT class is declared in this
// .cpp.
QTEST_MAIN(BasesTest)
#include "tst_bases.moc"
