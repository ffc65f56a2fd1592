#include "FakeSecretStore.h"
#include "RefService.h"
#include "RefServiceControl.h"
#include "ServiceSession.h"
#include "TestSandbox.h"
#include "state/User.h"
#include "util/AppConfig.h"
#include "util/JsonUtil.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

#include <memory>

// The reference service under malformed and extreme input: it answers soundly and
// stays available to every other request.
class BadInputTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void telemetryCountBoundByBody_data();
    void telemetryCountBoundByBody();
    void manyShortLinesMerge();
    void lastHistoryPageNumber();
    void extremeLoginTime_data();
    void extremeLoginTime();

private:
    QJsonArray recordsOfLastUpload();

    std::unique_ptr<TestSandbox> m_sandbox;
    RefService m_ref;
    std::unique_ptr<RefServiceControl> m_control;
};

void BadInputTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_sandbox = std::make_unique<TestSandbox>();
    QVERIFY(m_ref.start());
    m_control = std::make_unique<RefServiceControl>(m_ref.baseUrl());
    User::instance()->setSecretStore(QSharedPointer<FakeSecretStore>::create());
    QVERIFY(ServiceSession::signIn(*m_control, "probe"));
}

QJsonArray BadInputTest::recordsOfLastUpload()
{
    const QJsonArray uploads = m_control->telemetry();
    return uploads.isEmpty() ? QJsonArray() : uploads.last().toObject().value("records").toArray();
}

void BadInputTest::telemetryCountBoundByBody_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("as sent") << QByteArray("msg[0]=a&level[0]=2&msg[1]=b&level[1]=2&count=2")
                             << QStringList{"a", "b"};
    QTest::newRow("huge count, one record") << QByteArray("msg[0]=a&level[0]=2&count=3000000") << QStringList{"a"};
    QTest::newRow("record beyond the count") << QByteArray("msg[0]=a&msg[5]=z&count=1") << QStringList{"a"};
    QTest::newRow("far index under a huge count")
        << QByteArray("msg[2999999]=z&count=5000000") << QStringList{"z"};
    QTest::newRow("negative count") << QByteArray("msg[0]=a&count=-5") << QStringList{};
}

void BadInputTest::telemetryCountBoundByBody()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, messages);
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(m_ref.baseUrl() + "/collect?id=" + AppConfig::telemetryProjectId()));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QScopedPointer<QNetworkReply> reply(manager.post(request, body));
    QSignalSpy finished(reply.data(), &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QStringList stored;
    for (const QJsonValue& record : recordsOfLastUpload())
        stored << record.toObject().value("msg").toString();
    QCOMPARE(stored, messages);
}

// Megabytes of short broken lines are joined in one pass; the answer arrives within the
// control's ten-second wait.
void BadInputTest::manyShortLinesMerge()
{
    const int lines = 800000;
    QString text;
    text.reserve(lines * 3);
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("ab\n");
    const User* user = User::instance();
    const QJsonObject reply = m_control->post(
        "/api/imt", {{"header", QJsonObject{{"fn", "text_analysis"}, {"session", user->session},
                                             {"client_key", user->clientKey}, {"user", user->userName}}},
                     {"text", text},
                     {"type", "plain"},
                     {"normalize", QJsonObject{{"merge_broken_line", true}}}});
    QCOMPARE(reply.value("header").toObject().value("ret_code").toString(), QString("succ"));
    const QString analysed = reply.value("text").toString();
    // Every break but the last joins two words with a space.
    QCOMPARE(analysed.size(), lines * 3);
    QVERIFY(analysed.startsWith("ab ab ab "));
    QVERIFY(analysed.endsWith("ab ab\n"));
}

void BadInputTest::lastHistoryPageNumber()
{
    const User* user = User::instance();
    const QJsonObject reply = m_control->post(
        "/api/transtask/findTransHistoryByUserIdByPage",
        {{"header", QJsonObject{{"session", user->session}, {"user_name", user->userName}}},
         {"page", QJsonObject{{"page", 2147483647}, {"size", 20}}}});
    const QJsonObject value = reply.value("value").toObject();
    QCOMPARE(value.value("number").toInt(), 2147483647);
    QVERIFY(value.value("content").toArray().isEmpty());
    QCOMPARE(value.value("last").toBool(), true);
}

void BadInputTest::extremeLoginTime_data()
{
    QTest::addColumn<QString>("time");
    QTest::newRow("lowest 64-bit") << "-9223372036854775808";
    QTest::newRow("highest 64-bit") << "9223372036854775807";
    QTest::newRow("beyond 64-bit") << "99999999999999999999";
}

void BadInputTest::extremeLoginTime()
{
    QFETCH(QString, time);
    const QString name = QStringLiteral("timer");
    m_control->addUser(name, QString(), "pw");
    const QString clientKey = User::instance()->clientKey;
    const QString checkCode =
        JsonUtil::sha256Hex(AppConfig::checkCodePrefix() + name + clientKey + time + "false").toUpper();
    const QJsonObject reply = m_control->post(
        "/api/accesscontrol/actionLogin",
        {{"value", QJsonObject{{"name_or_email", name},
                               {"auto_login", false},
                               {"login_time", time},
                               {"check_code", checkCode},
                               {"password", JsonUtil::sha256Hex("pw")},
                               {"client_key", clientKey}}}});
    QCOMPARE(reply.value("error").toString(), QString("TimeError"));
    QVERIFY(reply.value("value").toObject().value("session").toString().isEmpty());
}

QTEST_MAIN(BadInputTest)
#include "tst_badinput.moc"
