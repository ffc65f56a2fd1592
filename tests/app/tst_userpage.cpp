/*
 * Loads UserPage.qml in a real QQmlApplicationEngine against the reference service and drives it
 * as a user would, checking both the page and the State it fills. initTestCase starts the service
 * environment and registers the table models. pageAgainstTheService first seeds the service (a
 * second user, a workgroup, a cost record), then loads the page and works through it with three
 * helpers: find searches the QObject and item trees, click presses an item's centre, and type sets
 * an input's value. click relies on m_window, which is set only once the page's window exists and
 * is cleared before the test returns.
 */
#include "RefService.h"
#include "RefServiceControl.h"
#include "ServiceSession.h"
#include "ServiceTestEnv.h"
#include "app/Startup.h"
#include "ctrl/Dispatch.h"
#include "ctrl/GlobalCtrl.h"
#include "platform/Platform.h"
#include "service/RequestService.h"
#include "service/UserService.h"
#include "state/State.h"
#include "state/User.h"

#include <QDate>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

// Generous: the service's answers may be slow on a loaded machine.
constexpr int kWait = 30000;

// The user page in a real engine, through the real dispatcher, against the reference
// service: the workgroup it shows, adding a member through the pop-up, the week's
// cost records, and a password change from the page.
class UserPageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pageAgainstTheService();

private:
    QQuickItem* find(QObject* root, const QString& name) const;
    void click(QQuickItem* item);
    void type(QQuickItem* input, const QString& text);

    ServiceTestEnv m_env;
    // Set in initTestCase and used to sign in, add users and post cost records, so nothing in the
    // test may run before initTestCase.
    RefServiceControl* m_control = nullptr;
    // The window click sends its mouse events to; it is owned by the engine local to
    // pageAgainstTheService.
    QQuickWindow* m_window = nullptr;
};

void UserPageTest::initTestCase()
{
    QVERIFY(m_env.start());
    m_control = m_env.control();
    // A third of kWait, so each step's wait covers more than one request attempt.
    RequestService::setAttemptTimeoutForTesting(10000);
    Startup::registerTableModels();
}

void UserPageTest::cleanupTestCase()
{
    Platform::install(nullptr);
}

// Pop-up contents live in the window's overlay: search the QObject tree, then the items.
QQuickItem* UserPageTest::find(QObject* root, const QString& name) const
{
    // findChild only follows QObject parents; items shown in the overlay are reached through
    // childItems below. Both searches are depth-first, and the first match wins.
    if (auto* item = root->findChild<QQuickItem*>(name))
        return item;
    if (auto* parent = qobject_cast<QQuickItem*>(root)) {
        for (QQuickItem* child : parent->childItems()) {
            if (child->objectName() == name)
                return child;
            if (QQuickItem* found = find(child, name))
                return found;
        }
    }
    return nullptr;
}

void UserPageTest::click(QQuickItem* item)
{
    // A failing check here returns from click only, not from the calling test, which goes on after
    // the failure is recorded.
    QVERIFY(item);
    QTRY_VERIFY_WITH_TIMEOUT(item->isVisible(), kWait);
    // Clicked where it is drawn: a frame since it showed has its layout done.
    QSignalSpy frames(m_window, &QQuickWindow::frameSwapped);
    m_window->update();
    QVERIFY(frames.wait(kWait));
    // Scene coordinates; toPoint rounds them to the nearest whole pixel.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void UserPageTest::type(QQuickItem* input, const QString& text)
{
    QVERIFY(input);
    // Calls the input's own setValue method rather than sending keys, so the input needs no
    // keyboard focus.
    QVERIFY(QMetaObject::invokeMethod(input, "setValue", Q_ARG(QVariant, text)));
}

void UserPageTest::pageAgainstTheService()
{
    QVERIFY(ServiceSession::signIn(*m_control, "pat"));
    // quinn must exist for the second add below to succeed, while "nobody" is never created and is
    // refused.
    QVERIFY(!m_control->addUser("quinn", "", "pw").isEmpty());
    const User* user = User::instance();
    // awaitUser waits for the callback and hands back its answer object; on failure the id is
    // empty and the check below fails.
    const QString groupId =
        ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) { s.addWorkgroup("pat's crew", "pat", user->userId, cb); })
            .value("id")
            .toString();
    QVERIFY(!groupId.isEmpty());
    // The date as one integer, eight digits with the year first, then the month, then the day,
    // which is the form the cost record's time takes.
    const int today = QDate::currentDate().toString("yyyyMMdd").toInt();
    m_control->post("/test/costRecord", QJsonObject{{"user_name", "pat"}, {"cost_time", today}, {"cost", 2.5}});
    // Started before the page loads so the later checks can show that the password change leaves
    // it running.
    GlobalCtrl::instance()->startSessionTimer();

    State* state = State::instance();
    QQmlApplicationEngine engine;
    Startup::setContextProperties(engine.rootContext(), "glossamericon", "PingFang SC");
    engine.loadData("import QtQuick 2.15\nimport QtQuick.Window 2.15\n"
                    "Window { width: 1400; height: 900; visible: true\n"
                    "  Loader { objectName: \"pageLoader\"; anchors.fill: parent;"
                    "           source: \"qrc:/ui/pages/user/UserPage.qml\" } }");
    QCOMPARE(engine.rootObjects().size(), 1);
    // Set before the first click, which needs it.
    m_window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QQuickItem* page = find(m_window->contentItem(), "userPage");
    QVERIFY(page);

    // The mount loads the account and the first workgroup's details.
    QTRY_COMPARE_WITH_TIMEOUT(state->workgroupCurId(), groupId, kWait);
    QQuickItem* panel = find(page, "workgroupPanel");
    QVERIFY(panel);
    QTRY_VERIFY_WITH_TIMEOUT(find(panel, "member_0"), kWait);
    QCOMPARE(find(find(panel, "member_0"), "memberName")->property("text").toString(), QString("pat  (我)  (管理员)"));
    QCOMPARE(find(page, "nameValue")->property("text").toString(), QString("pat"));

    // Adding a user that does not exist keeps the pop-up open; an existing one closes it.
    QObject* pop = page->findChild<QObject*>("addGroupMemPop");
    QVERIFY(pop);
    click(find(panel, "addMemberButton"));
    QTRY_VERIFY_WITH_TIMEOUT(pop->property("opened").toBool(), kWait);
    auto* content = pop->property("contentItem").value<QQuickItem*>();
    QVERIFY(content);
    type(find(content, "memberNameInput"), "nobody");
    click(find(content, "sureButton"));
    QTRY_COMPARE_WITH_TIMEOUT(state->retcode(), 501, kWait);
    // The warning is the last entry added to the HUD list by the failed add.
    const QVariantMap warning = state->windowHud().last().toMap();
    QCOMPARE(warning.value("title").toString(), QString("该用户不存在"));
    QVERIFY(pop->property("opened").toBool());
    type(find(content, "memberNameInput"), "quinn");
    click(find(content, "sureButton"));
    QTRY_COMPARE_WITH_TIMEOUT(state->retcode(), 500, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!pop->property("visible").toBool(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(find(panel, "member_1"), kWait);
    QCOMPARE(find(find(panel, "member_1"), "memberName")->property("text").toString(), QString("quinn"));
    QVERIFY(find(find(panel, "member_1"), "removeMember")->isVisible());

    // The week's cost records.
    click(find(page, "menu_bill"));
    QTRY_VERIFY_WITH_TIMEOUT(find(page, "userBill"), kWait);
    QQuickItem* table = find(page, "billTable");
    QVERIFY(table);
    QTRY_COMPARE_WITH_TIMEOUT(table->property("rows").toInt(), 1, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(find(table, "costValue"), kWait);
    // Only the start is compared, since the cost of 2.5 is shown with two decimals and the rest of
    // the text may vary.
    QVERIFY(find(table, "costValue")->property("text").toString().startsWith("2.50"));

    // A password change from the page; the session keeps being refreshed afterwards.
    click(find(page, "menu_changePsw"));
    QTRY_VERIFY_WITH_TIMEOUT(find(page, "userChangePsw"), kWait);
    QQuickItem* form = find(page, "userChangePsw");
    type(find(form, "oldPswInput"), "pw-pat");
    type(find(form, "newPswInput"), "new-pat");
    type(find(form, "repeatPswInput"), "new-pat");
    click(find(form, "changePswButton"));
    QTRY_COMPARE_WITH_TIMEOUT(state->retcode(), 200, kWait);
    QVERIFY(GlobalCtrl::instance()->isSessionTimerRunning());
    click(find(form, "successOkButton"));
    QTRY_VERIFY_WITH_TIMEOUT(find(page, "userInfo"), kWait);
    // After the success prompt is dismissed, retcode goes back to 0.
    QCOMPARE(state->retcode(), 0);
    QVERIFY(GlobalCtrl::instance()->isSessionTimerRunning());
    QVERIFY(User::instance()->isSessionEmpty() == false);
    // Logs in again with the new password to show that the service itself took the change.
    QVERIFY(ServiceTestEnv::awaitUser([](UserService& s, RequestCallback cb) { s.login("pat", "new-pat", false, cb); })
                .value("$ok")
                .toBool());
    // The engine, and the window with it, is destroyed on return, so the pointer is cleared rather
    // than left dangling.
    m_window = nullptr;
}

QTEST_MAIN(UserPageTest)
#include "tst_userpage.moc"
