/*
 * Checks the two base controllers through Dispatch against the reference service that
 * ServiceTestEnv starts, reading results back from State properties and from the order of retcode
 * changes. Each data row chooses a Kind: kind() maps the row's controller id to its State property
 * prefix, its four retcodes and its window, and service() builds the matching RepoService. Bases
 * and entries are seeded straight through that service, so the controller under test only sees
 * them when it loads. initTestCase records every retcode change into m_codes, init gives each case
 * a fresh account and clean hud, and cleanup releases both controllers. Answers arrive
 * asynchronously, so results are polled with QTRY.
 */
#include "ClientFence.h"
#include "ServiceSession.h"
#include "ServiceTestEnv.h"
#include "ctrl/Dispatch.h"
#include "ctrl/RepoCtrl.h"
#include "platform/Platform.h"
#include "service/TermSentService.h"
#include "service/TermService.h"
#include "state/Hud.h"
#include "state/State.h"
#include "state/User.h"

#include <QtTest>

// The two base controllers through Dispatch against the reference service: paging of
// bases and entries, creating, editing and deleting, and their result codes. Every
// case runs for both kinds.
class RepoCtrlTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void pagesThroughBasesToTheEnd_data() { addKinds(); }
    void pagesThroughBasesToTheEnd();
    void basesCreatedHereDoNotSkipAPage_data() { addKinds(); }
    void basesCreatedHereDoNotSkipAPage();
    void refreshIsNotRepeatedWhilePending_data() { addKinds(); }
    void refreshIsNotRepeatedWhilePending();
    void nextPageDuringRefreshSkipsNothing_data() { addKinds(); }
    void nextPageDuringRefreshSkipsNothing();
    void staleNextPageAfterRefresh_data() { addKinds(); }
    void staleNextPageAfterRefresh();
    void failedRefreshKeepsTheList_data() { addKinds(); }
    void failedRefreshKeepsTheList();
    void serverCountsAreBounded_data() { addKinds(); }
    void serverCountsAreBounded();
    void pagesThroughEntries_data() { addKinds(); }
    void pagesThroughEntries();
    void entriesAddedEditedAndDeleted_data() { addKinds(); }
    void entriesAddedEditedAndDeleted();
    void deletingTheLastEntryOfAPageReloadsIt_data() { addKinds(); }
    void deletingTheLastEntryOfAPageReloadsIt();
    void basesCreatedAndDeleted_data() { addKinds(); }
    void basesCreatedAndDeleted();
    void codesArriveAfterRelease_data() { addKinds(); }
    void codesArriveAfterRelease();
    void sessionEndClosesTheWindowAndItsBases_data() { addKinds(); }
    void sessionEndClosesTheWindowAndItsBases();
    void createTimeParsing_data();
    void createTimeParsing();

private:
    // Per-controller expectations. For the term row, asking for the base list writes 601 and its
    // answer writes 600; entries use 701 and 700.
    struct Kind
    {
        int ctrl;
        QByteArray prefix; // of the State properties
        // Each pair is the code written when the request goes out, then the code written when its
        // answer arrives, in that order.
        int listRequested, listArrived, entriesRequested, entriesArrived;
        QString window;
        const char* shown; // the State flag that opens the window
    };
    static void addKinds();
    Kind kind() const;
    QSharedPointer<RepoService> service() const;
    QVariantMap call(const std::function<void(RepoService&, RequestCallback)>& request);

    QString seedBase(const QString& name, const QString& from = "en", const QString& to = "zh");
    void seedEntries(const QString& repoId, int count);

    QVariant prop(const char* name) const { return State::instance()->property(kind().prefix + name); }
    void setProp(const char* name, const QVariant& v) { State::instance()->setProperty(kind().prefix + name, v); }
    QVariantMap bases() const { return prop("Map").toMap(); }
    bool run(const QString& action, const QVariantList& args)
    {
        return Dispatch::instance()->run(kind().ctrl, action, args);
    }
    int requests(const QString& path) { return m_control->received(path).size(); }
    // Answers the newest question addressed to this kind's window.
    bool answer(bool sure);

    ServiceTestEnv m_env;
    RefServiceControl* m_control = nullptr;
    QList<int> m_codes;
    int m_user = 0;
};

// Gives every test using it one "ctrl" column with a row per controller, so each case runs once
// for each kind.
void RepoCtrlTest::addKinds()
{
    QTest::addColumn<int>("ctrl");
    QTest::newRow("term") << int(Dispatch::Ctrl_Term);
    QTest::newRow("termSent") << int(Dispatch::Ctrl_TermSent);
}

// Reads the current row through QFETCH, so it only works inside a test slot fed by addKinds. Any
// id other than Ctrl_Term falls through to the term-sentence kind.
RepoCtrlTest::Kind RepoCtrlTest::kind() const
{
    QFETCH(int, ctrl);
    const int id = ctrl;
    if (id == Dispatch::Ctrl_Term)
        return {id, "termRepo", 601, 600, 701, 700, "term", "showTermWindow"};
    return {id, "termSentRepo", 801, 800, 901, 900, "termSent", "showTermSentWindow"};
}

// Returns a new service on each call, with no parent, owned by the returned shared pointer.
QSharedPointer<RepoService> RepoCtrlTest::service() const
{
    if (kind().ctrl == Dispatch::Ctrl_Term)
        return QSharedPointer<TermService>(new TermService(nullptr));
    return QSharedPointer<TermSentService>(new TermSentService(nullptr));
}

// Blocks in ServiceTestEnv::await until the request's callback fires and returns its result map.
// The local s keeps the service alive for the whole wait.
QVariantMap RepoCtrlTest::call(const std::function<void(RepoService&, RequestCallback)>& request)
{
    auto s = service();
    return ServiceTestEnv::await([&](RequestCallback done) { request(*s, done); });
}

// Returns the new base's "id" from the answer, or an empty string if the answer has none.
QString RepoCtrlTest::seedBase(const QString& name, const QString& from, const QString& to)
{
    return call([&](RepoService& s, RequestCallback cb) { s.addRepo(name, from, to, false, cb); }).value("id").toString();
}

// One request per entry, each awaited before the next. Entry i gets source "source i";
// pagesThroughEntries relies on this when it expects "source 50" to open page 1.
void RepoCtrlTest::seedEntries(const QString& repoId, int count)
{
    for (int i = 0; i < count; ++i)
        call([&](RepoService& s, RequestCallback cb) {
            s.addRepoSent(repoId, QString("source %1").arg(i), QString("target %1").arg(i), cb);
        });
}

// Looks only at the last hud. It returns false when no hud exists or the last one belongs to
// another window, so QVERIFY(answer(...)) also checks that the question was actually shown.
bool RepoCtrlTest::answer(bool sure)
{
    const QVariantList huds = State::instance()->windowHud();
    if (huds.isEmpty() || huds.last().toMap().value("window").toString() != kind().window)
        return false;
    const int tag = huds.last().toMap().value("tag").toInt();
    if (sure)
        Hud::instance()->sureBtnTap(tag);
    else
        Hud::instance()->cancelBtnTap(tag);
    return true;
}

void RepoCtrlTest::initTestCase()
{
    QVERIFY(m_env.start());
    m_control = m_env.control();
    // Appends each new retcode in order, so a test can assert the whole sequence of codes, not
    // just the final one.
    connect(State::instance(), &State::retcodeChange, this, [this] { m_codes << State::instance()->retcode(); });
    // Supplies the language names used in a base's "exchange" label. Under "en" the English names
    // are used ("Chinese→English"); under "zh-Hant" basesCreatedAndDeleted expects the "name"
    // values instead.
    State::instance()->setTextTransLangData(
        {{"en", QVariantMap{{"name", QString::fromUtf8("英语")}, {"enName", "English"}}},
         {"zh", QVariantMap{{"name", QString::fromUtf8("中文")}, {"enName", "Chinese"}}}});
}

void RepoCtrlTest::init()
{
    m_control->reset();
    State::instance()->setWindowHud({});
    // Restored here because basesCreatedAndDeleted switches the language partway through.
    State::instance()->m_language = "en";
    // Each case starts with an account of its own, so with no bases.
    QVERIFY(ServiceSession::signIn(*m_control, QString("user%1").arg(++m_user)));
    // Cleared after signing in, so any codes written while signing in are not counted.
    m_codes.clear();
}

void RepoCtrlTest::cleanup()
{
    Dispatch::instance()->releaseController(Dispatch::Ctrl_Term);
    Dispatch::instance()->releaseController(Dispatch::Ctrl_TermSent);
}

void RepoCtrlTest::cleanupTestCase()
{
    Platform::install(nullptr);
}

// Worked numbers for 45 bases at 20 per page: 20 after the first load, then 40, then 45 plus the
// "$end" marker, which makes 46, over three findRepo requests.
void RepoCtrlTest::pagesThroughBasesToTheEnd()
{
    for (int i = 0; i < 45; ++i)
        seedBase(QString("base %1").arg(i), "zh", "en");
    const QString findPath = service()->paths().findRepo;

    QVERIFY(Dispatch::instance()->initController(kind().ctrl));
    // The requested code is written synchronously inside initController, before any answer.
    QCOMPARE(m_codes, (QList<int>{kind().listRequested}));
    QTRY_COMPARE(bases().size(), 20);
    QCOMPARE(m_codes, (QList<int>{kind().listRequested, kind().listArrived}));
    const QVariantMap first = bases().first().toMap();
    QCOMPARE(first.value("exchange").toString(), QString::fromUtf8("Chinese\u2192English"));
    QCOMPARE(first.value("sourceLang").toString(), QString("zh"));
    QCOMPARE(first.value("targetLang").toString(), QString("en"));
    QCOMPARE(first.value("pageCount").toInt(), 0);
    // createTime holds whole seconds since the epoch and must be a real parsed time, not the
    // NoTime marker.
    QVERIFY(first.value("createTime").toUInt() > 1700000000u);
    QVERIFY(first.value("createTime").toUInt() != RepoCtrl::NoTime);

    run("updateRepoList", {false});
    QTRY_COMPARE(bases().size(), 40);
    QVERIFY(!bases().contains("$end"));
    run("updateRepoList", {false});
    QTRY_COMPARE(bases().size(), 46);
    QCOMPARE(bases().value("$end").toMap().value("id").toString(), QString("$end"));
    QCOMPARE(requests(findPath), 3);

    // Every page is loaded: only a refresh asks again. A next page asked for would have
    // gone before the refresh, whose answer is awaited.
    m_codes.clear();
    // With "$end" present, a next-page call sends nothing. The refresh is the only fourth request,
    // and it cuts the list back to its first page of 20.
    run("updateRepoList", {false});
    run("updateRepoList", {true});
    QTRY_COMPARE(bases().size(), 20);
    QCOMPARE(m_codes, (QList<int>{kind().listRequested, kind().listArrived}));
    QCOMPARE(requests(findPath), 4);
}

void RepoCtrlTest::basesCreatedHereDoNotSkipAPage()
{
    // 50 service bases make three service pages of 20, 20 and 10. The ten created through the
    // window bring the held count to 30.
    for (int i = 0; i < 50; ++i)
        seedBase(QString("old %1").arg(i));
    QVERIFY(Dispatch::instance()->initController(kind().ctrl));
    QTRY_COMPARE(bases().size(), 20);
    // Ten bases created in the window: 30 held, but only one page of the service's seen.
    for (int i = 0; i < 10; ++i)
        run("addRepo", {QString("new %1").arg(i), "en", "zh", true});
    QTRY_COMPARE(bases().size(), 30);

    // Paging must follow the service pages already seen, not the number of bases held. A page
    // number taken from the 30 held bases would skip a page. Three loads are enough to reach the
    // end.
    for (int load = 0; load < 3; ++load) {
        const int before = bases().size();
        run("updateRepoList", {false});
        // Either the list grows or "$end" is already there, in which case a load sends nothing.
        QTRY_VERIFY(bases().size() > before || bases().contains("$end"));
    }
    QTRY_VERIFY(bases().contains("$end"));
    const QJsonArray asked = m_control->received(service()->paths().findRepo);
    QList<int> pages;
    for (const QJsonValue& request : asked)
        pages << QJsonDocument::fromJson(request.toObject().value("body").toString().toUtf8())
                     .object().value("page").toObject().value("page").toInt();
    // Page numbers are read from the JSON body of each recorded findRepo request.
    QCOMPARE(pages, (QList<int>{0, 1, 2}));
    // Confirms that no base was lost or duplicated across the pages.
    QCOMPARE(bases().size(), 61); // 50 old, 10 new, the end marker
}

void RepoCtrlTest::refreshIsNotRepeatedWhilePending()
{
    for (int i = 0; i < 25; ++i)
        seedBase(QString("b%1").arg(i));
    const QString findPath = service()->paths().findRepo;
    // Makes the first findRepo answer arrive late, so the refresh started by initController is
    // still pending at the next two calls.
    m_control->delay(findPath, 400, 1);
    QVERIFY(Dispatch::instance()->initController(kind().ctrl)); // refresh pending
    // Ignored while the first refresh is pending.
    run("updateRepoList", {true});
    // Nor does a next page start: it would carry the old list's page count.
    run("updateRepoList", {false});
    QTRY_COMPARE(bases().size(), 20);
    // A request held back until the first answer would go before this refresh.
    run("updateRepoList", {true});
    // Exactly two request/arrival pairs and two requests. The calls made while the first refresh
    // was pending neither sent nor queued anything.
    QTRY_COMPARE_WITH_TIMEOUT(m_codes, (QList<int>{kind().listRequested, kind().listArrived, kind().listRequested,
                                                   kind().listArrived}),
                              10000);
    QCOMPARE(requests(findPath), 2);
}

void RepoCtrlTest::nextPageDuringRefreshSkipsNothing()
{
    // 70 bases: pages of 20 reach 60, then a last page of 10 gives 71 with "$end".
    for (int i = 0; i < 70; ++i)
        seedBase(QString("b%1").arg(i));
    const QString findPath = service()->paths().findRepo;
    QVERIFY(Dispatch::instance()->initController(kind().ctrl));
    QTRY_COMPARE(bases().size(), 20);
    run("updateRepoList", {false});
    QTRY_COMPARE(bases().size(), 40);
    run("updateRepoList", {false});
    QTRY_COMPARE(bases().size(), 60);

    // The refresh answers late; the list asks for more meanwhile.
    m_control->delay(findPath, 400, 1);
    run("updateRepoList", {true});
    run("updateRepoList", {false});
    QTRY_COMPARE(bases().size(), 20);
    QVERIFY(!bases().contains("$end"));
    for (int expected : {40, 60, 71}) {
        run("updateRepoList", {false});
        QTRY_COMPARE(bases().size(), expected);
    }
    QVERIFY(bases().contains("$end"));
    QList<int> pages;
    for (const QJsonValue& request : m_control->received(findPath))
        pages << QJsonDocument::fromJson(request.toObject().value("body").toString().toUtf8())
                     .object().value("page").toObject().value("page").toInt();
    // 0, 1, 2 before the refresh. After it, paging restarts at 0 and runs through 3, with no
    // request from the next-page call made during the refresh.
    QCOMPARE(pages, (QList<int>{0, 1, 2, 0, 1, 2, 3}));
}

void RepoCtrlTest::staleNextPageAfterRefresh()
{
    // 25 bases: page 0 holds 20, and page 1 holds 5 plus "$end", making 26.
    for (int i = 0; i < 25; ++i)
        seedBase(QString("b%1").arg(i));
    const QString findPath = service()->paths().findRepo;
    QVERIFY(Dispatch::instance()->initController(kind().ctrl));
    QTRY_COMPARE(bases().size(), 20);
    // The next page answers late; a refresh overtakes it.
    m_control->delay(findPath, 500, 1);
    run("updateRepoList", {false});
    QTRY_COMPARE(requests(findPath), 2);
    run("updateRepoList", {true});
    QTRY_COMPARE(requests(findPath), 3);
    // Waits for the refresh's own answer, which was not delayed.
    QTRY_COMPARE(m_codes.last(), kind().listArrived);
    // By then the late page has come and been dropped.
    QVERIFY(ClientFence::passHeldBack(*m_control, 500));
    // Still 20. Applying the stale page 1 answer would have made it 26.
    QCOMPARE(bases().size(), 20);
    // The late page left the paging alone: the next load asks for page 1.
    run("updateRepoList", {false});
    // Paging resumed from the refreshed first page, so this load asks for page 1 and reaches the
    // end.
    QTRY_COMPARE(bases().size(), 26);
    QCOMPARE(requests(findPath), 4);
}

void RepoCtrlTest::failedRefreshKeepsTheList()
{
    // 3 bases plus "$end" give 4.
    for (int i = 0; i < 3; ++i)
        seedBase(QString("b%1").arg(i));
    const QString findPath = service()->paths().findRepo;
    QVERIFY(Dispatch::instance()->initController(kind().ctrl));
    QTRY_COMPARE(bases().size(), 4);
    seedBase("later");
    // Makes the next findRepo answer fail with status 401.
    m_control->envelopeStatus(findPath, 401, "Denied", "refused", 1);
    m_codes.clear();
    run("updateRepoList", {true});
    // A failed answer still writes the arrival code after the request code.
    QTRY_COMPARE(m_codes, (QList<int>{kind().listRequested, kind().listArrived}));
    // The failed refresh neither empties the list nor shows "later".
    QCOMPARE(bases().size(), 4);
    run("updateRepoList", {true});
    QTRY_COMPARE(bases().size(), 5);
}

void RepoCtrlTest::serverCountsAreBounded()
{
    const QString repoId = seedBase("vast");
    QVERIFY(Dispatch::instance()->initController(kind().ctrl));
    QTRY_VERIFY(bases().contains(repoId));
    const QJsonObject entry{{"id", "e1"}, {"source", "s"}, {"target", "t"}};
    // Answers with int-maximum page and element counts to check that derived numbers stay within
    // an int.
    m_control->reply(service()->paths().findRepoSent,
                     {{"status", 200},
                      {"value", QJsonObject{{"content", QJsonArray{entry}},
                                            {"total_pages", 2147483647},
                                            {"total_elements", 2147483647}}}});
    run("updateRepoSentences", {repoId, true});
    QTRY_COMPARE(bases().value(repoId).toMap().value("sentences").toMap().size(), 1);
    // The last page's entries must still be numbered within an int.
    const int pages = bases().value(repoId).toMap().value("pageCount").toInt();
    // With 50 entries per page, as pagesThroughEntries shows, this is 2147483647 / 50 = 42949672.
    QCOMPARE(pages, 2147483647 / RepoCtrl::SentPageSize);
    // The highest entry index, (42949672 - 1) * 50 + 49 = 2147483599, must not exceed 2147483647.
    QVERIFY(qint64(pages - 1) * RepoCtrl::SentPageSize + RepoCtrl::SentPageSize - 1 <= 2147483647);
}

void RepoCtrlTest::pagesThroughEntries()
{
    const QString repoId = seedBase("big");
    seedEntries(repoId, 55);
    QVERIFY(Dispatch::instance()->initController(kind().ctrl));
    QTRY_VERIFY(bases().contains(repoId));
    setProp("SentPage", 3);
    // The "2" prefix builds the same string that Qt's SIGNAL() macro produces, naming the kind's
    // SentPageChange signal.
    QSignalSpy pageChange(State::instance(), QByteArray("2") + kind().prefix + "SentPageChange()");
    m_codes.clear();
    // A refresh resets SentPage from 3 to 0 synchronously, emitting the change signal exactly
    // once.
    run("updateRepoSentences", {repoId, true});
    QCOMPARE(prop("SentPage").toInt(), 0);
    QCOMPARE(pageChange.count(), 1);
    QTRY_COMPARE(m_codes, (QList<int>{kind().entriesRequested, kind().entriesArrived}));
    QVariantMap base = bases().value(repoId).toMap();
    // Entries are stored per page under the page number as a string key. With 55 entries, page "0"
    // holds 50 and the page count is 2.
    QCOMPARE(base.value("sentences").toMap().value("0").toList().size(), 50);
    QCOMPARE(base.value("sentenceCount").toInt(), 55);
    QCOMPARE(base.value("pageCount").toInt(), 2);
    QCOMPARE(prop("SentIndex").toInt(), 0);

    setProp("SentPage", 1);
    // A non-refresh load keeps page "0" and adds page "1" with the remaining 5 entries, starting
    // at "source 50".
    run("updateRepoSentences", {repoId, false});
    QTRY_COMPARE(bases().value(repoId).toMap().value("sentences").toMap().size(), 2);
    base = bases().value(repoId).toMap();
    const QVariantList second = base.value("sentences").toMap().value("1").toList();
    QCOMPARE(second.size(), 5);
    QCOMPARE(second.first().toMap().value("source").toString(), QString("source 50"));
    QCOMPARE(base.value("sentences").toMap().value("0").toList().size(), 50);

    // An unknown base sends nothing: a request would have gone before the next one,
    // whose answer is awaited.
    const int before = requests(service()->paths().findRepoSent);
    m_codes.clear();
    run("updateRepoSentences", {"nope", true});
    run("updateRepoSentences", {repoId, true});
    QTRY_COMPARE(m_codes, (QList<int>{kind().entriesRequested, kind().entriesArrived}));
    // Only the request for the known base was sent.
    QCOMPARE(requests(service()->paths().findRepoSent), before + 1);
}

void RepoCtrlTest::entriesAddedEditedAndDeleted()
{
    const QString repoId = seedBase("small");
    seedEntries(repoId, 2);
    QVERIFY(Dispatch::instance()->initController(kind().ctrl));
    QTRY_VERIFY(bases().contains(repoId));
    run("updateRepoSentences", {repoId, true});
    QTRY_COMPARE(bases().value(repoId).toMap().value("sentences").toMap().value("0").toList().size(), 2);

    // Adding reloads the current page.
    m_codes.clear();
    // The new entry shows after the current page is reloaded, which writes its own request/arrival
    // pair.
    run("addRepoSent", {repoId, "new source", "new target"});
    QTRY_COMPARE(bases().value(repoId).toMap().value("sentences").toMap().value("0").toList().size(), 3);
    QCOMPARE(m_codes, (QList<int>{kind().entriesRequested, kind().entriesArrived}));

    auto page = [&] { return bases().value(repoId).toMap().value("sentences").toMap().value("0").toList(); };
    const QString entryId = page().at(1).toMap().value("id").toString();
    m_codes.clear();
    run("updateRepoSent", {entryId, repoId, "edited source", "edited target"});
    // The request code is written synchronously. The edited text only appears once the reload's
    // answer arrives.
    QCOMPARE(m_codes, (QList<int>{kind().entriesRequested}));
    QTRY_COMPARE(page().at(1).toMap().value("source").toString(), QString("edited source"));
    QCOMPARE(m_codes, (QList<int>{kind().entriesRequested, kind().entriesArrived}));

    // Deleting asks first; cancel sends nothing.
    const QString deletePath = service()->paths().deleteRepoSent;
    // Shows a question in this kind's window instead of sending anything.
    run("deleteRepoSent", {entryId, repoId, "edited source", "edited target"});
    QVERIFY(answer(false));
    // Checked for good below, after the confirmed deletion's answer.
    QCOMPARE(requests(deletePath), 0);

    m_codes.clear();
    run("deleteRepoSent", {entryId, repoId, "edited source", "edited target"});
    // No code is written until the question is confirmed.
    QVERIFY(m_codes.isEmpty());
    QVERIFY(answer(true));
    QCOMPARE(m_codes, (QList<int>{kind().entriesRequested}));
    QTRY_COMPARE(page().size(), 2);
    QCOMPARE(m_codes, (QList<int>{kind().entriesRequested, kind().entriesArrived}));
    // Back to the two seeded entries, with the count taken from the reload.
    QCOMPARE(bases().value(repoId).toMap().value("sentenceCount").toInt(), 2);
    // Exactly one deletion went out, so the cancelled one was never sent later.
    QCOMPARE(requests(deletePath), 1);
}

void RepoCtrlTest::deletingTheLastEntryOfAPageReloadsIt()
{
    const QString repoId = seedBase("pages");
    // 52 entries: page 1 holds the last 2.
    seedEntries(repoId, 52);
    QVERIFY(Dispatch::instance()->initController(kind().ctrl));
    QTRY_VERIFY(bases().contains(repoId));
    setProp("SentPage", 1);
    run("updateRepoSentences", {repoId, false});
    QTRY_COMPARE(bases().value(repoId).toMap().value("sentences").toMap().value("1").toList().size(), 2);
    auto page1 = [&] { return bases().value(repoId).toMap().value("sentences").toMap().value("1").toList(); };
    const QString findPath = service()->paths().findRepoSent;

    // The first of two: no reload.
    const QString a = page1().at(0).toMap().value("id").toString();
    run("deleteRepoSent", {a, repoId, "", ""});
    QVERIFY(answer(true));
    QTRY_COMPARE(page1().size(), 1);
    // The request count after the first deletion, which needed no reload.
    const int afterFirst = requests(findPath);
    // The last one on the page shown: that page number is asked for again.
    const QString b = page1().at(0).toMap().value("id").toString();
    run("deleteRepoSent", {b, repoId, "", ""});
    QVERIFY(answer(true));
    QTRY_COMPARE(requests(findPath), afterFirst + 1);
    const QJsonArray asked = m_control->received(findPath);
    // The page shown, 1, is asked for again rather than page 0.
    QCOMPARE(QJsonDocument::fromJson(asked.last().toObject().value("body").toString().toUtf8())
                 .object().value("page").toObject().value("page").toInt(), 1);
}

void RepoCtrlTest::basesCreatedAndDeleted()
{
    const QString keep = seedBase("keep");
    QVERIFY(Dispatch::instance()->initController(kind().ctrl));
    // "keep" plus "$end".
    QTRY_COMPARE(bases().size(), 2);

    m_codes.clear();
    run("addRepo", {"fresh", "zh", "en", true});
    QTRY_COMPARE(bases().size(), 3);
    // m_codes stays empty: adding a base writes no retcode, unlike loads.
    QVERIFY(m_codes.isEmpty()); // creating writes no code
    QString freshId;
    for (const QVariant& v : bases())
        if (v.toMap().value("name") == "fresh")
            freshId = v.toMap().value("id").toString();
    // The created base is found by name because its id appears only in the map.
    const QVariantMap fresh = bases().value(freshId).toMap();
    QCOMPARE(fresh.value("exchange").toString(), QString::fromUtf8("Chinese\u2192English"));
    QCOMPARE(fresh.value("reverse").toBool(), true);
    // The base added from the creation carries neither createTime nor pageCount, unlike listed
    // bases.
    QVERIFY(!fresh.contains("createTime"));
    QVERIFY(!fresh.contains("pageCount"));

    State::instance()->m_language = "zh-Hant";
    const QString deletePath = service()->paths().deleteRepo;
    // Shows a confirmation question whose message includes the base's name.
    run("deleteRepo", {freshId, "fresh", "zh", "en", true});
    const QVariantMap question = State::instance()->windowHud().last().toMap();
    QVERIFY(question.value("message").toString().contains("fresh"));
    QVERIFY(answer(true));
    // The deletion is followed by a refresh, leaving "keep" and the end marker.
    QTRY_COMPARE(bases().size(), 2); // refreshed: keep and the end marker
    QVERIFY(bases().contains(keep));
    // The refreshed label now uses the "name" values, because the language is "zh-Hant".
    QCOMPARE(bases().value(keep).toMap().value("exchange").toString(), QString::fromUtf8("英语\u2192中文"));
    QCOMPARE(requests(deletePath), 1);
}

void RepoCtrlTest::codesArriveAfterRelease()
{
    const QString repoId = seedBase("b");
    QVERIFY(Dispatch::instance()->initController(kind().ctrl));
    QTRY_VERIFY(bases().contains(repoId));

    // The entries answer arrives after the release below.
    m_control->delay(service()->paths().findRepoSent, 300, 1);
    m_codes.clear();
    run("updateRepoSentences", {repoId, true});
    Dispatch::instance()->releaseController(kind().ctrl);
    // Releasing the controller empties the map at once.
    QVERIFY(bases().isEmpty());
    // The late answer still writes its arrival code but puts nothing back into the released map.
    QTRY_COMPARE(m_codes, (QList<int>{kind().entriesRequested, kind().entriesArrived}));
    QVERIFY(bases().isEmpty());

    m_control->delay(service()->paths().findRepo, 300, 1);
    m_codes.clear();
    // The same holds for a delayed list load released right after it starts. CurId stays empty
    // too.
    QVERIFY(Dispatch::instance()->initController(kind().ctrl));
    Dispatch::instance()->releaseController(kind().ctrl);
    QTRY_COMPARE(m_codes, (QList<int>{kind().listRequested, kind().listArrived}));
    QVERIFY(bases().isEmpty());
    QVERIFY(prop("CurId").toString().isEmpty());
}

// One account's session ends with its base window open on one of its bases; the next
// account to sign in sees none of them, and nothing it does names the old base.
void RepoCtrlTest::sessionEndClosesTheWindowAndItsBases()
{
    State* state = State::instance();
    const QString oldBase = seedBase("first account's");
    // Opens the kind's window through its State flag.
    state->setProperty(kind().shown, true);
    QVERIFY(Dispatch::instance()->initController(kind().ctrl));
    QTRY_VERIFY(bases().contains(oldBase));
    setProp("CurId", oldBase);

    // The service ends the session; the next request learns it.
    m_control->expireSession(User::instance()->session);
    run("updateRepoSentences", {oldBase, true});
    QTRY_VERIFY_WITH_TIMEOUT(User::instance()->isSessionEmpty(), 30000);
    // Losing the session closes the window, clears its bases and current id, and removes its
    // controller.
    QCOMPARE(state->property(kind().shown).toBool(), false);
    QVERIFY(bases().isEmpty());
    QVERIFY(prop("CurId").toString().isEmpty());
    QVERIFY2(!Dispatch::instance()->controller(kind().ctrl), "the closed window's controller outlived the account");

    // Another account opens the window.
    QVERIFY(ServiceSession::signIn(*m_control, QString("user%1").arg(++m_user)));
    // Clears the recorded requests, so received() below holds only what the second account sent.
    m_control->reset();
    const QString newBase = seedBase("second account's");
    state->setProperty(kind().shown, true);
    QVERIFY(Dispatch::instance()->initController(kind().ctrl));
    QTRY_VERIFY(bases().contains(newBase));
    QVERIFY(!bases().contains(oldBase));
    QVERIFY(prop("CurId").toString().isEmpty());
    run("addRepoSent", {newBase, "source", "target"});
    QTRY_COMPARE(requests(service()->paths().addRepoSent), 1);
    const QByteArray sent = QJsonDocument(m_control->received()).toJson();
    // Searches every recorded request for the old base id.
    QVERIFY2(!sent.contains(oldBase.toUtf8()), "the first account's base was named under the second one");
}

void RepoCtrlTest::createTimeParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("fraction") << "2024-03-05 10:20:30.123" << true;
    QTest::newRow("whole") << "2024-03-05 10:20:30" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("garbage") << "yesterday" << false;
}

void RepoCtrlTest::createTimeParsing()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // The fractional seconds are dropped, so both valid texts give the same value, read as local
    // time. Empty or unparsable text gives NoTime.
    const uint secs = RepoCtrl::parseCreateTime(text);
    if (valid)
        QCOMPARE(secs, uint(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)).toSecsSinceEpoch()));
    else
        QCOMPARE(secs, RepoCtrl::NoTime);
}

QTEST_MAIN(RepoCtrlTest)
#include "tst_repoctrl.moc"
