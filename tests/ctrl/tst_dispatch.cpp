/*
 * Checks how the Dispatch singleton routes page actions. Each controller id is registered with a
 * factory and an action table. initController creates and shares the controller, releaseController
 * drops it, and run passes the action a DispatchArgs built from positional arguments and adds the
 * call to a history list. ProbeCtrl counts how often it is built and destroyed, and logs every
 * action call it receives. Dispatch outlives each test, so init releases both controller ids and
 * registers everything again; history is never cleared, so tests read only its newest entries.
 */
#include <QtTest>

#include <stdexcept>

#include "ctrl/Dispatch.h"

namespace {

// A page controller as the dispatcher sees one: constructed, mounted, then reachable.
class ProbeCtrl : public QObject
{
public:
    // Reset in init, these show how many controllers the factory built during one test and how
    // many were freed.
    static int s_constructed;
    static int s_destroyed;

    ProbeCtrl() { ++s_constructed; }
    ~ProbeCtrl() override { ++s_destroyed; }

    // m_calls is empty only while no action has reached this controller, so m_mountedBeforeRun
    // shows the factory mounted it before run could route to it.
    void mounted() { m_mountedBeforeRun = m_calls.isEmpty(); m_mounted = true; }

    bool m_mounted = false;
    bool m_mountedBeforeRun = false;
    // One entry per action call: a QVariantList holding the action name, then arguments 0 to 3
    // read as string, bool, int and map.
    QVariantList m_calls;
};

int ProbeCtrl::s_constructed = 0;
int ProbeCtrl::s_destroyed = 0;

} // namespace

class DispatchTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void historyFoldsRunsOfOneAction();
    void historyKeepsTheLastTen();
    void historyWithoutPrefixForUnknownIds();
    void initSharesAndReleaseEnds();
    void initRefusesGlobalAndUnknownIds();
    void runConvertsArgumentsByPosition();
    void runMissingArgumentsReadEmpty();
    void runWithoutControllerFails();
    void runUnknownActionSucceedsQuietly();
    void runCatchesExceptions();
    void globalActionsNeedNoController();

private:
    // The process-wide instance, so history and global actions left by one test are still present
    // in the next.
    Dispatch* m_dispatch = Dispatch::instance();
    QVariantList m_globalCalls;
};

void DispatchTest::init()
{
    // Drops any controller an earlier test created, so the counters reset below count only this
    // test's instances; a release with nothing alive returns false, which is ignored here.
    m_dispatch->releaseController(Dispatch::Ctrl_TextTrans);
    m_dispatch->releaseController(Dispatch::Ctrl_FileTrans);
    ProbeCtrl::s_constructed = ProbeCtrl::s_destroyed = 0;
    m_globalCalls.clear();

    // The pointer returned here is what controller() later hands back, which is why the tests can
    // static_cast it back to ProbeCtrl.
    auto factory = []() {
        QSharedPointer<ProbeCtrl> ctrl(new ProbeCtrl());
        ctrl->mounted();
        return ctrl.staticCast<QObject>();
    };
    // The callback captures the name by value and reads positions 0 to 3 through each DispatchArgs
    // accessor, so tests see both the conversions and the defaults for missing positions.
    auto record = [](const QString& name) {
        return Dispatch::ActionEntry{name, [name](QObject* c, const DispatchArgs& a) {
                                         static_cast<ProbeCtrl*>(c)->m_calls.append(QVariant(
                                             QVariantList{name, a.str(0), a.boolean(1), a.integer(2),
                                                          a.map(3)}));
                                     }};
    };
    // The explode entry throws, so runCatchesExceptions can check that run turns an exception into
    // false and keeps routing afterwards.
    Dispatch::ActionTable table{record("translation"), record("searchSuggestions"),
                                {"explode", [](QObject*, const DispatchArgs&) {
                                     throw std::runtime_error("boom");
                                 }}};
    m_dispatch->registerController(Dispatch::Ctrl_TextTrans, factory, table);
    m_dispatch->registerController(Dispatch::Ctrl_FileTrans, factory, table);
    m_dispatch->registerGlobalActions(
        {{"copyText", [this](QObject* c, const DispatchArgs& a) {
              // Global actions are called with a null controller; a failing QVERIFY here returns
              // only from this lambda.
              QVERIFY(!c);
              m_globalCalls.append(a.str(0));
          }}});
}

void DispatchTest::historyFoldsRunsOfOneAction()
{
    QVERIFY(m_dispatch->initController(Dispatch::Ctrl_TextTrans));
    for (int i = 0; i < 3; ++i)
        m_dispatch->run(Dispatch::Ctrl_TextTrans, "translation", {});
    m_dispatch->run(Dispatch::Ctrl_Global, "copyText", {"x"});
    // Three consecutive runs fold into one entry ending in _3, while copyText, run once, gets no
    // count suffix.
    QStringList tail = m_dispatch->history().mid(m_dispatch->history().size() - 2);
    QCOMPARE(tail, (QStringList{"TextTrans_translation_3", "Global_copyText"}));

    // The same action after another one starts its own entry and count.
    m_dispatch->run(Dispatch::Ctrl_TextTrans, "translation", {});
    m_dispatch->run(Dispatch::Ctrl_TextTrans, "translation", {});
    QCOMPARE(m_dispatch->history().last(), QString("TextTrans_translation_2"));
}

void DispatchTest::historyKeepsTheLastTen()
{
    // Eleven names, action0 to action10; keeping ten drops action0, so action1 is the oldest left.
    for (int i = 0; i < 11; ++i)
        m_dispatch->run(Dispatch::Ctrl_Global, QStringLiteral("action%1").arg(i), {});
    const QStringList history = m_dispatch->history();
    QCOMPARE(history.size(), 10);
    QCOMPARE(history.first(), QString("Global_action1"));
    QCOMPARE(history.last(), QString("Global_action10"));
}

void DispatchTest::historyWithoutPrefixForUnknownIds()
{
    // Nothing is registered for id 9: run fails, and history keeps the bare action name with no
    // prefix.
    QCOMPARE(m_dispatch->run(9, "x", {}), false);
    QCOMPARE(m_dispatch->history().last(), QString("x"));
}

void DispatchTest::initSharesAndReleaseEnds()
{
    QVERIFY(m_dispatch->initController(Dispatch::Ctrl_TextTrans));
    // A second init reuses the live controller, so the factory ran only once.
    QVERIFY(m_dispatch->initController(Dispatch::Ctrl_TextTrans));
    QCOMPARE(ProbeCtrl::s_constructed, 1);
    auto* ctrl = static_cast<ProbeCtrl*>(m_dispatch->controller(Dispatch::Ctrl_TextTrans).data());
    QVERIFY(ctrl->m_mounted);
    QVERIFY(ctrl->m_mountedBeforeRun);

    // Taken before the release; it is null afterwards only if no strong reference outlived
    // releaseController.
    QWeakPointer<QObject> weak = m_dispatch->controller(Dispatch::Ctrl_TextTrans);
    QVERIFY(m_dispatch->releaseController(Dispatch::Ctrl_TextTrans));
    QCOMPARE(ProbeCtrl::s_destroyed, 1);
    QVERIFY(weak.isNull());
    QVERIFY(!m_dispatch->releaseController(Dispatch::Ctrl_TextTrans));
    QVERIFY(!m_dispatch->run(Dispatch::Ctrl_TextTrans, "translation", {}));
}

void DispatchTest::initRefusesGlobalAndUnknownIds()
{
    // Ctrl_Global has no controller to create, and 8 and -1 are outside the registered ids.
    QVERIFY(!m_dispatch->initController(Dispatch::Ctrl_Global));
    QVERIFY(!m_dispatch->initController(8));
    QVERIFY(!m_dispatch->initController(-1));
    QVERIFY(!m_dispatch->releaseController(Dispatch::Ctrl_Global));
}

void DispatchTest::runConvertsArgumentsByPosition()
{
    m_dispatch->initController(Dispatch::Ctrl_TextTrans);
    const QVariantMap map{{"k", "v"}};
    // Traced through the record callback: 42 reads as "42", "true" as true, "7" as 7 and the map
    // unchanged; the fifth argument is never read.
    QVERIFY(m_dispatch->run(Dispatch::Ctrl_TextTrans, "translation",
                            {42, "true", "7", map, "ignored extra"}));
    auto* ctrl = static_cast<ProbeCtrl*>(m_dispatch->controller(Dispatch::Ctrl_TextTrans).data());
    QCOMPARE(ctrl->m_calls.size(), 1);
    const QVariantList call = ctrl->m_calls.first().toList();
    QCOMPARE(call.at(1).toString(), QString("42"));
    QCOMPARE(call.at(2).toBool(), true);
    QCOMPARE(call.at(3).toInt(), 7);
    QCOMPARE(call.at(4).toMap(), map);
}

void DispatchTest::runMissingArgumentsReadEmpty()
{
    m_dispatch->initController(Dispatch::Ctrl_TextTrans);
    // Only position 0 is given, so the other positions read false, 0 and an empty map.
    QVERIFY(m_dispatch->run(Dispatch::Ctrl_TextTrans, "searchSuggestions", {"only one"}));
    auto* ctrl = static_cast<ProbeCtrl*>(m_dispatch->controller(Dispatch::Ctrl_TextTrans).data());
    const QVariantList call = ctrl->m_calls.first().toList();
    QCOMPARE(call.at(1).toString(), QString("only one"));
    QCOMPARE(call.at(2).toBool(), false);
    QCOMPARE(call.at(3).toInt(), 0);
    QVERIFY(call.at(4).toMap().isEmpty());
}

void DispatchTest::runWithoutControllerFails()
{
    const int before = m_dispatch->history().size();
    // FileTrans is registered but not initialised in this test, so run fails yet still logs the
    // call.
    QVERIFY(!m_dispatch->run(Dispatch::Ctrl_FileTrans, "translation", {}));
    QCOMPARE(m_dispatch->history().last(), QString("FileTrans_translation"));
    QVERIFY(m_dispatch->history().size() >= qMin(before, 10));
    // The failed run did not make the factory build a controller on demand.
    QCOMPARE(ProbeCtrl::s_constructed, 0);
}

void DispatchTest::runUnknownActionSucceedsQuietly()
{
    m_dispatch->initController(Dispatch::Ctrl_FileTrans);
    // An action missing from the table still returns true and calls nothing.
    QVERIFY(m_dispatch->run(Dispatch::Ctrl_FileTrans, "noSuchAction", {1, 2}));
    auto* ctrl = static_cast<ProbeCtrl*>(m_dispatch->controller(Dispatch::Ctrl_FileTrans).data());
    QVERIFY(ctrl->m_calls.isEmpty());
    QCOMPARE(m_dispatch->history().last(), QString("FileTrans_noSuchAction"));
}

void DispatchTest::runCatchesExceptions()
{
    m_dispatch->initController(Dispatch::Ctrl_TextTrans);
    // run catches the exception and returns false after logging the call.
    QVERIFY(!m_dispatch->run(Dispatch::Ctrl_TextTrans, "explode", {}));
    QCOMPARE(m_dispatch->history().last(), QString("TextTrans_explode"));
    // Still routable afterwards.
    QVERIFY(m_dispatch->run(Dispatch::Ctrl_TextTrans, "translation", {}));
}

void DispatchTest::globalActionsNeedNoController()
{
    QVERIFY(!m_dispatch->initController(Dispatch::Ctrl_Global));
    QVERIFY(m_dispatch->run(Dispatch::Ctrl_Global, "copyText", {"hello"}));
    // An unknown global action returns true, as an unknown page action does.
    QVERIFY(m_dispatch->run(Dispatch::Ctrl_Global, "notAnAction", {}));
    QCOMPARE(m_globalCalls, (QVariantList{"hello"}));
}

QTEST_GUILESS_MAIN(DispatchTest)
#include "tst_dispatch.moc"
