#include "ctrl/GlobalCtrl.h"
#include "platform/DesktopUtil.h"
#include "platform/Platform.h"
#include "state/State.h"

#include "TestSandbox.h"
#include "TestXServer.h"

#include <QtTest>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {
constexpr char kProbe[] = "--probe-trust";

// In the child, on the server under test: whether it counts as trusted and, when
// not, what switching selection translation on shows.
int probe(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    TestSandbox sandbox;
    QJsonObject out;
    out["platform"] = Platform::instance()->name();
    out["trusted"] = DesktopUtil::isAccessibilityTrusted(false);
    GlobalCtrl::instance()->switchCopyTransBySelect();
    out["on"] = State::instance()->copyTransBySelect();
    const QVariantList shown = State::instance()->windowHud();
    if (!shown.isEmpty())
        out["notice"] = QJsonObject::fromVariantMap(shown.last().toMap());
    // Switching off again, so that nothing is left listening on the way out.
    if (State::instance()->copyTransBySelect())
        GlobalCtrl::instance()->switchCopyTransBySelect();
    printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
    return 0;
}
}

// The selection-translation permission on X11: trusted exactly when the X server
// offers RECORD, the one extension the mouse watch uses; without it, switching on
// says so in words. Each case runs a child on an X server of its own.
class X11TrustTest : public QObject
{
    Q_OBJECT
private slots:
    void followsRecordExtension_data()
    {
        QTest::addColumn<QStringList>("serverArguments");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("RECORD offered") << QStringList() << true;
        QTest::newRow("RECORD left out") << QStringList { "-extension", "RECORD" } << false;
    }
    void followsRecordExtension()
    {
        QFETCH(QStringList, serverArguments);
        QFETCH(bool, trusted);
        if (QStandardPaths::findExecutable("Xvfb").isEmpty())
            QSKIP("needs Xvfb");
        TestXServer server(serverArguments);
        QVERIFY2(server.isRunning(), qPrintable(server.errorText()));

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", server.display());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), { kProbe });
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        const QByteArray line = child.readAllStandardOutput().trimmed().split('\n').last();
        const QJsonObject result = QJsonDocument::fromJson(line).object();
        QCOMPARE(result.value("platform").toString(), QString("x11"));
        QCOMPARE(result.value("trusted").toBool(), trusted);
        QCOMPARE(result.value("on").toBool(), trusted);
        if (trusted) {
            QVERIFY(!result.contains("notice"));
            return;
        }
        // A notice, not a question: one button, and words that name what is missing.
        const QJsonObject notice = result.value("notice").toObject();
        QCOMPARE(notice.value("type").toString(), QString("warning"));
        QVERIFY(notice.value("message").toString().contains("RECORD"));
        QVERIFY(notice.value("cancelBtnText").toString().isEmpty());
    }
};

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], kProbe) == 0)
        return probe(argc, argv);
    QCoreApplication app(argc, argv);
    X11TrustTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_trust.moc"
