#include "ServiceSession.h"
#include "ServiceTestEnv.h"
#include "app/Startup.h"
#include "ctrl/Dispatch.h"
#include "ctrl/GlobalCtrl.h"
#include "platform/Platform.h"
#include "service/TermSentService.h"
#include "service/TermService.h"
#include "state/State.h"

#include <QAbstractItemModel>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

// Generous: the service's answers may be slow on a loaded machine.
constexpr int kWait = 30000;

// The base windows in the real shell: asked for as the sidebar does, each comes up as
// its own window with its controller, lists the account's bases from the reference
// service, and goes with its controller when closed.
class BaseWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void openListAndClose_data();
    void openListAndClose();

private:
    QQuickWindow* mainWindow() const
    {
        return m_engine->rootObjects().first()->findChild<QQuickWindow*>("mainWindow");
    }

    ServiceTestEnv m_env;
    QQmlApplicationEngine* m_engine = nullptr;
};

void BaseWindowsTest::initTestCase()
{
    QVERIFY(m_env.start());
    QVERIFY(ServiceSession::signIn(*m_env.control(), "window-user"));
    for (const QString name : {"first", "second"}) {
        for (QSharedPointer<RepoService> service : {QSharedPointer<RepoService>(QSharedPointer<TermService>::create()),
                                                    QSharedPointer<RepoService>(QSharedPointer<TermSentService>::create())}) {
            const QVariantMap reply = ServiceTestEnv::await(
                [&](RequestCallback done) { service->addRepo(name, "en", "zh", false, done); });
            QVERIFY(reply.value("$ok").toBool());
        }
    }
    Startup::registerTableModels();
    m_engine = new QQmlApplicationEngine();
    Startup::setContextProperties(m_engine->rootContext(), "glossamericon", "PingFang SC");
    m_engine->load(QUrl("qrc:/ui/main.qml"));
    QVERIFY(!m_engine->rootObjects().isEmpty());
    GlobalCtrl::instance()->setMainWindow(mainWindow());
}

void BaseWindowsTest::cleanupTestCase()
{
    delete m_engine;
    Platform::install(nullptr);
}

void BaseWindowsTest::openListAndClose_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ctrl");
    QTest::addColumn<QString>("loader");
    QTest::addColumn<QByteArray>("prefix");
    QTest::newRow("term") << "term" << int(Dispatch::Ctrl_Term) << "termLoader" << QByteArray("termRepo");
    QTest::newRow("termSent") << "termSent" << int(Dispatch::Ctrl_TermSent) << "termSentLoader"
                              << QByteArray("termSentRepo");
}

void BaseWindowsTest::openListAndClose()
{
    QFETCH(QString, name);
    QFETCH(int, ctrl);
    QFETCH(QString, loader);
    QFETCH(QByteArray, prefix);
    State* state = State::instance();
    QObject* windowLoader = m_engine->rootObjects().first()->findChild<QObject*>(loader);
    QVERIFY(windowLoader);

    QVERIFY(Dispatch::instance()->run(Dispatch::Ctrl_Global, "raiseWindow", {name}));
    QTRY_VERIFY_WITH_TIMEOUT(windowLoader->property("item").value<QObject*>(), kWait);
    auto* window = qobject_cast<QQuickWindow*>(windowLoader->property("item").value<QObject*>());
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(Dispatch::instance()->controller(ctrl));

    // Both bases listed, the first row chosen and its first page loaded.
    auto* table = window->findChild<QObject*>("repoTable");
    QVERIFY(table);
    QTRY_COMPARE_WITH_TIMEOUT(table->property("rows").toInt(), 2, kWait);
    const QVariantMap bases = state->property(prefix + "Map").toMap();
    const QString curId = state->property(prefix + "CurId").toString();
    auto* model = table->property("model").value<QAbstractItemModel*>();
    QVERIFY(model);
    QCOMPARE(model->data(model->index(0, 0), 101).toString(), curId);
    QVERIFY(bases.contains(curId));
    QTRY_VERIFY_WITH_TIMEOUT(bases.value(curId).toMap().contains("sentences")
                && state->property(prefix + "Map").toMap().value(curId).toMap().value("sentences").toMap().contains("0"),
                kWait);

    // Asked for again, the same window is raised.
    QVERIFY(Dispatch::instance()->run(Dispatch::Ctrl_Global, "raiseWindow", {name}));
    QCOMPARE(windowLoader->property("item").value<QObject*>(), window);

    // A search that matches nothing, then the window closed.
    QObject* search = window->findChild<QObject*>("repoSearch");
    QVERIFY(search);
    QMetaObject::invokeMethod(search, "setValue", Q_ARG(QVariant, QVariant("no such base")));
    QTRY_COMPARE_WITH_TIMEOUT(table->property("rows").toInt(), 0, kWait);
    window->close();
    QTRY_VERIFY_WITH_TIMEOUT(!windowLoader->property("item").value<QObject*>(), kWait);
    QVERIFY(!Dispatch::instance()->controller(ctrl));
    QVERIFY(state->property(prefix + "Map").toMap().isEmpty());

    // Opened again: a fresh start from the first page, with every base shown. (The
    // event loop would have deleted the old window by now; the test's waits do not.)
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(Dispatch::instance()->run(Dispatch::Ctrl_Global, "raiseWindow", {name}));
    QTRY_VERIFY_WITH_TIMEOUT(windowLoader->property("item").value<QObject*>(), kWait);
    window = qobject_cast<QQuickWindow*>(windowLoader->property("item").value<QObject*>());
    table = window->findChild<QObject*>("repoTable");
    QVERIFY(table);
    QTRY_COMPARE_WITH_TIMEOUT(table->property("rows").toInt(), 2, kWait);
    QVERIFY(state->property(prefix + "SearchText").toString().isEmpty());
    window->close();
    QTRY_VERIFY_WITH_TIMEOUT(!windowLoader->property("item").value<QObject*>(), kWait);
}

QTEST_MAIN(BaseWindowsTest)
#include "tst_basewindows.moc"
