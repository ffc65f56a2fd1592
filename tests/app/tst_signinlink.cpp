#include <QtTest>
#include <QFileOpenEvent>

#include "AppProcess.h"
#include "app/AppEventFilter.h"
#include "app/SingleInstance.h"
#include "ctrl/Dispatch.h"
#include "state/State.h"
#include "state/WebSignIn.h"

namespace {

// Stands in for the sign-in controller: records what loginWithCode receives.
class LoginProbe : public QObject
{
public:
    // One entry per loginWithCode call, each a QVariantList of token, type and the auto flag,
    // appended by the handler registered in initTestCase.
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
    void linkNeedsPendingWebSignIn_data();
    void linkNeedsPendingWebSignIn();
    void hashIsDecimalBelowAMillion();
    void linkArgument_data();
    void linkArgument();
    void secondProcessForwardsToTheRunningOne();
    void nonLinkMessagesAreIgnored();
    void activationRequest();
    void liveChannelIsNeverTakenOver();

private:
    // Valid only between init and cleanup: init creates the controller and cleanup releases it.
    LoginProbe* probe() const
    {
        return static_cast<LoginProbe*>(
            Dispatch::instance()->controller(Dispatch::Ctrl_UserLogin).data());
    }

    // Calls the filter directly through its QObject base, whose eventFilter is public and virtual.
    // The result is whether the filter consumed the event.
    bool open(const QString& url)
    {
        QFileOpenEvent event{QUrl(url)};
        QObject* filter = &m_filter;
        return filter->eventFilter(qApp, &event);
    }

    // True when any HUD record carries the expired-link title, targets the "main" window and is
    // marked lite. Callers clear the HUD first so a tip from an earlier step does not count.
    static bool hasExpiredTip()
    {
        for (const QVariant& record : State::instance()->windowHud()) {
            const QVariantMap tip = record.toMap();
            if (tip.value("title").toString() == QString::fromUtf8("登录链接已失效，请重新登录")
                && tip.value("window").toString() == "main" && tip.value("lite").toBool())
                return true;
        }
        return false;
    }

    AppEventFilter m_filter;
    QString m_hash;
    qint64 m_now = 0;
};

void SignInLinkTest::initTestCase()
{
    // The factory builds a new LoginProbe on every initController, so m_calls starts empty in each
    // test. Argument 0 is the token, 1 the type and 2 the auto flag, matching the data rows.
    Dispatch::instance()->registerController(
        Dispatch::Ctrl_UserLogin, [] { return QSharedPointer<QObject>(new LoginProbe()); },
        {{"loginWithCode", [](QObject* c, const DispatchArgs& a) {
              static_cast<LoginProbe*>(c)->m_calls.append(
                  QVariant(QVariantList{a.str(0), a.str(1), a.boolean(2)}));
          }}});
    // Installed once for the whole run, so file-open events posted to qApp pass through the same
    // filter that open() calls directly.
    qApp->installEventFilter(&m_filter);
}

void SignInLinkTest::init()
{
    QVERIFY(Dispatch::instance()->initController(Dispatch::Ctrl_UserLogin));
    // Time in milliseconds; the ten-minute cases add 599000 or 600000 to this.
    m_now = 1000000;
    WebSignIn::instance()->setClockForTesting([this]() { return m_now; });
    WebSignIn::instance()->clear();
    // Clearing before start leaves exactly one pending web sign-in, answered by m_hash.
    m_hash = WebSignIn::instance()->start();
    State::instance()->setWindowHud({});
}

void SignInLinkTest::cleanup()
{
    Dispatch::instance()->releaseController(Dispatch::Ctrl_UserLogin);
    WebSignIn::instance()->clear();
    WebSignIn::instance()->setClockForTesting(nullptr);
}

void SignInLinkTest::fileOpenEvents_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<QVariantList>("call");

    // consumed is the filter's return value; call is the expected loginWithCode arguments, or
    // empty when no sign-in may happen.
    QTest::newRow("token, type, auto=1")
        << "glossamer://login?token=abc&type=sn&auto=1&hash=HASH" << true << QVariantList{"abc", "sn", true};
    // Only the literal value 1 turns auto on, so "true" yields false.
    QTest::newRow("auto=true is not 1")
        << "glossamer://login?token=abc&type=zo&auto=true&hash=HASH" << true << QVariantList{"abc", "zo", false};
    QTest::newRow("no type") << "glossamer://login?token=t1&hash=HASH" << true << QVariantList{"t1", "", false};
    // The web site's own link brings no hash back.
    QTest::newRow("no hash") << "glossamer://login?token=abc&type=sn&auto=1" << true
                             << QVariantList{"abc", "sn", true};
    QTest::newRow("another hash is ignored") << "glossamer://login?token=abc&type=sn&auto=1&hash=OTHER" << true
                                             << QVariantList{};
    QTest::newRow("empty hash is ignored") << "glossamer://login?token=abc&hash=" << true << QVariantList{};
    // A link with an empty or missing token is not consumed and leaves no tip.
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

    // A hash in range that differs from m_hash. For example, "41" gives "42", and the modulo keeps
    // the largest hash from stepping past HashBound.
    const QString other = QString::number((m_hash.toUInt() + 1) % WebSignIn::HashBound);
    State::instance()->setWindowHud({});
    QCOMPARE(open(url.replace("HASH", m_hash).replace("OTHER", other)), consumed);
    // m_calls holds one list per call, so the expected single call is wrapped in an outer list.
    QCOMPARE(probe()->m_calls, call.isEmpty() ? QVariantList{} : QVariantList{QVariant(call)});
    // A sign-in link that is not used says so in the main window.
    QCOMPARE(hasExpiredTip(), consumed && call.isEmpty());
}

void SignInLinkTest::linkWithoutSignInPageIsConsumed()
{
    // Even with no controller alive, the link is consumed and Dispatch still records the
    // loginWithCode call in its history.
    Dispatch::instance()->releaseController(Dispatch::Ctrl_UserLogin);
    QVERIFY(open("glossamer://login?token=abc&type=sn&auto=1&hash=" + m_hash));
    QVERIFY(Dispatch::instance()->history().last().startsWith("UserLogin_loginWithCode"));
}

// A link signs in only as the answer to a web sign-in started here, within ten
// minutes, and only once.
void SignInLinkTest::linkNeedsPendingWebSignIn_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("withHash");
    QTest::addColumn<int>("calls");
    // Every case runs with and without a hash, because the site's own link carries none yet must
    // still be bound to the pending sign-in.
    for (const bool withHash : {true, false}) {
        const char* form = withHash ? "with hash" : "without hash";
        QTest::addRow("pending, used once, %s", form) << "" << withHash << 1;
        QTest::addRow("nothing started, %s", form) << "clear" << withHash << 0;
        QTest::addRow("just before ten minutes, %s", form) << "wait599" << withHash << 1;
        QTest::addRow("ten minutes later, %s", form) << "wait600" << withHash << 0;
        // Here m_hash comes from the first start, yet the link still signs in once after the
        // second start.
        QTest::addRow("a second sign-in started, %s", form) << "again" << withHash << 1;
    }
}

void SignInLinkTest::linkNeedsPendingWebSignIn()
{
    QFETCH(QString, before);
    QFETCH(bool, withHash);
    QFETCH(int, calls);
    const QString link = "glossamer://login?token=abc&type=sn&auto=0" + (withHash ? "&hash=" + m_hash : QString());
    if (before == "clear")
        WebSignIn::instance()->clear();
    if (before == "wait599")
        m_now += 599 * 1000;
    if (before == "wait600")
        m_now += 600 * 1000;
    if (before == "again")
        WebSignIn::instance()->start();
    // Opened twice: the second time is a reuse.
    QVERIFY(open(link));
    // The first open shows the tip only when the sign-in is refused: nothing started, or ten
    // minutes passed.
    QCOMPARE(hasExpiredTip(), calls == 0);
    // Cleared so that the check after the second open sees only that open's tip.
    State::instance()->setWindowHud({});
    QVERIFY(open(link));
    QVERIFY(hasExpiredTip());
    QCOMPARE(probe()->m_calls.size(), calls);
    // Whether the sign-in was used, expired or cleared, nothing stays pending afterwards.
    QVERIFY(!WebSignIn::instance()->isPending());
}

void SignInLinkTest::hashIsDecimalBelowAMillion()
{
    // One to six digits with no leading zero, so every match is below a million.
    static const QRegularExpression decimal("^(0|[1-9][0-9]{0,5})$");
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString hash = WebSignIn::instance()->start();
        QVERIFY2(decimal.match(hash).hasMatch(), qPrintable(hash));
        seen.insert(hash);
    }
    // Random: 200 draws below a million repeat rarely.
    QVERIFY(seen.size() >= 195);
}

void SignInLinkTest::linkArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("link");
    // Only an argument after the program name counts, and only with the glossamer scheme; anything
    // else gives an empty string.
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
    // Uses the key from the launcher's environment, so the second process started by runSecond
    // connects to this listener.
    SingleInstance running(launcher.environment().value("GLOSSAMER_INSTANCE_KEY"));
    QVERIFY(running.listen());
    // Links this listener receives are handed to qApp as file-open events, which reach m_filter
    // and then the probe.
    running.deliverAsFileOpen(qApp);
    QSignalSpy links(&running, &SingleInstance::linkReceived);

    // Exit code 0 means the second process handed the link over and left. %2B is kept encoded to
    // check that no decoding happens.
    QCOMPARE(launcher.runSecond({"glossamer://login?token=tok%2B1&type=zo&auto=1&hash=" + m_hash}), 0);
    QTRY_COMPARE(probe()->m_calls.size(), 1);
    // The link's values are passed on as they came, not percent-decoded.
    QCOMPARE(probe()->m_calls.first().toList(), (QVariantList{"tok%2B1", "zo", true}));
    // Once more from the finished process would come before a link sent after it (one
    // of no web sign-in of ours, so it signs nobody in).
    QVERIFY(SingleInstance(launcher.environment().value("GLOSSAMER_INSTANCE_KEY")).forward("glossamer://login?token=later", 10000));
    // Two links arrive: the forwarded one and "later". The pending sign-in was already used, so
    // "later" is refused and the call count stays at one.
    QTRY_COMPARE_WITH_TIMEOUT(links.count(), 2, 10000);
    QCOMPARE(links.last().first().toUrl().toString(), QString("glossamer://login?token=later"));
    QCOMPARE(probe()->m_calls.size(), 1);
}

void SignInLinkTest::nonLinkMessagesAreIgnored()
{
    SingleInstance running(QStringLiteral("ignored-%1").arg(QCoreApplication::applicationPid()));
    QVERIFY(running.listen());
    QSignalSpy received(&running, &SingleInstance::linkReceived);
    SingleInstance sender(QStringLiteral("ignored-%1").arg(QCoreApplication::applicationPid()));
    // This message has another scheme, and the next one is 10000 characters. forward reports
    // success for both, yet the listener emits linkReceived for neither.
    QVERIFY(sender.forward("https://elsewhere.invalid/?token=x"));
    QVERIFY(sender.forward(QString(10000, 'a')));
    QVERIFY(sender.forward("glossamer://login?token=ok"));
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.first().first().toUrl().toString(), QString("glossamer://login?token=ok"));
}

void SignInLinkTest::activationRequest()
{
    const QString key = QStringLiteral("activate-%1").arg(QCoreApplication::applicationPid());
    SingleInstance running(key);
    QVERIFY(running.listen());
    QSignalSpy activations(&running, &SingleInstance::activationRequested);
    QSignalSpy links(&running, &SingleInstance::linkReceived);
    // activate returns true when a listener answered. It raises activationRequested and not
    // linkReceived.
    QVERIFY(SingleInstance(key).activate());
    QTRY_COMPARE(activations.count(), 1);
    QCOMPARE(links.count(), 0);
    // Nobody running: a start does not wait to be told.
    QVERIFY(!SingleInstance(key + "-none").activate());
}

void SignInLinkTest::liveChannelIsNeverTakenOver()
{
    const QString key = QStringLiteral("live-%1").arg(QCoreApplication::applicationPid());
    SingleInstance running(key);
    QVERIFY(running.listen());
    QSignalSpy links(&running, &SingleInstance::linkReceived);
    SingleInstance late(key);
    // A second listen on a name that a live instance holds fails, and the first instance keeps
    // receiving.
    QVERIFY(!late.listen());
    QVERIFY(SingleInstance(key).forward("glossamer://login?token=still"));
    QTRY_COMPARE(links.count(), 1);

    // A name left behind by an instance that is gone is taken.
    const QString staleKey = QStringLiteral("stale-%1").arg(QCoreApplication::applicationPid());
    SingleInstance stale(staleKey);
    // Creates a leftover file at the server name's path in the temp directory. listen still
    // succeeds over it, and forwarding reaches the new listener.
    QFile leftOver(QDir::temp().filePath(stale.serverName()));
    QVERIFY(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();
    QVERIFY(stale.listen());
    QSignalSpy staleLinks(&stale, &SingleInstance::linkReceived);
    QVERIFY(SingleInstance(staleKey).forward("glossamer://login?token=fresh"));
    QTRY_COMPARE(staleLinks.count(), 1);
}

QTEST_MAIN(SignInLinkTest)
#include "tst_signinlink.moc"
