/*
 * Drives the user page's controller through Dispatch against the reference service and checks both
 * what it leaves in the shared State and which requests the service recorded. initTestCase starts
 * the service once and registers three fixed users. init resets the service and State and signs in
 * a fresh owner, so each case builds its own workgroups. Helpers create workgroups straight
 * through UserService, mount the controller and wait for one group's details, and answer the
 * dialog record the controller last pushed into State's window hud, matched by its tag.
 */
#include "ClientFence.h"
#include "ServiceSession.h"
#include "ServiceTestEnv.h"
#include "ctrl/Dispatch.h"
#include "ctrl/UserInfoCtrl.h"
#include "platform/Platform.h"
#include "service/UserService.h"
#include "state/State.h"
#include "state/User.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

// The workgroup half of the user page's controller against the reference service:
// creating and deleting workgroups, members and addresses, the administrator, and the
// questions asked before anything is removed.
class UserWorkgroupsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void createAndDelete();
    void additions_data();
    void additions();
    void removalsAskFirst_data();
    void removalsAskFirst();
    void dialogOutlivesThePage();
    void administratorTransfer();

private:
    // Sends one action with its arguments to the user page's controller. The cases expect true for
    // every action they send, including ones the service later refuses.
    bool run(const QString& action, const QVariantList& args = {})
    {
        return Dispatch::instance()->run(Dispatch::Ctrl_UserInfo, action, args);
    }
    // Creates a workgroup for the signed-in user through UserService, bypassing the controller,
    // and returns the answer's "id" field, or an empty string if the answer has none.
    QString newGroup(const QString& name);
    void mountOn(const QString& group);
    // Returns a copy of one workgroup's record as State holds it. An unknown id gives an empty
    // map, so checks on it see invalid values instead of failing here.
    QVariantMap group(const QString& id) const { return State::instance()->workgroupInfo().value(id).toMap(); }
    QStringList memberNames(const QString& id) const;
    // The last dialog record, and its answer.
    QVariantMap lastHud() const;
    void answer(bool sure);

    // The service environment. It must start in initTestCase before m_control is valid.
    ServiceTestEnv m_env;
    RefServiceControl* m_control = nullptr;
    // Maps each user name to its service-assigned id, for the three fixed users and every per-case
    // owner. Cases compare member and administrator ids against it.
    QMap<QString, QString> m_ids;
};

void UserWorkgroupsTest::initTestCase()
{
    QVERIFY(m_env.start());
    m_control = m_env.control();
    // These are the fixed users that cases add as members or make administrator. Their ids are
    // kept to check the records against later.
    for (const char* name : {"xavi", "yuki", "zoe"})
        m_ids.insert(name, m_control->addUser(name, "", "pw"));
}

void UserWorkgroupsTest::cleanupTestCase()
{
    // Installs nullptr as the platform once every case has run.
    Platform::install(nullptr);
}

void UserWorkgroupsTest::init()
{
    // Empties the service state and every shared singleton before signing in, so no workgroup,
    // dialog record or return code from an earlier case leaks in.
    m_control->reset();
    User::instance()->clear();
    State::instance()->clearAccountData();
    State::instance()->setWindowHud({});
    State::instance()->setRetcode(0);
    // Each case starts from an account of its own, with no workgroup yet.
    static int owners = 0;
    const QString owner = QStringLiteral("wanda%1").arg(++owners);
    m_ids.insert(owner, m_control->addUser(owner, "", "pw"));
    // If the owner cannot sign in, the case fails before its body runs.
    QVERIFY(ServiceSession::signInWithService(owner, "pw"));
}

void UserWorkgroupsTest::cleanup()
{
    // Releases the controller so that the next case's initController mounts a fresh one.
    Dispatch::instance()->releaseController(Dispatch::Ctrl_UserInfo);
}

QString UserWorkgroupsTest::newGroup(const QString& name)
{
    const User* user = User::instance();
    // The lambda captures by reference. That holds because awaitUser returns the finished answer
    // before this function returns.
    return ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.addWorkgroup(name, user->userName, user->userId, cb); })
        .value("id")
        .toString();
}

// Mounts the page's controller and waits until the given workgroup's details are in.
void UserWorkgroupsTest::mountOn(const QString& id)
{
    QVERIFY(Dispatch::instance()->initController(Dispatch::Ctrl_UserInfo));
    // The owner is always listed as a member, so at least one member means the details fetch has
    // landed.
    QTRY_VERIFY(group(id).value("members").toList().size() > 0);
    // The owner has only this workgroup, so the controller must have chosen it as current.
    QCOMPARE(State::instance()->workgroupCurId(), id);
    // Drops the requests recorded while mounting, so later counts of a path cover only what the
    // case itself set off.
    m_control->reset();
}

QStringList UserWorkgroupsTest::memberNames(const QString& id) const
{
    QStringList names;
    // A record without "members" yields an empty list here.
    for (const QVariant& member : group(id).value("members").toList())
        names << member.toMap().value("name").toString();
    return names;
}

QVariantMap UserWorkgroupsTest::lastHud() const
{
    const QVariantList hud = State::instance()->windowHud();
    // With no dialog record, the result is an empty map, and answer() then uses tag 0.
    return hud.isEmpty() ? QVariantMap() : hud.last().toMap();
}

void UserWorkgroupsTest::answer(bool sure)
{
    // The tag ties the reply to the question that is pending. Emitting the sure or cancel signal
    // is how the controller learns the user's choice.
    const int tag = lastHud().value("tag").toInt();
    if (sure)
        emit State::instance()->windowHudSureTap(tag);
    else
        emit State::instance()->windowHudCancelTap(tag);
}

void UserWorkgroupsTest::createAndDelete()
{
    QVERIFY(Dispatch::instance()->initController(Dispatch::Ctrl_UserInfo));
    State* state = State::instance();
    // Even before any workgroup exists, State holds one entry: the own account, as noted further
    // down. No workgroup is current yet.
    QTRY_COMPARE(state->workgroupInfo().size(), 1);
    QVERIFY(state->workgroupCurId().isEmpty());

    // None yet: the first one becomes current; the second does not take its place.
    QVERIFY(run("addWorkgroup", {"first <b>crew</b>"}));
    QTRY_VERIFY(!state->workgroupCurId().isEmpty());
    const QString first = state->workgroupCurId();
    const QVariantMap record = group(first);
    // The name is stored exactly as given, markup included.
    QCOMPARE(record.value("name").toString(), QString("first <b>crew</b>"));
    // A new workgroup starts with balance 0 and type "pre". Its creator is both administrator and
    // its only member, marked as self.
    QCOMPARE(record.value("balance").toDouble(), 0.0);
    QCOMPARE(record.value("type").toString(), QString("pre"));
    QCOMPARE(record.value("adminName").toString(), User::instance()->userName);
    QVERIFY(record.value("selfAdmin").toBool());
    const QVariantMap me = record.value("members").toList().value(0).toMap();
    QCOMPARE(me.value("name").toString(), User::instance()->userName);
    QVERIFY(me.value("self").toBool() && me.value("admin").toBool());

    QVERIFY(run("addWorkgroup", {"second crew"}));
    // Three entries: the own account plus two workgroups.
    QTRY_COMPARE(state->workgroupInfo().size(), 3);
    QCOMPARE(state->workgroupCurId(), first);

    // A refused name (the service wants one) adds nothing.
    QVERIFY(run("addWorkgroup", {"  "}));
    // The refusal arrives as a dialog record. Waiting for it ensures the service's answer has been
    // handled before the size is checked.
    QTRY_VERIFY(!state->windowHud().isEmpty());
    QCOMPARE(state->workgroupInfo().size(), 3);
    // Clears the refusal so that lastHud() below reads only the deletion question.
    state->setWindowHud({});

    // Deleting the current one asks in Chinese, whatever the language, with the name as
    // text (the dialog shows markup), and makes the other workgroup current.
    QSignalSpy curIdChanges(state, &State::workgroupCurIdChange);
    QVERIFY(run("rmWorkgroup", {first, "first <b>crew</b>"}));
    QCOMPARE(lastHud().value("type").toString(), QString("ask"));
    // The angle brackets appear as entities, so the dialog shows the name literally instead of
    // rendering it as bold.
    QCOMPARE(lastHud().value("title").toString(), QString("确认删除工作组「first &lt;b&gt;crew&lt;/b&gt;」吗？"));
    QCOMPARE(lastHud().value("window").toString(), QString("main"));
    answer(true);
    QTRY_COMPARE(state->workgroupInfo().size(), 2);
    QVERIFY(!state->workgroupInfo().contains(first));
    const QString second = state->workgroupCurId();
    QCOMPARE(group(second).value("name").toString(), QString("second crew"));
    // Exactly one change, from first to second, with no intermediate empty current id.
    QCOMPARE(curIdChanges.size(), 1);
    // The service's own list agrees with State: two entries, the own account and the remaining
    // workgroup.
    const QVariantMap entities = ServiceTestEnv::awaitUser([](UserService& s, RequestCallback cb) { s.fetchBillInfos(cb); });
    QCOMPARE(entities.value("value").toList().size(), 2);

    // The last one gone, none is current (the own account is no workgroup).
    QVERIFY(run("rmWorkgroup", {second, "second crew"}));
    answer(true);
    QTRY_COMPARE(state->workgroupInfo().size(), 1);
    QVERIFY(state->workgroupCurId().isEmpty());

    // With none current, the next one created becomes current.
    QVERIFY(run("addWorkgroup", {"third crew"}));
    QTRY_COMPARE(state->workgroupInfo().size(), 2);
    QCOMPARE(group(state->workgroupCurId()).value("name").toString(), QString("third crew"));
}

void UserWorkgroupsTest::additions_data()
{
    // The action is either addWorkgroupMem or addWorkgroupIP. The value is the user name or the
    // address.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("value");
    // The envelope status the service answers the addition with: 0 its own answer, 500
    // a failure (retried), else a refusal (sent once).
    QTest::addColumn<int>("serviceStatus");
    // The return code State must end on: 500 after a successful addition, 501 when the pop-up
    // stays open.
    QTest::addColumn<int>("retcode");
    // The expected title of the last warning dialog. An empty string means no warning is checked.
    QTest::addColumn<QString>("warning");
    // Whether the value must end up in the workgroup's member or address list.
    QTest::addColumn<bool>("listed");
    QTest::newRow("member") << "addWorkgroupMem" << "xavi" << 0 << 500 << "" << true;
    // "nobody" was never registered. The existence check stops the addition before any post is
    // sent.
    QTest::newRow("no such user") << "addWorkgroupMem" << "nobody" << 0 << 501 << "该用户不存在" << false;
    // A failed or refused addition keeps the pop-up open (501) and says why.
    QTest::newRow("member failed") << "addWorkgroupMem" << "xavi" << 500 << 501 << "Not now" << false;
    QTest::newRow("member refused") << "addWorkgroupMem" << "xavi" << 401 << 501 << "Not now" << false;
    QTest::newRow("member forbidden") << "addWorkgroupMem" << "xavi" << 403 << 501 << "Not now" << false;
    QTest::newRow("address") << "addWorkgroupIP" << "10.1.2.3" << 0 << 500 << "" << true;
    QTest::newRow("address failed") << "addWorkgroupIP" << "10.1.2.3" << 500 << 501 << "Not now" << false;
    QTest::newRow("address refused") << "addWorkgroupIP" << "10.1.2.3" << 401 << 501 << "Not now" << false;
    // The pop-up only warns about an address: the service decides.
    QTest::newRow("leading zeros") << "addWorkgroupIP" << "010.0.0.1" << 0 << 500 << "" << true;
    // The octet 300 is out of range. The warning shown is the service's own refusal message.
    QTest::newRow("refused address") << "addWorkgroupIP" << "10.1.2.300" << 0 << 501
                                     << "Invalid IPv4 address: 10.1.2.300" << false;
}

void UserWorkgroupsTest::additions()
{
    QFETCH(QString, action);
    QFETCH(QString, value);
    QFETCH(int, serviceStatus);
    QFETCH(int, retcode);
    QFETCH(QString, warning);
    QFETCH(bool, listed);

    const QString id = newGroup("adders");
    mountOn(id);
    // The path is chosen to match the action, so the failure injection and the post count target
    // the same endpoint.
    const bool ip = action == "addWorkgroupIP";
    const QString path = ip ? "/api/accesscontrol/addWorkgroupIP" : "/api/accesscontrol/addWorkgroupMembers";
    // A refusal's words are in "error" (401) or "message" (others): both carry them here.
    if (serviceStatus != 0)
        m_control->envelopeStatus(path, serviceStatus, "Not now", "Not now", 3);
    State* state = State::instance();
    // Starting from 77 shows that the controller resets the code to 0 at once, before any answer
    // arrives.
    state->setRetcode(77);
    QSignalSpy codes(state, &State::retcodeChange);
    QVERIFY(run(action, {id, value}));
    QCOMPARE(state->retcode(), 0);
    if (retcode != 0)
        QTRY_COMPARE(state->retcode(), retcode);
    const auto list = [&] { return ip ? group(id).value("ips").toStringList() : memberNames(id); };
    // When the value must not be listed, this is already true at once. The fence and the repeated
    // checks below therefore catch a late arrival.
    QTRY_COMPARE(list().contains(value), listed);
    // Nothing the addition set off comes after this.
    QVERIFY(ClientFence::pass());
    QCOMPARE(state->retcode(), retcode);
    QCOMPARE(list().contains(value), listed);

    if (!warning.isEmpty()) {
        QCOMPARE(lastHud().value("title").toString(), warning);
        QCOMPARE(lastHud().value("type").toString(), QString("warning"));
    }
    // A failed or refused addition reloads nothing.
    QCOMPARE(m_control->received("/api/accesscontrol/findWorkgroupInfo").size(), listed ? 1 : 0);
    if (!ip)
        QCOMPARE(m_control->received("/api/accesscontrol/isExistUserByName").size(), 1);
    // For example, "no such user" (status 0, 501, member) gives 0 posts, "member failed" (status
    // 500) gives 3, and "refused address" (status 0, 501, address) gives 1.
    const bool unknownUser = retcode == 501 && serviceStatus == 0 && !ip;
    const int posts = serviceStatus == 500 ? 3 : (unknownUser ? 0 : 1);
    QCOMPARE(m_control->received(path).size(), posts);
    if (listed && !ip) {
        // The new member is appended last. It is neither self nor administrator.
        const QVariantMap added = group(id).value("members").toList().last().toMap();
        QCOMPARE(added.value("id").toString(), m_ids.value("xavi"));
        QVERIFY(!added.value("self").toBool());
        QVERIFY(!added.value("admin").toBool());
    }
}

void UserWorkgroupsTest::removalsAskFirst_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("question");
    QTest::newRow("member") << "rmWorkgroupMem" << "yuki" << "确定移除用户「yuki」吗？";
    QTest::newRow("address") << "rmWorkgroupIP" << "192.168.7.7" << "确定移除IP「192.168.7.7」吗？";
}

void UserWorkgroupsTest::removalsAskFirst()
{
    QFETCH(QString, action);
    QFETCH(QString, value);
    QFETCH(QString, question);

    const QString id = newGroup("removers");
    // The member and the address are added through the service before mounting, so mountOn's
    // details fetch already lists them.
    QVERIFY(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.addWorkgroupMem(id, "yuki", cb); }).value("$ok").toBool());
    QVERIFY(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.addWorkgroupIP(id, "192.168.7.7", cb); })
                .value("$ok")
                .toBool());
    mountOn(id);
    const bool ip = action == "rmWorkgroupIP";
    const QString path = ip ? "/api/accesscontrol/deleteWorkgroupIP" : "/api/accesscontrol/deleteWorkgroupMembers";
    // Re-reads State on every call, so the poll below sees each update.
    auto listed = [&] { return (ip ? group(id).value("ips").toStringList() : memberNames(id)).contains(value); };
    QVERIFY(listed());

    // "Cancel" sends nothing.
    QVERIFY(run(action, {id, value}));
    QCOMPARE(lastHud().value("title").toString(), question);
    QCOMPARE(lastHud().value("type").toString(), QString("ask"));
    // Cancelling must send nothing. The fence makes sure nothing is merely late before the count
    // is checked.
    answer(false);
    QVERIFY(ClientFence::pass());
    QCOMPARE(m_control->received(path).size(), 0);

    QVERIFY(run(action, {id, value}));
    // The second attempt is confirmed and must send exactly one delete, leaving the return code at
    // 0.
    answer(true);
    QTRY_VERIFY(!listed());
    QCOMPARE(m_control->received(path).size(), 1);
    QCOMPARE(State::instance()->retcode(), 0);
}

void UserWorkgroupsTest::dialogOutlivesThePage()
{
    const QString id = newGroup("leavers");
    QVERIFY(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.addWorkgroupMem(id, "zoe", cb); }).value("$ok").toBool());
    mountOn(id);
    // The arguments are the workgroup id, the new administrator's id, and the name shown in the
    // question.
    QVERIFY(run("updateWorkgroupAdmin", {id, m_ids.value("zoe"), "zoe"}));
    QCOMPARE(lastHud().value("title").toString(), QString("确定转移管理员权限给用户「zoe」吗？"));
    // The page is released while the question is still open. Confirming afterwards must send no
    // transfer request.
    Dispatch::instance()->releaseController(Dispatch::Ctrl_UserInfo);
    answer(true);
    QVERIFY(ClientFence::pass());
    QVERIFY(m_control->received("/api/accesscontrol/updateWorkgroupAdminUser").isEmpty());

    // Deletion's answer still lands after the page is gone.
    QVERIFY(Dispatch::instance()->initController(Dispatch::Ctrl_UserInfo));
    // Holds back the service's answer, so the page can be released while the deletion is still in
    // flight.
    m_control->delay("/api/accesscontrol/deleteWorkgroup", 300);
    QVERIFY(run("rmWorkgroup", {id, "leavers"}));
    answer(true);
    QTRY_COMPARE(m_control->received("/api/accesscontrol/deleteWorkgroup").size(), 1);
    Dispatch::instance()->releaseController(Dispatch::Ctrl_UserInfo);
    // State still drops the workgroup, because the deletion's answer is applied after the page is
    // gone.
    QTRY_VERIFY(!State::instance()->workgroupInfo().contains(id));
}

void UserWorkgroupsTest::administratorTransfer()
{
    const QString id = newGroup("handover");
    for (const char* name : {"xavi", "yuki"})
        QVERIFY(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.addWorkgroupMem(id, name, cb); }).value("$ok").toBool());
    mountOn(id);
    State* state = State::instance();

    // yuki left meanwhile: the service answers false and nothing changes here.
    QVERIFY(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.rmWorkgroupMem(id, "yuki", cb); }).value("$ok").toBool());
    const QVariantMap before = group(id);
    QVERIFY(run("updateWorkgroupAdmin", {id, m_ids.value("yuki"), "yuki"}));
    answer(true);
    QTRY_COMPARE(m_control->received("/api/accesscontrol/updateWorkgroupAdminUser").size(), 1);
    // Its answer, already on its way, is handled before the answer to ours.
    QVERIFY(ClientFence::pass());
    // The refused transfer must leave the whole record unchanged.
    QCOMPARE(group(id), before);

    QSignalSpy changes(state, &State::workgroupInfoChange);
    QVERIFY(run("updateWorkgroupAdmin", {id, m_ids.value("xavi"), "xavi"}));
    answer(true);
    // A successful transfer changes the workgroup info exactly once.
    QTRY_COMPARE(changes.count(), 1);
    const QVariantMap after = group(id);
    QCOMPARE(after.value("adminName").toString(), QString("xavi"));
    QCOMPARE(after.value("adminId").toString(), m_ids.value("xavi"));
    QVERIFY(!after.value("selfAdmin").toBool());
    for (const QVariant& element : after.value("members").toList()) {
        const QVariantMap member = element.toMap();
        // After the transfer, only xavi is administrator, and only the owner is marked as self.
        QCOMPARE(member.value("admin").toBool(), member.value("name") == "xavi");
        QCOMPARE(member.value("self").toBool(), member.value("name") == User::instance()->userName);
    }
    // The service agrees: the former administrator may no longer change the workgroup.
    QVERIFY(!ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.addWorkgroupIP(id, "1.1.1.1", cb); })
                 .value("$ok")
                 .toBool());
}

// QTEST_MAIN provides main() and runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(UserWorkgroupsTest)
#include "tst_userworkgroups.moc"
