/*
 * Checks TermService and TermSentService through their common RepoService interface, each
 * data-driven case running once per kind from addKinds. A user is signed in once; init resets the
 * control and clears the window HUD list in State. make builds the service for a kind, and call
 * runs one request to completion through ServiceTestEnv::await. lastBody parses the newest body
 * the control recorded on a path that the service names in paths(). The cases cover body layout,
 * reply shapes and where a refused request is reported.
 */
#include "ServiceSession.h"
#include "ServiceTestEnv.h"
#include "platform/Platform.h"
#include "service/TermSentService.h"
#include "service/TermService.h"
#include "state/State.h"
#include "state/User.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

// The two base services against the reference service: what goes on the wire and what
// comes back. Every case runs for both kinds.
class RepoServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void pagedQueryBody_data();
    void pagedQueryBody();
    void envelopeBodies_data();
    void envelopeBodies();
    void repliesAsTheControllerReadsThem_data();
    void repliesAsTheControllerReadsThem();
    void failureShowsInTheKindsWindow_data();
    void failureShowsInTheKindsWindow();

private:
    // "term" gives a TermService; any other kind gives a TermSentService.
    static QSharedPointer<RepoService> make(const QString& kind);
    // Makes the request on s and blocks until its callback has run, returning the map delivered,
    // in which "$ok" tells success.
    QVariantMap call(RepoService& s, const std::function<void(RepoService&, RequestCallback)>& request)
    {
        return ServiceTestEnv::await([&](RequestCallback done) { request(s, done); });
    }
    // An empty object when the path received nothing.
    QJsonObject lastBody(const QString& path);
    // Declares the columns for the data functions, one row per service kind.
    void addKinds();

    ServiceTestEnv m_env;
    RefServiceControl* m_control = nullptr;
};

void RepoServiceTest::initTestCase()
{
    QVERIFY(m_env.start());
    m_control = m_env.control();
    QVERIFY(ServiceSession::signIn(*m_control, "rita"));
}

void RepoServiceTest::cleanupTestCase()
{
    Platform::install(nullptr);
}

void RepoServiceTest::init()
{
    m_control->reset();
    // Emptied before each case, so the failure case finds only the entry its own request made.
    State::instance()->setWindowHud({});
}

QSharedPointer<RepoService> RepoServiceTest::make(const QString& kind)
{
    if (kind == "term")
        return QSharedPointer<TermService>(new TermService(nullptr));
    return QSharedPointer<TermSentService>(new TermSentService(nullptr));
}

QJsonObject RepoServiceTest::lastBody(const QString& path)
{
    const QJsonArray received = m_control->received(path);
    if (received.isEmpty())
        return {};
    // The newest request on the path, its raw body parsed back into an object.
    return QJsonDocument::fromJson(received.last().toObject().value("body").toString().toUtf8()).object();
}

void RepoServiceTest::addKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("term") << "term" << "/api/memory/";
    QTest::newRow("termSent") << "termSent" << "/api/memory/";
}

void RepoServiceTest::pagedQueryBody_data()
{
    addKinds();
}

void RepoServiceTest::pagedQueryBody()
{
    QFETCH(QString, kind);
    auto service = make(kind);
    // Page 2 of size 20 for the id "u-1".
    const QVariantMap reply = call(*service, [](RepoService& s, RequestCallback cb) { s.findRepo("u-1", 2, 20, cb); });
    QVERIFY(reply.value("$ok").toBool());
    const QJsonObject body = lastBody(service->paths().findRepo);
    // Paging sits beside "value", which is the bare id; nothing else but the header.
    QStringList keys = body.keys();
    keys.sort();
    QCOMPARE(keys, (QStringList{"header", "page", "value"}));
    QCOMPARE(body.value("value"), QJsonValue("u-1"));
    QCOMPARE(body.value("page").toObject(), (QJsonObject{{"page", 2}, {"size", 20}}));
    // The page number goes out as a JSON number, not as text.
    QVERIFY(body.value("page").toObject().value("page").isDouble());
    const QJsonObject header = body.value("header").toObject();
    // The header shows the session only masked, and the user under "user_name".
    QCOMPARE(header.value("session").toString(), m_control->masked(User::instance()->session));
    QCOMPARE(header.value("user_name").toString(), User::instance()->userName);
    QCOMPARE(header.value("client_key").toString(), User::instance()->clientKey);
}

void RepoServiceTest::envelopeBodies_data()
{
    addKinds();
}

void RepoServiceTest::envelopeBodies()
{
    QFETCH(QString, kind);
    auto service = make(kind);
    const QVariantMap base = call(*service, [](RepoService& s, RequestCallback cb) { s.addRepo("glossary", "en", "zh", false, cb); });
    QVERIFY(base.value("$ok").toBool());
    // The repository's fields travel inside the "value" object.
    const QJsonObject add = lastBody(service->paths().addRepo).value("value").toObject();
    QCOMPARE(add.value("reversible"), QJsonValue(false));
    QCOMPARE(add.value("user_id").toString(), User::instance()->userId);
    QCOMPARE(add.value("src_lang").toString(), QString("en"));
    QCOMPARE(add.value("tgt_lang").toString(), QString("zh"));

    // The id the reference service gives the new repository, used by the calls that follow.
    const QString repoId = base.value("id").toString();
    QVERIFY(call(*service, [&](RepoService& s, RequestCallback cb) { s.addRepoSent(repoId, "cat", "猫", cb); }).value("$ok").toBool());
    QCOMPARE(lastBody(service->paths().addRepoSent).value("value").toObject(),
             (QJsonObject{{"repo_id", repoId}, {"source", "cat"}, {"target", "猫"}}));

    // Only the body of the deletion is checked here, not its reply.
    call(*service, [&](RepoService& s, RequestCallback cb) { s.deleteRepo(repoId, "glossary", "en", "zh", true, cb); });
    const QJsonObject del = lastBody(service->paths().deleteRepo).value("value").toObject();
    QCOMPARE(del.value("reversible"), QJsonValue(true));
    QCOMPARE(del.value("id").toString(), repoId);
    QCOMPARE(del.value("user_id").toString(), User::instance()->userId);
}

void RepoServiceTest::repliesAsTheControllerReadsThem_data()
{
    addKinds();
}

void RepoServiceTest::repliesAsTheControllerReadsThem()
{
    QFETCH(QString, kind);
    auto service = make(kind);
    const QVariantMap base = call(*service, [](RepoService& s, RequestCallback cb) { s.addRepo("b", "zh", "en", true, cb); });
    const QString repoId = base.value("id").toString();
    // "zh" is sent, but the reply names the source language "chinese".
    QCOMPARE(base.value("src_lang").toString(), QString("chinese"));
    QCOMPARE(base.value("reversible").toBool(), true);
    for (int i = 0; i < 3; ++i)
        call(*service, [&](RepoService& s, RequestCallback cb) { s.addRepoSent(repoId, QString("s%1").arg(i), "t", cb); });

    // Page 1 of size 2 over three entries: pages start at 0, so page 0 holds s0 and s1 and page 1
    // only s2, and three entries make two pages.
    const QVariantMap page = call(*service, [&](RepoService& s, RequestCallback cb) { s.findRepoSent(repoId, 1, 2, cb); });
    QCOMPARE(page.value("total_elements").toInt(), 3);
    QCOMPARE(page.value("total_pages").toInt(), 2);
    QCOMPARE(page.value("content").toList().size(), 1);
    QCOMPARE(page.value("content").toList().first().toMap().value("source").toString(), QString("s2"));

    const QString entryId = page.value("content").toList().first().toMap().value("id").toString();
    QVERIFY(call(*service, [&](RepoService& s, RequestCallback cb) { s.updateRepoSent(entryId, repoId, "x", "y", cb); })
                .value("$ok").toBool());
    // A deletion answers with a bare boolean, delivered as the one key "value".
    QVariantMap deleted = call(*service, [&](RepoService& s, RequestCallback cb) { s.deleteRepoSent(entryId, repoId, "x", "y", cb); });
    // "$ok" is added to every delivered map; removing it leaves only what the service sent.
    deleted.remove("$ok");
    QCOMPARE(deleted, (QVariantMap{{"value", true}}));
    // The entry is gone, so deleting it again answers false.
    deleted = call(*service, [&](RepoService& s, RequestCallback cb) { s.deleteRepoSent(entryId, repoId, "x", "y", cb); });
    QCOMPARE(deleted.value("value").toBool(), false);
    // Deleting the repository answers a bare boolean too.
    deleted = call(*service, [&](RepoService& s, RequestCallback cb) { s.deleteRepo(repoId, "b", "zh", "en", true, cb); });
    QCOMPARE(deleted.value("value").toBool(), true);
}

void RepoServiceTest::failureShowsInTheKindsWindow_data()
{
    addKinds();
}

void RepoServiceTest::failureShowsInTheKindsWindow()
{
    QFETCH(QString, kind);
    auto service = make(kind);
    // Makes the reference service refuse findRepo with a 401 status in its envelope.
    m_control->envelopeStatus(service->paths().findRepo, 401, "Denied", "not for you", 1);
    const QVariantMap reply = call(*service, [](RepoService& s, RequestCallback cb) { s.findRepo("u", 0, 20, cb); });
    QVERIFY(!reply.value("$ok").toBool());
    const QVariantList huds = State::instance()->windowHud();
    QCOMPARE(huds.size(), 1);
    // The HUD entry names the window by the service's kind, "term" or "termSent".
    QCOMPARE(huds.first().toMap().value("window").toString(), kind);
}

QTEST_MAIN(RepoServiceTest)
#include "tst_reposervice.moc"
