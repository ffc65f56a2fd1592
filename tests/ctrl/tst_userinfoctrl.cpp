/*
 * Drives the user-info controller through Dispatch against the reference service from
 * ServiceTestEnv, and checks UserBillTableModel on its own. A test signs in through
 * ServiceSession, seeds workgroups, IPs or cost records through the service or its control handle,
 * and mounts the controller. It then reads results from the State and User singletons, waiting
 * with QTRY because answers arrive asynchronously. init resets the control handle, User and the
 * account data in State before every test, and cleanup releases the controller. Users from
 * initTestCase are reused across tests, and request counts by path show how many calls the
 * controller made.
 */
#include "FakeSecretStore.h"
#include "ClientFence.h"
#include "ServiceSession.h"
#include "ServiceTestEnv.h"
#include "TestSandbox.h"
#include "ctrl/Dispatch.h"
#include "ctrl/UserInfoCtrl.h"
#include "model/UserBillTableModel.h"
#include "platform/fake/FakePlatform.h"
#include "platform/Platform.h"
#include "service/UserService.h"
#include "state/State.h"
#include "state/User.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The user page's controller against the reference service, and the cost-record model.
class UserInfoCtrlTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void mountingLoadsTheAccount();
    void apiTokenCreatedThenRenewed();
    void emailBinding();
    void defaultBillEntity();
    void staleDefaultWorkgroupAnswers();
    void costRecords();
    void costRecordSpinnerStopsAfterRelease();
    void costFormat_data();
    void costFormat();
    void modelRows();

private:
    // Runs an action on the user-info controller exactly as a page would; the tests wrap the
    // returned bool in QVERIFY.
    bool run(const QString& action, const QVariantList& args = {})
    {
        return Dispatch::instance()->run(Dispatch::Ctrl_UserInfo, action, args);
    }
    void mount();

    ServiceTestEnv m_env;
    // Bound from m_env in the member initialiser, which works only because m_env is declared first
    // and so is constructed before this reference.
    RefService& m_service = m_env.service();
    // Stays null until initTestCase, so nothing may use it before the environment has started.
    RefServiceControl* m_control = nullptr;
};

void UserInfoCtrlTest::initTestCase()
{
    // Everything after this needs the running service, so the test case stops here if it fails to
    // start.
    QVERIFY(m_env.start());
    m_control = m_env.control();
    // A non-empty result is taken as success; carl gets no e-mail so that emailBinding can bind
    // one.
    QVERIFY(!m_control->addUser("alice", "alice@example.org", "pa55 word").isEmpty());
    QVERIFY(!m_control->addUser("bob", "bob@example.org", "b0b").isEmpty());
    QVERIFY(!m_control->addUser("carl", "", "c4rl").isEmpty());
}

void UserInfoCtrlTest::cleanupTestCase()
{
    Platform::install(nullptr);
}

void UserInfoCtrlTest::init()
{
    // The service's recorded requests and injected faults are cleared first; the local singletons
    // are then emptied so the retcode and window HUD checks start from 0 and an empty list.
    m_control->reset();
    User::instance()->clear();
    State::instance()->clearAccountData();
    State::instance()->setWindowHud({});
    State::instance()->setRetcode(0);
}

void UserInfoCtrlTest::cleanup()
{
    // Releasing here makes every test's mount build a new controller rather than reuse the
    // previous test's one.
    Dispatch::instance()->releaseController(Dispatch::Ctrl_UserInfo);
}

void UserInfoCtrlTest::mount()
{
    // QVERIFY returns only from this helper, so the caller goes on after a failed mount, although
    // the failure is still recorded.
    QVERIFY(Dispatch::instance()->initController(Dispatch::Ctrl_UserInfo));
}

void UserInfoCtrlTest::mountingLoadsTheAccount()
{
    QVERIFY(ServiceSession::signInWithService("bob", "b0b"));
    const QString bobId = User::instance()->userId;
    // awaitUser waits for the UserService callback and returns the reply map; the new workgroup's
    // id is read from its "id" key.
    const QVariantMap alpha = ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.addWorkgroup("alpha", "bob", bobId, cb); });
    const QVariantMap beta = ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.addWorkgroup("beta", "bob", bobId, cb); });
    const QString alphaId = alpha.value("id").toString();
    const QString betaId = beta.value("id").toString();
    // carl joins alpha, so alpha ends with two members, bob and carl, as checked below.
    QVERIFY(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.addWorkgroupMem(alphaId, "carl", cb); }).value("$ok").toBool());
    QVERIFY(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.addWorkgroupIP(alphaId, "10.0.0.7", cb); }).value("$ok").toBool());
    // Seen before: the administrator's details survive the reload.
    State::instance()->setWorkgroupInfo({{betaId, QVariantMap{{"adminName", "bob"}, {"adminId", bobId}, {"selfAdmin", true}}}});
    // Sets a current workgroup of beta and a wrong user name, so the test can show that mounting
    // replaces both.
    State::instance()->m_workgroupCurId = betaId;
    User::instance()->userName = "someone else";

    mount();
    State* state = State::instance();
    // Three entries: the personal "$myself" entry plus alpha and beta.
    QTRY_COMPARE(state->workgroupInfo().size(), 3);
    QTRY_VERIFY(state->workgroupInfo().value(alphaId).toMap().value("members").toList().size() == 2);
    // The preset beta has been replaced by alpha as the current workgroup.
    QCOMPARE(state->workgroupCurId(), alphaId);
    // The profile, the bill and the workgroups answer in any order.
    QTRY_COMPARE(state->userName(), QString("bob"));
    QTRY_COMPARE(state->userEmail(), QString("bob@example.org"));

    const QVariantMap info = state->workgroupInfo();
    QString ownKey;
    // The personal entry's key is not known in advance, so it is found by its "$myself" type.
    for (auto it = info.cbegin(); it != info.cend(); ++it) {
        if (it.value().toMap().value("type") == "$myself")
            ownKey = it.key();
    }
    QVERIFY(!ownKey.isEmpty());
    QCOMPARE(info.value(ownKey).toMap().value("name").toString(), QString("我自己"));
    const QVariantMap a = info.value(alphaId).toMap();
    QCOMPARE(a.value("name").toString(), QString("alpha"));
    QCOMPARE(a.value("groupId").toString(), alphaId);
    QCOMPARE(a.value("type").toString(), QString("pre"));
    QCOMPARE(a.value("ips").toList(), QVariantList{"10.0.0.7"});
    QCOMPARE(a.value("adminName").toString(), QString("bob"));
    QVERIFY(a.value("selfAdmin").toBool());
    for (const QVariant& member : a.value("members").toList()) {
        const QVariantMap m = member.toMap();
        // bob is both self and admin, while carl is neither.
        QCOMPARE(m.value("self").toBool(), m.value("name") == "bob");
        QCOMPARE(m.value("admin").toBool(), m.value("name") == "bob");
    }
    // Only the first workgroup's details are fetched; the other keeps its earlier ones.
    const QVariantMap b = info.value(betaId).toMap();
    QVERIFY(!b.value("members").isValid());
    QCOMPARE(b.value("adminName").toString(), QString("bob"));
    // Only one details request went out, which is why beta has no "members" key.
    QCOMPARE(m_control->received("/api/accesscontrol/findWorkgroupInfo").size(), 1);
    // The account was just created, so the bill reads a zero balance with the "pre" charge type.
    QTRY_COMPARE(User::instance()->balance, 0.0);
    QTRY_COMPARE(User::instance()->chargeType, QString("pre"));
}

void UserInfoCtrlTest::apiTokenCreatedThenRenewed()
{
    QVERIFY(ServiceSession::signInWithService("alice", "pa55 word"));
    QSignalSpy tokens(State::instance(), &State::userApiTokenChange);
    mount();
    // Mounting loads the token and emits at least one change even though alice has none.
    QTRY_VERIFY(tokens.count() >= 1);
    QVERIFY(State::instance()->userApiToken().isEmpty());

    // None yet: two quick presses create one token only.
    QVERIFY(run("updateApiToken"));
    QVERIFY(run("updateApiToken"));
    QTRY_VERIFY(!State::instance()->userApiToken().isEmpty());
    // Whatever the second press sent, then or on the first answer, went before ours.
    QVERIFY(ClientFence::pass());
    // Exactly one create request was made despite the two presses.
    QCOMPARE(m_control->received("/api/accesscontrol/addUserToken").size(), 1);
    const QString created = State::instance()->userApiToken();

    // Now that a token exists, a press renews it through updateUserToken and does not create a
    // second one.
    QVERIFY(run("updateApiToken"));
    QTRY_COMPARE(m_control->received("/api/accesscontrol/updateUserToken").size(), 1);
    QTRY_VERIFY(State::instance()->userApiToken() != created);
    QCOMPARE(State::instance()->userApiToken().size(), 64);
    QCOMPARE(m_control->received("/api/accesscontrol/addUserToken").size(), 1);
}

void UserInfoCtrlTest::emailBinding()
{
    QVERIFY(ServiceSession::signInWithService("carl", "c4rl"));
    mount();
    State* state = State::instance();
    // retcode 401 is set at once while the request is pending and becomes 400 when the code has
    // been sent.
    QVERIFY(run("sendBindEmailCode", {"carl@example.org"}));
    QCOMPARE(state->retcode(), 401);
    QTRY_COMPARE(state->retcode(), 400);
    // Reads the mailed code from the service; the wrong guess below is chosen so that it can never
    // equal this code.
    const QString code = m_control->verifyCode("carl@example.org");
    QVERIFY(run("updateEmail", {"carl@example.org", code == "000000" ? "111111" : "000000"}));
    // The rejected code shows a tip and leaves the e-mail unbound.
    QTRY_VERIFY(!state->windowHud().isEmpty());
    QVERIFY(state->userEmail().isEmpty());
    QVERIFY(run("updateEmail", {"carl@example.org", code}));
    QTRY_COMPARE(state->userEmail(), QString("carl@example.org"));

    // An invalid address sends retcode from 401 back to 0 instead of 400.
    QVERIFY(run("sendBindEmailCode", {"no address"}));
    QCOMPARE(state->retcode(), 401);
    QTRY_COMPARE(state->retcode(), 0);
}

void UserInfoCtrlTest::defaultBillEntity()
{
    QVERIFY(ServiceSession::signInWithService("bob", "b0b"));
    const QString bobId = User::instance()->userId;
    QVERIFY(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.addWorkgroup("gamma", "bob", bobId, cb); })
                .value("$ok")
                .toBool());
    mount();
    State* state = State::instance();
    // The 30 s limit leaves time for the profile, workgroups and bill to load before a group is
    // current.
    QTRY_VERIFY_WITH_TIMEOUT(!state->workgroupCurId().isEmpty(), 30000);
    const QString group = state->workgroupCurId();
    QVERIFY(run("updateDefaultWorkgroup", {group}));
    QTRY_COMPARE_WITH_TIMEOUT(state->userDefaultWorkgroup(), group, 30000);

    // The next visit reads it back from the service.
    Dispatch::instance()->releaseController(Dispatch::Ctrl_UserInfo);
    User::instance()->defaultWorkgroup.clear();
    mount();
    QTRY_COMPARE_WITH_TIMEOUT(state->userDefaultWorkgroup(), group, 30000);
}

// Answers about the default workgroup that were read before the user's change, or that
// reach a controller already released, put no old value back: here the service's read
// answers "stale" late, and a later answer (which lands after it) is awaited.
void UserInfoCtrlTest::staleDefaultWorkgroupAnswers()
{
    QVERIFY(ServiceSession::signInWithService("bob", "b0b"));
    const QString bobId = User::instance()->userId;
    const QVariantMap created = ServiceTestEnv::awaitUser(
        [&](UserService& s, RequestCallback cb) { s.addWorkgroup("delta", "bob", bobId, cb); });
    const QString group = created.value("id").toString();
    QVERIFY(!group.isEmpty());
    // The read that the mounted page makes for the default workgroup.
    const QString read = "/api/accesscontrol/findUserWorkgroup";
    // A well-formed reply whose value differs from any real workgroup id, so any signal that
    // carries it shows up in seen.
    const QJsonObject stale{{"status", 200},
                            {"value", QJsonObject{{"default_workgroup_id", "stale"}}},
                            {"header", QJsonObject{{"request_id", "r-stale"}}}};
    State* state = State::instance();
    QStringList seen;
    // The connection's context object is declared after seen and so is destroyed first, which ends
    // the lambda before seen goes away.
    QObject guard;
    connect(state, &State::userDefaultWorkgroupChange, &guard,
            [&seen]() { seen << User::instance()->defaultWorkgroup; });

    // Overtaken by the user's change: the page's read answers after the change does.
    m_control->fault(read, QJsonObject{{"delay_ms", 3000}, {"reply", stale}});
    m_control->delay("/api/accesscontrol/updateDefaultWorkgroup", 6000);
    mount();
    QTRY_COMPARE_WITH_TIMEOUT(m_control->received(read).size(), 1, 20000);
    QVERIFY(run("updateDefaultWorkgroup", {group}));
    QTRY_VERIFY_WITH_TIMEOUT(!seen.isEmpty() && seen.last() == group, 30000);
    // Only the user's value was ever emitted, so the stale read never reached State.
    QCOMPARE(seen, QStringList{group});

    // Released before its read answers: only the next visit's answer counts.
    seen.clear();
    m_control->fault(read, QJsonObject{{"delay_ms", 3000}, {"reply", stale}});
    m_control->delay(read, 6000);
    Dispatch::instance()->releaseController(Dispatch::Ctrl_UserInfo);
    mount();
    // The second read has arrived but is still delayed; releasing now leaves its stale answer to a
    // controller that no longer exists.
    QTRY_COMPARE_WITH_TIMEOUT(m_control->received(read).size(), 2, 20000);
    Dispatch::instance()->releaseController(Dispatch::Ctrl_UserInfo);
    mount();
    QTRY_VERIFY_WITH_TIMEOUT(!seen.isEmpty() && seen.last() == group, 30000);
    // Only the third mount's answer produced a signal.
    QCOMPARE(seen, QStringList{group});
}

void UserInfoCtrlTest::costRecords()
{
    QVERIFY(ServiceSession::signInWithService("alice", "pa55 word"));
    // Five records are seeded, and the 20230101–20230301 query below keeps three. 20221231 falls
    // before the range and 20230302 after it, while 20230301 on the end date is included.
    for (const auto& record : {std::make_pair(20221231, 9.0), std::make_pair(20230105, 12.5),
                               std::make_pair(20230220, 1000000.0), std::make_pair(20230301, 0.1234567),
                               std::make_pair(20230302, 1.0)})
        QVERIFY(!m_control->post("/test/costRecord", QJsonObject{{"user_name", "alice"},
                                                                  {"cost_time", record.first},
                                                                  {"cost", record.second}})
                     .value("id")
                     .toString()
                     .isEmpty());
    mount();
    // Created before the fetch so that it sees the history change.
    UserBillTableModel model;
    QSignalSpy status(State::instance(), &State::userBillRecordStatusChange);
    QVERIFY(run("fetchUserCostRecord", {"day", 20230101, 20230301}));
    // Status is 1 as soon as the action runs and 0 once the answer lands, which makes two
    // emissions.
    QCOMPARE(State::instance()->userBillRecordStatus(), 1);
    QTRY_COMPARE(State::instance()->userBillRecordStatus(), 0);
    QCOMPARE(status.count(), 2);

    const QVariantList history = State::instance()->userBillHistory();
    QCOMPARE(history.size(), 3);
    // The earliest record in range comes first.
    QCOMPARE(history.first().toMap().value("time").toDate(), QDate(2023, 1, 5));
    QVERIFY(!history.first().toMap().value("entityId").toString().isEmpty());
    QCOMPARE(model.rowCount(), 3);
    const QStringList dates{"2023-01-05", "2023-02-20", "2023-03-01"};
    // 0.1234567 rounds to two decimals, and one million prints without an exponent.
    const QStringList costs{"12.50元", "1000000.00元", "0.12元"};
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(model.data(model.index(row, 0), UserBillTableModel::CostTimeRole).toString(), dates[row]);
        QCOMPARE(model.data(model.index(row, 0), UserBillTableModel::CostValueRole).toString(), costs[row]);
    }
}

void UserInfoCtrlTest::costRecordSpinnerStopsAfterRelease()
{
    QVERIFY(ServiceSession::signInWithService("alice", "pa55 word"));
    mount();
    // A history from a previous view, written directly into State.
    State::instance()->m_userBillHistory = {QVariantMap{{"cost", 3.0}}};
    // The 200 ms delay keeps the request pending while the controller is released.
    m_control->delay("/api/billingsystem/findUserCostRecord", 200);
    QVERIFY(run("fetchUserCostRecord", {"day", 20230101, 20231231}));
    QCOMPARE(State::instance()->userBillRecordStatus(), 1);
    Dispatch::instance()->releaseController(Dispatch::Ctrl_UserInfo);
    // The spinner stops even though the answer now has no controller.
    QTRY_COMPARE(State::instance()->userBillRecordStatus(), 0);
    // Left the page: the old list stays.
    QCOMPARE(State::instance()->userBillHistory().size(), 1);
}

void UserInfoCtrlTest::costFormat_data()
{
    QTest::addColumn<double>("cost");
    QTest::addColumn<QString>("text");
    // Two decimals is the usual form. Values below a cent keep up to six decimals, so 0.0000012
    // cuts to 0.000001, and 0.0000001, which has nothing within six decimals, prints as 0.00.
    QTest::newRow("two decimals") << 12.5 << "12.50元";
    QTest::newRow("rounded") << 0.1234567 << "0.12元";
    QTest::newRow("a million, no exponent") << 1000000.0 << "1000000.00元";
    QTest::newRow("large") << 12345678901.0 << "12345678901.00元";
    QTest::newRow("below a cent shows") << 0.004 << "0.004元";
    QTest::newRow("as many decimals as needed") << 0.00002 << "0.00002元";
    QTest::newRow("six decimals at most") << 0.0000012 << "0.000001元";
    QTest::newRow("beyond six: zero") << 0.0000001 << "0.00元";
    QTest::newRow("negative below a cent") << -0.004 << "-0.004元";
    QTest::newRow("zero") << 0.0 << "0.00元";
}

void UserInfoCtrlTest::costFormat()
{
    QFETCH(double, cost);
    QFETCH(QString, text);
    QCOMPARE(UserBillTableModel::formatCost(cost), text);
}

void UserInfoCtrlTest::modelRows()
{
    State* state = State::instance();
    // The entry built from costDate(0) shows that such a date gives an empty CostTimeRole text.
    state->m_userBillHistory = {QVariantMap{{"time", UserInfoCtrl::costDate(20230105)}, {"cost", 1.0}},
                                QVariantMap{{"time", UserInfoCtrl::costDate(0)}, {"cost", 2.0}}};
    UserBillTableModel model;
    // QSignalSpy needs these argument types registered before it can record layoutChanged.
    qRegisterMetaType<QList<QPersistentModelIndex>>();
    qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
    // Emitted by hand so the model rebuilds from the history set above; one layoutChanged is
    // expected.
    emit state->userBillHistoryChange(0);
    QCOMPARE(layout.count(), 1);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 1);
    QCOMPARE(model.data(model.index(0, 0), UserBillTableModel::CostTimeRole).toString(), QString("2023-01-05"));
    QCOMPARE(model.data(model.index(1, 0), UserBillTableModel::CostTimeRole).toString(), QString());
    // Only the custom roles carry data, and DisplayRole is empty.
    QVERIFY(!model.data(model.index(0, 0), Qt::DisplayRole).isValid());
    // The role name under which QML reads the cost value.
    QCOMPARE(model.roleNames().value(UserBillTableModel::CostValueRole), QByteArray("costValue"));
}

QTEST_MAIN(UserInfoCtrlTest)
#include "tst_userinfoctrl.moc"
