#include "FakeSecretStore.h"
#include "ServiceSession.h"
#include "ServiceTestEnv.h"
#include "TestSandbox.h"
#include "platform/FakePlatform.h"
#include "platform/Platform.h"
#include "service/UserService.h"
#include "state/State.h"
#include "state/User.h"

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
    void webPageRefusesBadRequests_data();
    void webPageRefusesBadRequests();
    void helpLinksLeadToPages_data();
    void helpLinksLeadToPages();

private:

    ServiceTestEnv m_env;
    RefService& m_service = m_env.service();
    RefServiceControl* m_control = nullptr;
    QMap<QString, QString> m_ids;
    QString m_group;
};

void WorkgroupsTest::initTestCase()
{
    QVERIFY(m_env.start());
    m_control = m_env.control();
    for (const QString name : {"ann", "ben", "cid"})
        m_ids.insert(name, m_control->addUser(name, "", "pw"));
    QVERIFY(ServiceSession::signInWithService("ann", "pw"));
    const QVariantMap group =
        ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.addWorkgroup("crew", "ann", m_ids["ann"], cb); });
    QVERIFY(group.value("$ok").toBool());
    m_group = group.value("id").toString();
    QVERIFY(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.addWorkgroupMem(m_group, "ben", cb); }).value("$ok").toBool());
}

void WorkgroupsTest::cleanupTestCase()
{
    Platform::install(nullptr);
}

void WorkgroupsTest::onlyTheAdministratorChangesAWorkgroup()
{
    QVERIFY(ServiceSession::signInWithService("ben", "pw"));
    const QVariantMap info = ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.fetchWorkgroupInfo(m_group, cb); });
    QVERIFY(info.value("$ok").toBool());
    QCOMPARE(info.value("admin_user_name").toString(), QString("ann"));
    QCOMPARE(info.value("member_list").toList().size(), 2);
    QVERIFY(!ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.addWorkgroupIP(m_group, "1.2.3.4", cb); }).value("$ok").toBool());
    QVERIFY(!ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.rmWorkgroup(m_group, cb); }).value("$ok").toBool());

    QVERIFY(ServiceSession::signInWithService("cid", "pw"));
    QVERIFY(!ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.fetchWorkgroupInfo(m_group, cb); }).value("$ok").toBool());
    const QVariantMap entities = ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.fetchBillInfos(cb); });
    QCOMPARE(entities.value("value").toList().size(), 1);
    QCOMPARE(entities.value("value").toList().first().toMap().value("entity_type").toString(), QString("user"));
    QVERIFY(ServiceSession::signInWithService("ann", "pw"));
}

void WorkgroupsTest::addressesAndMembersAreChecked_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ok");
    QTest::newRow("address") << "ip" << "192.168.0.1" << true;
    QTest::newRow("address out of range") << "ip" << "192.168.0.256" << false;
    QTest::newRow("three parts") << "ip" << "10.0.1" << false;
    QTest::newRow("not an address") << "ip" << "host.example" << false;
    QTest::newRow("member") << "member" << "cid" << true;
    QTest::newRow("unknown member") << "member" << "nobody" << false;
}

void WorkgroupsTest::addressesAndMembersAreChecked()
{
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(bool, ok);
    const QVariantMap reply = ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) {
        if (kind == "ip")
            s.addWorkgroupIP(m_group, value, cb);
        else
            s.addWorkgroupMem(m_group, value, cb);
    });
    QCOMPARE(reply.value("$ok").toBool(), ok);
    // A refusal says what it refused.
    if (!ok)
        QVERIFY2(reply.value("message").toString().contains(value), qPrintable(reply.value("message").toString()));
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
    QCOMPARE(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.checkExistByName("ben", cb); }).value("value").toBool(), true);
    QCOMPARE(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.checkExistByName("nobody", cb); }).value("value").toBool(), false);
    // Not a member: refused with false.
    QVERIFY(ServiceSession::signInWithService("ann", "pw"));
    QVERIFY(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.rmWorkgroupMem(m_group, "cid", cb); }).value("$ok").toBool());
    QCOMPARE(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.updateWorkgroupAdmin(m_group, "cid", cb); }).value("value").toBool(), false);
    QCOMPARE(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.updateWorkgroupAdmin(m_group, "ben", cb); }).value("value").toBool(), true);
    // The former administrator may no longer change it; the new one may.
    QVERIFY(!ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.rmWorkgroupIP(m_group, "192.168.0.1", cb); }).value("$ok").toBool());
    QVERIFY(ServiceSession::signInWithService("ben", "pw"));
    QVERIFY(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.rmWorkgroupIP(m_group, "192.168.0.1", cb); }).value("$ok").toBool());
    QVERIFY(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.rmWorkgroup(m_group, cb); }).value("$ok").toBool());
    const QVariantMap entities = ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.fetchBillInfos(cb); });
    QCOMPARE(entities.value("value").toList().size(), 1);
}

void WorkgroupsTest::webPageRefusesBadRequests_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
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
    QScopedPointer<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(m_service.baseUrl() + path))));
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
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(m_service.baseUrl() + "/en-US/client-login?" + query)));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    const QString page = QString::fromUtf8(reply->readAll());
    QCOMPARE(page.contains("glossamer://login?token="), status == 200);
    // The link carries the token, the type and "auto", nothing of the request's hash.
    QVERIFY(!page.contains("hash"));
    reply->deleteLater();
}

QTEST_MAIN(WorkgroupsTest)
#include "tst_workgroups.moc"
