#include <QtTest>
#include <QFileOpenEvent>

#include "AppProcess.h"
#include "app/OSXEventFilter.h"
#include "app/SingleInstance.h"
#include "ctrl/Dispatch.h"

namespace {

// Stands in for the sign-in controller: records what loginWithCode receives.
class LoginProbe : public QObject
{
public:
    QVariantList m_calls;
};

} // namespace

class SignInLinkTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fileOpenEvents_data();
    void fileOpenEvents();
    void linkWithoutSignInPageIsConsumed();
    void linkArgument_data();
    void linkArgument();
    void secondProcessForwardsToTheRunningOne();
    void nonLinkMessagesAreIgnored();

private:
    LoginProbe* probe() const
    {
        return static_cast<LoginProbe*>(
            Dispatch::instance()->controller(Dispatch::Ctrl_UserLogin).data());
    }

    OSXEventFilter m_filter;
};

void SignInLinkTest::initTestCase()
{
    Dispatch::instance()->registerController(
        Dispatch::Ctrl_UserLogin, [] { return QSharedPointer<QObject>(new LoginProbe()); },
        {{"loginWithCode", [](QObject* c, const DispatchArgs& a) {
              static_cast<LoginProbe*>(c)->m_calls.append(
                  QVariant(QVariantList{a.str(0), a.str(1), a.boolean(2)}));
          }}});
    qApp->installEventFilter(&m_filter);
}

void SignInLinkTest::init()
{
    QVERIFY(Dispatch::instance()->initController(Dispatch::Ctrl_UserLogin));
}

void SignInLinkTest::cleanup()
{
    Dispatch::instance()->releaseController(Dispatch::Ctrl_UserLogin);
}

void SignInLinkTest::fileOpenEvents_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<QVariantList>("call");

    QTest::newRow("token, type, auto=1")
        << "glossamer://login?token=abc&type=sn&auto=1" << true << QVariantList{"abc", "sn", true};
    QTest::newRow("auto=true is not 1")
        << "glossamer://login?token=abc&type=zo&auto=true" << true << QVariantList{"abc", "zo", false};
    QTest::newRow("no type") << "glossamer://login?token=t1" << true << QVariantList{"t1", "", false};
    QTest::newRow("empty token") << "glossamer://login?token=&type=sn" << false << QVariantList{};
    QTest::newRow("no token") << "glossamer://login?type=sn&auto=1" << false << QVariantList{};
    QTest::newRow("no query") << "glossamer://login" << false << QVariantList{};
    QTest::newRow("empty url") << "" << false << QVariantList{};
}

void SignInLinkTest::fileOpenEvents()
{
    QFETCH(QString, url);
    QFETCH(bool, consumed);
    QFETCH(QVariantList, call);

    QFileOpenEvent event{QUrl(url)};
    QObject* filter = &m_filter;
    QCOMPARE(filter->eventFilter(qApp, &event), consumed);
    QCOMPARE(probe()->m_calls, call.isEmpty() ? QVariantList{} : QVariantList{QVariant(call)});
}

void SignInLinkTest::linkWithoutSignInPageIsConsumed()
{
    Dispatch::instance()->releaseController(Dispatch::Ctrl_UserLogin);
    QFileOpenEvent event{QUrl("glossamer://login?token=abc&type=sn&auto=1")};
    QObject* filter = &m_filter;
    QVERIFY(filter->eventFilter(qApp, &event));
    QVERIFY(Dispatch::instance()->history().last().startsWith("UserLogin_loginWithCode"));
}

void SignInLinkTest::linkArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("link");
    QTest::newRow("link") << QStringList{"glossamer", "glossamer://login?token=x"}
                          << "glossamer://login?token=x";
    QTest::newRow("program name is not a link") << QStringList{"glossamer://x"} << "";
    QTest::newRow("other scheme") << QStringList{"glossamer", "https://example.invalid/?token=x"}
                                  << "";
    QTest::newRow("plain argument") << QStringList{"glossamer", "--verbose"} << "";
}

void SignInLinkTest::linkArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, link);
    QCOMPARE(SingleInstance::linkArgument(arguments), link);
}

// The desktop starts a new process for the opened link; it hands the link to the
// running instance and leaves, and the running one signs in once.
void SignInLinkTest::secondProcessForwardsToTheRunningOne()
{
    AppProcess launcher;
    SingleInstance running(launcher.environment().value("GLOSSAMER_INSTANCE_KEY"));
    QVERIFY(running.listen());
    connect(&running, &SingleInstance::linkReceived, qApp,
            [](const QUrl& url) { QCoreApplication::postEvent(qApp, new QFileOpenEvent(url)); });

    QCOMPARE(launcher.runSecond({"glossamer://login?token=tok%2B1&type=zo&auto=1"}), 0);
    QTRY_COMPARE(probe()->m_calls.size(), 1);
    // The link's values are passed on as they came, not percent-decoded.
    QCOMPARE(probe()->m_calls.first().toList(), (QVariantList{"tok%2B1", "zo", true}));
    QTest::qWait(200);
    QCOMPARE(probe()->m_calls.size(), 1);
}

void SignInLinkTest::nonLinkMessagesAreIgnored()
{
    SingleInstance running(QStringLiteral("ignored-%1").arg(QCoreApplication::applicationPid()));
    QVERIFY(running.listen());
    QSignalSpy received(&running, &SingleInstance::linkReceived);
    SingleInstance sender(QStringLiteral("ignored-%1").arg(QCoreApplication::applicationPid()));
    QVERIFY(sender.forward("https://elsewhere.invalid/?token=x"));
    QVERIFY(sender.forward(QString(10000, 'a')));
    QVERIFY(sender.forward("glossamer://login?token=ok"));
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.first().first().toUrl().toString(), QString("glossamer://login?token=ok"));
}

QTEST_MAIN(SignInLinkTest)
#include "tst_signinlink.moc"
