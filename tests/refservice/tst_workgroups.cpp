/*
 * Checks who may read and change a workgroup on the reference service. It uses UserService calls
 * awaited through ServiceTestEnv::awaitUser, raw posts to /api/accesscontrol, and plain HTTP
 * fetches of the web sign-in and help pages. initTestCase creates ann, ben and cid, then signs in
 * as ann to create the shared group "crew" and add ben. The slots run in declaration order and
 * build on each other: ben and cid probe the group first, then addresses and members are added,
 * and finally administration passes to ben, who deletes the group. Slots switch users with
 * signInWithService and either rely on who the previous slot left signed in or sign ann in
 * themselves.
 */
#include "FakeSecretStore.h"
#include "ServiceSession.h"
#include "ServiceTestEnv.h"
#include "TestSandbox.h"
#include "platform/fake/FakePlatform.h"
#include "platform/Platform.h"
#include "service/UserService.h"
#include "state/State.h"
#include "state/User.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The reference service's workgroup paths and web sign-in page: who may change what,
// and what it refuses.
class WorkgroupsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void onlyTheAdministratorChangesAWorkgroup();
    void addressesAndMembersAreChecked_data();
    void addressesAndMembersAreChecked();
    void administratorTransfer();
    void refusalsSayWhy_data();
    void refusalsSayWhy();
    void profilesOfOthers();
    void webPageRefusesBadRequests_data();
    void webPageRefusesBadRequests();
    void helpLinksLeadToPages_data();
    void helpLinksLeadToPages();

private:
    // The raw envelope reply of a path, posted with the signed-in user's header.
    QJsonObject post(const QString& path, const QJsonValue& value);

    // Declared before m_service, which is bound from it; members are initialised in declaration
    // order.
    ServiceTestEnv m_env;
    RefService& m_service = m_env.service();
    // Set in initTestCase after the environment starts, and null until then.
    RefServiceControl* m_control = nullptr;
    // User ids returned by addUser, keyed by name, for calls that need an id rather than a name.
    QMap<QString, QString> m_ids;
    // Id of the shared "crew" group. administratorTransfer deletes it, so no slot after that one
    // uses it.
    QString m_group;
};

void WorkgroupsTest::initTestCase()
{
    QVERIFY(m_env.start());
    m_control = m_env.control();
    // All three users share the password "pw", which every later signInWithService call uses.
    for (const QString name : {"ann", "ben", "cid"})
        m_ids.insert(name, m_control->addUser(name, "", "pw"));
    QVERIFY(ServiceSession::signInWithService("ann", "pw"));
    // ann creates the group and names herself as administrator by both name and id. Throughout,
    // "$ok" in the awaited map is read as the success flag.
    const QVariantMap group =
        ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.addWorkgroup("crew", "ann", m_ids["ann"], cb); });
    QVERIFY(group.value("$ok").toBool());
    m_group = group.value("id").toString();
    // ben joins now, so the next slot counts two members.
    QVERIFY(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.addWorkgroupMem(m_group, "ben", cb); }).value("$ok").toBool());
}

void WorkgroupsTest::cleanupTestCase()
{
    Platform::install(nullptr);
}

void WorkgroupsTest::onlyTheAdministratorChangesAWorkgroup()
{
    // ben is a member, so he may read the group, but adding an address or deleting the group must
    // fail.
    QVERIFY(ServiceSession::signInWithService("ben", "pw"));
    const QVariantMap info = ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.fetchWorkgroupInfo(m_group, cb); });
    QVERIFY(info.value("$ok").toBool());
    QCOMPARE(info.value("admin_user_name").toString(), QString("ann"));
    // The two members are ann and ben, both added in initTestCase.
    QCOMPARE(info.value("member_list").toList().size(), 2);
    QVERIFY(!ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.addWorkgroupIP(m_group, "1.2.3.4", cb); }).value("$ok").toBool());
    QVERIFY(!ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.rmWorkgroup(m_group, cb); }).value("$ok").toBool());

    // cid is not a member, so reading the group fails. His billing entities hold one entry, of
    // type user.
    QVERIFY(ServiceSession::signInWithService("cid", "pw"));
    QVERIFY(!ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.fetchWorkgroupInfo(m_group, cb); }).value("$ok").toBool());
    const QVariantMap entities = ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.fetchBillInfos(cb); });
    QCOMPARE(entities.value("value").toList().size(), 1);
    QCOMPARE(entities.value("value").toList().first().toMap().value("entity_type").toString(), QString("user"));
    // ann is signed back in because the next slot changes the group, which only its administrator
    // may do.
    QVERIFY(ServiceSession::signInWithService("ann", "pw"));
}

void WorkgroupsTest::addressesAndMembersAreChecked_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ok");
    QTest::newRow("address") << "ip" << "192.168.0.1" << true;
    // 256 does not fit in an octet. The next two rows refuse a three-part address and a host name.
    QTest::newRow("address out of range") << "ip" << "192.168.0.256" << false;
    QTest::newRow("three parts") << "ip" << "10.0.1" << false;
    QTest::newRow("not an address") << "ip" << "host.example" << false;
    // cid is really added here, and administratorTransfer removes him again.
    QTest::newRow("member") << "member" << "cid" << true;
    QTest::newRow("unknown member") << "member" << "nobody" << false;
}

void WorkgroupsTest::addressesAndMembersAreChecked()
{
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(bool, ok);
    // The window's tips are cleared first, so only this call's refusal is searched.
    State::instance()->setWindowHud({});
    const QVariantMap reply = ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) {
        if (kind == "ip")
            s.addWorkgroupIP(m_group, value, cb);
        else
            s.addWorkgroupMem(m_group, value, cb);
    });
    QCOMPARE(reply.value("$ok").toBool(), ok);
    // A refusal says what it refused, in the window that asked.
    if (!ok) {
        QStringList shown;
        for (const QVariant& tip : State::instance()->windowHud())
            shown << tip.toMap().value("title").toString() + ' ' + tip.toMap().value("message").toString();
        // The refused value must appear in some tip's title or message. The joined text is printed
        // if it does not.
        QVERIFY2(shown.join('\n').contains(value), qPrintable(shown.join('\n')));
    }
    // The group is read again to confirm that a refusal changed nothing and a success was stored.
    const QVariantMap info = ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.fetchWorkgroupInfo(m_group, cb); });
    if (kind == "ip") {
        QCOMPARE(info.value("ip_list").toList().contains(value), ok);
    } else {
        bool listed = false;
        for (const QVariant& member : info.value("member_list").toList())
            listed = listed || member.toMap().value("user_name") == value;
        QCOMPARE(listed, ok);
    }
}

void WorkgroupsTest::administratorTransfer()
{
    // The name lookup answers in value: true for ben, false for an unknown name.
    QCOMPARE(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.checkExistByName("ben", cb); }).value("value").toBool(), true);
    QCOMPARE(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.checkExistByName("nobody", cb); }).value("value").toBool(), false);
    // Not a member: refused with false.
    QVERIFY(ServiceSession::signInWithService("ann", "pw"));
    // cid, added by the previous slot, is removed first, so the transfer to him tests the
    // non-member case.
    QVERIFY(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.rmWorkgroupMem(m_group, "cid", cb); }).value("$ok").toBool());
    QCOMPARE(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.updateWorkgroupAdmin(m_group, "cid", cb); }).value("value").toBool(), false);
    // ben is still a member, so this transfer succeeds and ann stops being administrator.
    QCOMPARE(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.updateWorkgroupAdmin(m_group, "ben", cb); }).value("value").toBool(), true);
    // The former administrator may no longer change it; the new one may.
    QVERIFY(!ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.rmWorkgroupIP(m_group, "192.168.0.1", cb); }).value("$ok").toBool());
    QVERIFY(ServiceSession::signInWithService("ben", "pw"));
    // This is the address that addressesAndMembersAreChecked added.
    QVERIFY(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.rmWorkgroupIP(m_group, "192.168.0.1", cb); }).value("$ok").toBool());
    QVERIFY(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.rmWorkgroup(m_group, cb); }).value("$ok").toBool());
    // With the group deleted, ben's billing entities come down to a single entry.
    const QVariantMap entities = ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.fetchBillInfos(cb); });
    QCOMPARE(entities.value("value").toList().size(), 1);
}

QJsonObject WorkgroupsTest::post(const QString& path, const QJsonValue& value)
{
    // The header is read from the current User, so it follows whoever signInWithService signed in
    // last. The path is appended to /api/accesscontrol/.
    const User* user = User::instance();
    return m_control->post("/api/accesscontrol/" + path,
                           {{"value", value},
                            {"header", QJsonObject{{"user_name", user->userName},
                                                   {"session", user->session},
                                                   {"client_key", user->clientKey}}}});
}

void WorkgroupsTest::refusalsSayWhy_data()
{
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("error");

    // Both refusals of a non-administrator share this text.
    const QString admin = QStringLiteral("Only the administrator may change the workgroup");
    // The group is filled in by the test: its id is known only then.
    QTest::newRow("a member adds a member") << "ben" << "addWorkgroupMembers"
                                            << QJsonValue(QJsonObject{{"member_list", QJsonArray{QJsonObject{{"user_name", "cid"}}}}})
                                            << admin;
    QTest::newRow("a member deletes the workgroup") << "ben" << "deleteWorkgroup" << QJsonValue() << admin;
    // An outsider gets the same answer as for a group that does not exist.
    QTest::newRow("an outsider reads it") << "cid" << "findWorkgroupInfo" << QJsonValue() << "No such workgroup";
    QTest::newRow("no such member") << "ann" << "addWorkgroupMembers"
                                    << QJsonValue(QJsonObject{{"member_list", QJsonArray{QJsonObject{{"user_name", "nobody"}}}}})
                                    << "No such user: nobody";
    QTest::newRow("no such address") << "ann" << "addWorkgroupIP"
                                     << QJsonValue(QJsonObject{{"ip_list", QJsonArray{"10.0.1"}}})
                                     << "Invalid IPv4 address: 10.0.1";
    // Even the administrator cannot remove herself from the member list.
    QTest::newRow("the administrator removed") << "ann" << "deleteWorkgroupMembers"
                                               << QJsonValue(QJsonObject{{"member_list", QJsonArray{QJsonObject{{"user_name", "ann"}}}}})
                                               << "The administrator cannot be removed";
}

// A refusal is final (status 401, never the 500 that asks for a retry) and its "error",
// which the client shows as its title, says why in words.
void WorkgroupsTest::refusalsSayWhy()
{
    QFETCH(QString, who);
    QFETCH(QString, path);
    QFETCH(QJsonValue, value);
    QFETCH(QString, error);

    // A throw-away group of ann's with ben in it.
    QVERIFY(ServiceSession::signInWithService("ann", "pw"));
    const QVariantMap group =
        ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.addWorkgroup("refusing", "ann", m_ids["ann"], cb); });
    const QString id = group.value("id").toString();
    QVERIFY(!id.isEmpty());
    QVERIFY(post("addWorkgroupMembers", QJsonObject{{"workgroup_id", id},
                                                    {"member_list", QJsonArray{QJsonObject{{"user_name", "ben"}}}}})
                .value("status").toInt() == 200);

    // A null value becomes the bare id, and an object gets workgroup_id added, so the rows never
    // need the id. For example, "no such address" sends {ip_list:["10.0.1"], workgroup_id:id}.
    QJsonValue sent = value.isNull() ? QJsonValue(id) : value;
    if (sent.isObject()) {
        QJsonObject object = sent.toObject();
        object.insert("workgroup_id", id);
        sent = object;
    }
    QVERIFY(ServiceSession::signInWithService(who, "pw"));
    const QJsonObject reply = post(path, sent);
    // The refusal must come back as a 401, with error and message holding the same readable text.
    QCOMPARE(reply.value("status").toInt(), 401);
    QCOMPARE(reply.value("error").toString(), error);
    QCOMPARE(reply.value("message").toString(), error);
    // ann signs back in to delete the throw-away group, whoever was refused.
    QVERIFY(ServiceSession::signInWithService("ann", "pw"));
    QCOMPARE(post("deleteWorkgroup", id).value("status").toInt(), 200);
}

// A profile is its owner's: others learn only the name a shared workgroup's member list
// shows them, and strangers nothing.
void WorkgroupsTest::profilesOfOthers()
{
    QVERIFY(ServiceSession::signInWithService("ann", "pw"));
    const QString group = ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) {
                              s.addWorkgroup("profiles", "ann", m_ids["ann"], cb);
                          }).value("id").toString();
    QVERIFY(!group.isEmpty());
    QCOMPARE(post("addWorkgroupMembers", QJsonObject{{"workgroup_id", group},
                                                     {"member_list", QJsonArray{QJsonObject{{"user_name", "ben"}}}}})
                 .value("status").toInt(),
             200);

    // ann's own profile must have exactly five keys. They are sorted before comparing so their
    // order does not matter.
    const QJsonObject own = post("fetchUser", m_ids["ann"]);
    QCOMPARE(own.value("status").toInt(), 200);
    QStringList ownKeys = own.value("value").toObject().keys();
    ownKeys.sort();
    QCOMPARE(ownKeys, (QStringList{"email", "enabled", "id", "name", "profile_img"}));

    // ben shares a group with ann, so only his id and name come back.
    const QJsonObject member = post("fetchUser", m_ids["ben"]);
    QCOMPARE(member.value("status").toInt(), 200);
    QCOMPARE(member.value("value").toObject(), (QJsonObject{{"id", m_ids["ben"]}, {"name", "ben"}}));

    const QJsonObject stranger = post("fetchUser", m_ids["cid"]);
    QCOMPARE(stranger.value("status").toInt(), 401);
    QCOMPARE(stranger.value("error").toString(), QString("No such user"));
    // The whole serialized reply is searched, so the name cid must appear nowhere in what a
    // stranger gets.
    QVERIFY(!QJsonDocument(stranger).toJson().contains("cid"));
    // An unknown id gives the same error as a stranger, so the two cannot be told apart.
    QCOMPARE(post("fetchUser", "no-such-id").value("error").toString(), QString("No such user"));

    QCOMPARE(post("deleteWorkgroup", group).value("status").toInt(), 200);
    // Once the shared group is deleted, ben becomes a stranger to ann.
    QCOMPARE(post("fetchUser", m_ids["ben"]).value("status").toInt(), 401);
}

void WorkgroupsTest::webPageRefusesBadRequests_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    // hash must be plain decimal below a million. 999999 and 0 pass, while 1000000, hex and
    // URL-escaped markup fail. sn and zo are accepted as types but xx is not, and from must be pc.
    QTest::newRow("good") << "type=sn&from=pc&hash=999999" << 200;
    QTest::newRow("hash 0") << "type=zo&from=pc&hash=0" << 200;
    QTest::newRow("unknown type") << "type=xx&from=pc&hash=42" << 400;
    QTest::newRow("not from the client") << "type=zo&from=web&hash=42" << 400;
    QTest::newRow("no hash") << "type=zo&from=pc" << 400;
    QTest::newRow("hash of a million") << "type=zo&from=pc&hash=1000000" << 400;
    QTest::newRow("hex hash") << "type=zo&from=pc&hash=00ff" << 400;
    QTest::newRow("markup in hash") << "type=zo&from=pc&hash=%22%3E%3Cscript%3E" << 400;
}

void WorkgroupsTest::helpLinksLeadToPages_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("feedback") << "/feedback" << "<title>Feedback</title>";
    QTest::newRow("group") << "/feedback/zo-group" << "<title>User group</title>";
}

// The addresses the help menu and the sidebar open on the web base.
void WorkgroupsTest::helpLinksLeadToPages()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QNetworkAccessManager manager;
    // QScopedPointer deletes the reply when the slot returns, including when a QVERIFY returns
    // early.
    QScopedPointer<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(m_service.baseUrl() + path))));
    // The spy is connected before waiting, and wait() runs the event loop for up to ten seconds.
    QSignalSpy finished(reply.data(), &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QVERIFY(reply->header(QNetworkRequest::ContentTypeHeader).toString().startsWith("text/html"));
    QVERIFY(QString::fromUtf8(reply->readAll()).contains(title));
}

void WorkgroupsTest::webPageRefusesBadRequests()
{
    QFETCH(QString, query);
    QFETCH(int, status);
    QNetworkAccessManager manager;
    // The reply's parent is the network manager. It is released with deleteLater at the end of the
    // slot.
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(m_service.baseUrl() + "/en-US/client-login?" + query)));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    const QString page = QString::fromUtf8(reply->readAll());
    // Only a page served with 200 carries the login link with a token.
    QCOMPARE(page.contains("glossamer://login?token="), status == 200);
    // The link carries the token, the type and "auto", nothing of the request's hash.
    QVERIFY(!page.contains("hash"));
    reply->deleteLater();
}

QTEST_MAIN(WorkgroupsTest)
#include "tst_workgroups.moc"
