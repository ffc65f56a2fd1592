#include <QtTest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include "AppDriver.h"
#include "AppProcess.h"
#include "RefService.h"
#include "RefServiceControl.h"

// One running Glossamer per session, through the real executable: a second start hands
// its request over and leaves; a later sign-in link reaches the first instance.
class SingleInstanceAppTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void secondStartShowsTheFirstAndLinksReachIt();

private:
    // Centre of the named item of the main window, in window coordinates.
    QPoint itemCentre(const QString& name) const;
    bool clickItem(const QString& window, const QString& name);
    QString webSignInLink();

    RefService m_service;
    QScopedPointer<RefServiceControl> m_control;
    QTemporaryDir m_scratch;
    QString m_mapPath;
};

void SingleInstanceAppTest::initTestCase()
{
    QVERIFY(m_service.start());
    m_control.reset(new RefServiceControl(m_service.baseUrl()));
    m_mapPath = m_scratch.filePath("items.json");
    m_service.pointClientHere();
    qputenv("GLOSSAMER_TEST_ITEM_MAP", m_mapPath.toUtf8());
}

QPoint SingleInstanceAppTest::itemCentre(const QString& name) const
{
    QFile file(m_mapPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QJsonValue& w : QJsonDocument::fromJson(file.readAll()).array()) {
        if (w.toObject().value("window").toString() != QLatin1String("mainWindow"))
            continue;
        for (const QJsonValue& v : w.toObject().value("items").toArray()) {
            const QJsonObject o = v.toObject();
            if (o.value("path").toString().split('/').last() == name && o.value("w").toDouble() > 0)
                return QRectF(o.value("x").toDouble(), o.value("y").toDouble(), o.value("w").toDouble(),
                              o.value("h").toDouble())
                    .center()
                    .toPoint();
        }
    }
    return {};
}

bool SingleInstanceAppTest::clickItem(const QString& window, const QString& name)
{
    QPoint centre;
    if (!QTest::qWaitFor([&] { return !(centre = itemCentre(name)).isNull(); }, 10000))
        return false;
    const QPoint at = AppProcess::windowGeometry(window).topLeft() + centre;
    return AppDriver::xdo({"windowfocus", "--sync", window})
           && AppDriver::movePointer(at)
           && AppDriver::xdo({"click", "1"});
}

// What the web site's sign-in page answers, opened as a browser would.
QString SingleInstanceAppTest::webSignInLink()
{
    QNetworkAccessManager manager;
    QScopedPointer<QNetworkReply> reply(manager.get(
        QNetworkRequest(QUrl(m_service.baseUrl() + "/en-US/client-login?type=sn&from=pc&hash=424242"))));
    QSignalSpy finished(reply.data(), &QNetworkReply::finished);
    if (!finished.wait(10000))
        return {};
    const QString html = QString::fromUtf8(reply->readAll());
    return QRegularExpression("href=\"(glossamer://[^\"]+)\"").match(html).captured(1).replace("&amp;", "&");
}

void SingleInstanceAppTest::secondStartShowsTheFirstAndLinksReachIt()
{
    AppProcess first;
    first.process().setProcessChannelMode(QProcess::SeparateChannels);
    first.start();
    const QString window = first.waitForWindow("^Glossamer$");
    QVERIFY2(!window.isEmpty(), "no window titled Glossamer");

    // (Closing no longer hides the window on a desktop without a tray: the quit
    // prompt's own test covers that.)
    QCOMPARE(first.process().state(), QProcess::Running);

    // A start without a link leaves at once and the first instance shows its window.
    QCOMPARE(first.runSecond({}), 0);
    const QString shown = first.waitForWindow("^Glossamer$");
    QVERIFY2(!shown.isEmpty(), "the main window did not come back");
    QVERIFY(AppProcess::isWindowShown(shown));

    // A web sign-in started in the first instance; the link the site answers with is
    // opened as the desktop does it, by starting the program with it.
    QVERIFY(clickItem(shown, "social_sn"));
    const QString link = webSignInLink();
    QVERIFY2(link.startsWith("glossamer://login?token="), qPrintable(link));
    QCOMPARE(first.runSecond({link}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_control->received("/api/qrloginserver/loginByCode").size(), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!itemCentre("sidebar").isNull(), 10000);
    // Signed in once: a second use of the link would have come before the history the
    // text page asks for once it is shown.
    QTRY_VERIFY_WITH_TIMEOUT(!m_control->received("/api/transtask/findTransHistoryByUserIdByPage").isEmpty(), 10000);
    QCOMPARE(m_control->received("/api/qrloginserver/loginByCode").size(), 1);
    QCOMPARE(first.process().state(), QProcess::Running);

    first.stop();
    // The tray icon had its picture before it was shown.
    const QByteArray output = first.process().readAllStandardError() + first.process().readAllStandardOutput();
    QVERIFY2(!output.contains("No Icon set"), output.constData());
}

QTEST_MAIN(SingleInstanceAppTest)
#include "tst_singleinstance.moc"
