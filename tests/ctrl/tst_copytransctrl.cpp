#include "ServiceSession.h"
#include "ServiceTestEnv.h"
#include "ctrl/CopyTransCtrl.h"
#include "ctrl/Dispatch.h"
#include "ctrl/GlobalCtrl.h"
#include "platform/fake/FakePlatform.h"
#include "platform/GlobalMouseMonitor.h"
#include "platform/FloatingPanel.h"
#include "service/RequestService.h"
#include "service/TextTransService.h"
#include "state/State.h"
#include "state/WindowState.h"
#include "util/CopyTransRules.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QMimeData>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

namespace {

constexpr quint32 kOtherWindow = 77;

QJsonObject parse(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// A clipboard of several formats, as a user leaves it.
QMimeData* userClipboard()
{
    auto* data = new QMimeData();
    data->setText("the user's words");
    data->setHtml("<b>the user's words</b>");
    data->setData("application/x-glossamer-test", QByteArray("\x01\x02\x03", 3));
    return data;
}

} // namespace

// CopyTransCtrl against the fake desktop (mouse, selection, cursor, screens), the real
// clipboard of the display and the reference service.
class CopyTransCtrlTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void selectionShowsTriggerAndLeavesClipboard_data();
    void selectionShowsTriggerAndLeavesClipboard();
    void onlyASelectionMadeByTheGestureCounts();
    void nothingCapturedGivesUp();
    void clickElsewhereClosesAndWheelOnlyTheTrigger();
    void triggerFadesAsCursorLeaves();
    void quickSearchOpensDetailForAnyText();
    void translation();
    void translationFailureAndEmptySource();
    void languageChoices();
    void hoverOpensDetailUnlessClickedElsewhere_data();
    void hoverOpensDetailUnlessClickedElsewhere();
    void detailWindowStaysOnSecondScreen();
    void quickSearchControllerReleasesItself();
    void quickSearchReleasesWhenNothingIsSelected();
    void quickSearchReleaseFollowsEmptyCapture_data();
    void quickSearchReleaseFollowsEmptyCapture();

private:
    FakePlatform* fake() const { return static_cast<FakePlatform*>(Platform::instance()); }
    State* state() const { return State::instance(); }
    // A drag (or a double click) in another application that selects this text
    // (an empty one: selects nothing).
    void select(const QString& text, bool doubleClick = false);
    void mouse(GlobalMouseEvent::Type type, int clickCount = 1, double dx = 0);
    int translationRequests();
    void resetState();
    // The deferred calls the global controller has yet to make (the quick search's
    // release among them): its single-shot timers still running.
    static int pendingDelays();

    ServiceTestEnv m_env;
    RefServiceControl* m_control = nullptr;
    QVariantMap m_langs;
    QSharedPointer<CopyTransCtrl> m_ctrl;
};

void CopyTransCtrlTest::initTestCase()
{
    QVERIFY(m_env.start());
    m_control = m_env.control();
    RequestService::setAttemptTimeoutForTesting(10000);
    QVERIFY(ServiceSession::signIn(*m_control, "selector"));
    auto service = QSharedPointer<TextTransService>::create();
    bool done = false;
    service->supportLang([&](bool ok, const QVariantMap& langs) { done = ok; m_langs = langs; }, true);
    QTRY_VERIFY(done);
}

void CopyTransCtrlTest::resetState()
{
    state()->setShowCopyTransTrigger(false);
    state()->setShowCopyTransDetail(false);
    state()->setTextTransLangData(m_langs);
    state()->m_copyTransAutoDetail = true;
    state()->m_copyTransAutoMergeBreak = true;
    state()->m_copyTransData = QVariantMap{
        {"source", QString()}, {"target", QString()}, {"sourceLang", "auto"}, {"targetLang", "zh"},
        {"autoLang", true},    {"stayOn", false},     {"x", 0},              {"y", 0},
        {"scale", 1},          {"alpha", 255},        {"state", 0},          {"posi", "righttop"},
        {"posiXoff", 8},       {"posiYoff", 8}};
}

void CopyTransCtrlTest::init()
{
    m_control->reset();
    resetState();
    fake()->setScreens({QRect(0, 0, 1600, 900)});
    fake()->setCursorPos(QPoint(500, 300));
    fake()->setSelectionText(QString());
    fake()->setCopyDelay(0);
    fake()->clearCalls();
    QGuiApplication::clipboard()->setMimeData(userClipboard(), QClipboard::Clipboard);
    m_ctrl.reset(new CopyTransCtrl(nullptr));
    m_ctrl->startSelectTrans();
}

void CopyTransCtrlTest::cleanup()
{
    m_ctrl.reset();
    Dispatch::instance()->releaseController(Dispatch::Ctrl_CopyTrans);
    resetState();
}

void CopyTransCtrlTest::cleanupTestCase()
{
    QGuiApplication::clipboard()->clear();
}

void CopyTransCtrlTest::mouse(GlobalMouseEvent::Type type, int clickCount, double dx)
{
    GlobalMouseEvent event;
    event.type = type;
    event.windowNumber = kOtherWindow;
    event.clickCount = clickCount;
    event.deltaX = dx;
    event.pos = fake()->cursorPos();
    fake()->postMouseEvent(event);
}

void CopyTransCtrlTest::select(const QString& text, bool doubleClick)
{
    mouse(GlobalMouseEvent::LeftDown);
    // Applications take the selection during the gesture.
    if (!text.isEmpty())
        fake()->setSelectionText(text);
    if (doubleClick) {
        mouse(GlobalMouseEvent::LeftUp, 1);
        mouse(GlobalMouseEvent::LeftDown, 2);
        mouse(GlobalMouseEvent::LeftUp, 2);
    } else {
        mouse(GlobalMouseEvent::LeftDragged, 1, 6);
        fake()->setCursorPos(fake()->cursorPos() + QPoint(6, 0));
        mouse(GlobalMouseEvent::LeftUp, 1);
    }
}

int CopyTransCtrlTest::translationRequests()
{
    int count = 0;
    for (const QJsonValue& request : m_control->received("/api/imt")) {
        const QJsonObject body = parse(request.toObject().value("body").toString());
        if (body.value("header").toObject().value("fn").toString() == "auto_translation")
            ++count;
    }
    return count;
}

int CopyTransCtrlTest::pendingDelays()
{
    int pending = 0;
    for (const QTimer* timer : GlobalCtrl::instance()->findChildren<QTimer*>()) {
        if (timer->isSingleShot() && timer->isActive())
            ++pending;
    }
    return pending;
}

void CopyTransCtrlTest::selectionShowsTriggerAndLeavesClipboard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<bool>("shown");
    QTest::newRow("drag over a sentence") << "good morning" << false << true;
    QTest::newRow("double click on a word") << "morning" << true << true;
    QTest::newRow("file name") << "report.pdf" << true << false;
    QTest::newRow("file name in capitals") << "Report.PDF" << true << true;
    QTest::newRow("path in the home folder") << "/home/ann/notes.txt" << false << false;
    QTest::newRow("system path") << "/usr/lib" << false << true;
}

void CopyTransCtrlTest::selectionShowsTriggerAndLeavesClipboard()
{
    QFETCH(QString, text);
    QFETCH(bool, doubleClick);
    QFETCH(bool, shown);
    QSignalSpy trigger(state(), &State::showCopyTransTriggerChange);
    select(text, doubleClick);
    const QPoint released = fake()->cursorPos();
    // Nothing before the 80 ms debounce.
    QVERIFY(!m_ctrl->isPolling());
    QTRY_VERIFY_WITH_TIMEOUT(!fake()->calls().filter("captureSelection").isEmpty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_ctrl->isPolling(), 10000);
    QCOMPARE(state()->showCopyTransTrigger(), shown);
    QCOMPARE(trigger.count(), shown ? 1 : 0);
    QVERIFY(!state()->showCopyTransDetail());
    if (shown) {
        const QVariantMap data = state()->copyTransData();
        QCOMPARE(data.value("source").toString(), text);
        QCOMPARE(QPoint(data.value("x").toInt(), data.value("y").toInt()), released);
        QCOMPARE(data.value("sourceLang").toString(), QString("auto"));
        QCOMPARE(state()->copyTransTriggerAlpha(), 255);
        QVERIFY(m_ctrl->isFading());
    }
    // The clipboard was never touched: still ours, every format as the user left it.
    QCOMPARE(fake()->callCount("readClipboard") + fake()->callCount("writeClipboard"), 0);
    QVERIFY(QGuiApplication::clipboard()->ownsClipboard());
    const QMimeData* now = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    QCOMPARE(now->text(), QString("the user's words"));
    QCOMPARE(now->html(), QString("<b>the user's words</b>"));
    QCOMPARE(now->data("application/x-glossamer-test"), QByteArray("\x01\x02\x03", 3));
}

void CopyTransCtrlTest::onlyASelectionMadeByTheGestureCounts()
{
    // Selected a while ago; then a window dragged, a double click on the desktop.
    fake()->setSelectionText("older words");
    for (bool doubleClick : {false, true}) {
        QSignalSpy ended(fake(), &Platform::captureEnded);
        select(QString(), doubleClick);
        QVERIFY(ended.wait(5000));
        QVERIFY(fake()->capturedSelection().isEmpty());
        QVERIFY(!m_ctrl->isPolling());
        QVERIFY(!state()->showCopyTransTrigger());
    }
    // The same words selected again count.
    select("older words");
    QTRY_VERIFY_WITH_TIMEOUT(state()->showCopyTransTrigger(), 10000);
    QCOMPARE(state()->copyTransData().value("source").toString(), QString("older words"));
}

void CopyTransCtrlTest::nothingCapturedGivesUp()
{
    // Nothing selected: the capture ends with nothing, and the poll with it.
    QSignalSpy ended(fake(), &Platform::captureEnded);
    select(QString());
    QVERIFY(ended.wait(5000));
    QVERIFY(!m_ctrl->isPolling());
    QVERIFY(!state()->showCopyTransTrigger());

    // A capture that does not end: the poll gives up on its own.
    // Timed from the gesture (when the poll began is not seen): a slow machine only
    // makes it longer.
    QElapsedTimer clock;
    fake()->setCopyDelay(-1);
    clock.start();
    select(QString());
    QTRY_VERIFY_WITH_TIMEOUT(m_ctrl->isPolling(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_ctrl->isPolling(), 10000);
    QVERIFY(clock.elapsed() >= CopyTransRules::PollGiveUpMs);
    QVERIFY(!state()->showCopyTransTrigger());

    // An owner answering after the give-up, or never: nothing lands afterwards. The late
    // one answers long after the give-up however slow the machine; the give-up cancels
    // its answer, which is then the only way anything could land.
    for (int delay : {5000, -1}) {
        fake()->setCopyDelay(delay);
        select("late text");
        QTRY_VERIFY_WITH_TIMEOUT(m_ctrl->isPolling(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_ctrl->isPolling(), 10000);
        QVERIFY(!fake()->isCapturePending());
        QVERIFY(fake()->capturedSelection().isEmpty());
        QVERIFY(!state()->showCopyTransTrigger());
    }
    QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Clipboard), QString("the user's words"));
}

void CopyTransCtrlTest::clickElsewhereClosesAndWheelOnlyTheTrigger()
{
    select("good morning");
    QTRY_VERIFY_WITH_TIMEOUT(state()->showCopyTransTrigger(), 10000);
    mouse(GlobalMouseEvent::ScrollWheel);
    QVERIFY(!state()->showCopyTransTrigger());
    QVERIFY(!m_ctrl->isFading());

    state()->setShowCopyTransDetail(true);
    mouse(GlobalMouseEvent::ScrollWheel);
    QVERIFY(state()->showCopyTransDetail());
    mouse(GlobalMouseEvent::LeftDown);
    QVERIFY(!state()->showCopyTransDetail());

    // A press within the debounce cancels the copy: the next selection's copy, whose
    // debounce ends after the cancelled one's would have, is the only one made.
    select("good morning");
    mouse(GlobalMouseEvent::LeftDown);
    QVERIFY(!m_ctrl->isPolling());
    fake()->clearCalls();
    select("good evening");
    QTRY_VERIFY_WITH_TIMEOUT(state()->showCopyTransTrigger(), 10000);
    QCOMPARE(fake()->callCount("captureSelection"), 1);
    QCOMPARE(state()->copyTransData().value("source").toString(), QString("good evening"));
}

void CopyTransCtrlTest::triggerFadesAsCursorLeaves()
{
    select("good morning");
    QTRY_VERIFY_WITH_TIMEOUT(state()->showCopyTransTrigger(), 10000);
    QSignalSpy alpha(state(), &State::copyTransTriggerAlphaChange);
    const QVariantMap data = state()->copyTransData();
    const QPoint point(data.value("x").toInt(), data.value("y").toInt());
    fake()->setCursorPos(point + QPoint(62, 0));
    QTRY_VERIFY_WITH_TIMEOUT(alpha.count() > 0, 10000);
    QCOMPARE(state()->copyTransTriggerAlpha(), 131);
    QVERIFY(state()->showCopyTransTrigger());
    fake()->setCursorPos(point + QPoint(0, 82));
    QTRY_VERIFY_WITH_TIMEOUT(!state()->showCopyTransTrigger(), 10000);
    QVERIFY(state()->copyTransTriggerAlpha() < 10);
    QVERIFY(!m_ctrl->isFading());
}

void CopyTransCtrlTest::quickSearchOpensDetailForAnyText()
{
    // Quick search works without selection translation switched on.
    m_ctrl.reset(new CopyTransCtrl(nullptr));
    fake()->setSelectionText("report.pdf");
    state()->m_windowStayBottom = false;
    m_ctrl->startQuickSearch();
    QVERIFY(m_ctrl->isListening());
    QVERIFY(m_ctrl->isQuickSearch());
    QTRY_VERIFY_WITH_TIMEOUT(state()->showCopyTransDetail(), 10000);
    QVERIFY(!state()->showCopyTransTrigger());
    QVERIFY(state()->windowStayBottom());
    QCOMPARE(state()->copyTransData().value("source").toString(), QString("report.pdf"));
    QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Clipboard), QString("the user's words"));
}

void CopyTransCtrlTest::translation()
{
    QSignalSpy changes(state(), &State::copyTransDataChange);
    state()->m_copyTransData.insert("source", "good morning\ntoday is good.");
    m_ctrl->requestTrans();
    QCOMPARE(state()->copyTransData().value("state").toInt(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(state()->copyTransData().value("state").toInt(), 0, 15000);
    QVariantMap data = state()->copyTransData();
    // Two sentences merged, the broken line joined in the source shown.
    QCOMPARE(data.value("target").toString(), QStringLiteral("好早上今天是好。"));
    QCOMPARE(data.value("source").toString(), QString("good morning today is good."));
    QCOMPARE(data.value("sourceLang").toString(), QString("en"));
    QCOMPARE(data.value("targetLang").toString(), QString("zh"));

    // One sentence is taken as it stands; without merging the source stays.
    state()->m_copyTransAutoMergeBreak = false;
    state()->m_copyTransData.insert("source", "good morning");
    m_ctrl->requestTrans();
    QTRY_COMPARE_WITH_TIMEOUT(state()->copyTransData().value("target").toString(), QStringLiteral("好早上"), 15000);
    QCOMPARE(state()->copyTransData().value("source").toString(), QString("good morning"));

    // Answers arriving after the controller is gone only end the translating state.
    m_control->delay("/api/imt", 300);
    m_ctrl->requestTrans();
    m_ctrl.reset();
    QTRY_COMPARE_WITH_TIMEOUT(state()->copyTransData().value("state").toInt(), 0, 15000);
}

void CopyTransCtrlTest::translationFailureAndEmptySource()
{
    m_ctrl->requestTrans();
    QCOMPARE(state()->copyTransData().value("state").toInt(), -1);
    QCOMPARE(translationRequests(), 0);

    // Three attempts, silently: no tip window.
    state()->m_copyTransData.insert("source", "good morning");
    m_control->envelopeStatus("/api/imt", 500, "err", "broken", 10);
    m_ctrl->requestTrans();
    QTRY_COMPARE_WITH_TIMEOUT(state()->copyTransData().value("state").toInt(), -1, 15000);
    QVERIFY(state()->windowHud().isEmpty());

    m_control->reset();
    m_control->envelopeStatus("/api/imt", 500, "err", "broken", 2);
    m_ctrl->requestTrans();
    QTRY_COMPARE_WITH_TIMEOUT(state()->copyTransData().value("state").toInt(), 0, 15000);
    QCOMPARE(state()->copyTransData().value("target").toString(), QStringLiteral("好早上"));
}

void CopyTransCtrlTest::languageChoices()
{
    state()->m_copyTransData.insert("source", "good morning");
    state()->m_copyTransData.insert("sourceLang", "en");
    state()->m_copyTransData.insert("autoLang", false);
    state()->m_copyTransData.insert("targetLang", "zh");

    // A burst is one change, with the last language.
    m_ctrl->setTargetLanguage("fr");
    m_ctrl->setTargetLanguage("de");
    m_ctrl->setTargetLanguage("fr");
    QTRY_COMPARE_WITH_TIMEOUT(translationRequests(), 1, 10000);
    QCOMPARE(state()->copyTransData().value("targetLang").toString(), QString("fr"));
    QTRY_COMPARE_WITH_TIMEOUT(state()->copyTransData().value("state").toInt(), 0, 15000);
    QCOMPARE(state()->copyTransData().value("target").toString(), QString("Bon matin"));
    QCOMPARE(translationRequests(), 1);

    // A source equal to the target does not translate; "auto" always does. The choice
    // is taken when the debounced call runs; a translation would start there and then.
    m_ctrl->setSourceLanguage("fr");
    QTRY_COMPARE_WITH_TIMEOUT(state()->copyTransData().value("sourceLang").toString(), QString("fr"), 10000);
    QCOMPARE(state()->copyTransData().value("state").toInt(), 0);
    QVERIFY(!state()->copyTransData().value("autoLang").toBool());
    m_ctrl->setSourceLanguage("auto");
    QTRY_COMPARE_WITH_TIMEOUT(translationRequests(), 2, 10000);
    QVERIFY(state()->copyTransData().value("autoLang").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(state()->copyTransData().value("state").toInt(), 0, 15000);
    // Sent before this answer came, had there been one more.
    QCOMPARE(translationRequests(), 2);
    m_ctrl->setSourceLanguage("auto");
    QTRY_COMPARE_WITH_TIMEOUT(translationRequests(), 3, 10000);
}

void CopyTransCtrlTest::hoverOpensDetailUnlessClickedElsewhere_data()
{
    QTest::addColumn<bool>("clickElsewhere");
    QTest::newRow("resting") << false;
    QTest::newRow("clicked elsewhere meanwhile") << true;
}

void CopyTransCtrlTest::hoverOpensDetailUnlessClickedElsewhere()
{
    QFETCH(bool, clickElsewhere);
    QWindow window;
    window.setTitle(WindowState::instance()->title(WindowState::CopyTransTrigger));
    window.resize(32, 32);
    window.create();
    select("good morning");
    QTRY_VERIFY_WITH_TIMEOUT(state()->showCopyTransTrigger(), 10000);
    m_ctrl->makePanelWindow(true);
    QVERIFY(m_ctrl->triggerPanel());
    QVERIFY(window.title().isEmpty());
    // The cursor rests on the trigger. The panel hides the trigger and opens the detail
    // window 20 ms later unless a click came meanwhile: the click goes the moment the
    // trigger hides, and the detail window is looked at once a timer started then, and
    // running longer, has fired.
    QTimer after;
    after.setSingleShot(true);
    after.setTimerType(Qt::PreciseTimer);
    QSignalSpy fired(&after, &QTimer::timeout);
    QObject watching;
    connect(state(), &State::showCopyTransTriggerChange, &watching, [&] {
        if (state()->showCopyTransTrigger() || after.isActive() || !fired.isEmpty())
            return;
        if (clickElsewhere)
            mouse(GlobalMouseEvent::LeftDown);
        after.start(FloatingPanel::HoverTickMs);
    });
    fake()->setCursorPos(m_ctrl->triggerPanel()->frame().center());
    QTRY_VERIFY_WITH_TIMEOUT(!fired.isEmpty(), 10000);
    QVERIFY(!state()->showCopyTransTrigger());
    QCOMPARE(state()->showCopyTransDetail(), !clickElsewhere);
    m_ctrl->closePanelWindow(true, false);
}

void CopyTransCtrlTest::detailWindowStaysOnSecondScreen()
{
    // A second screen right of the first, lower down: its origin is not (0, 0).
    const QRect second(1600, 200, 1280, 1024);
    fake()->setScreens({QRect(0, 0, 1600, 900), second});
    fake()->setCursorPos(QPoint(2800, 1150));
    state()->m_copyTransData.insert("x", 2800);
    state()->m_copyTransData.insert("y", 1150);
    QWindow window;
    window.setTitle(WindowState::instance()->title(WindowState::CopyTransDetail));
    window.setGeometry(2808, 1118, 450, 300);
    window.create();
    m_ctrl->makePanelWindow(false);
    QVERIFY(m_ctrl->detailPanel());
    QTRY_COMPARE(window.geometry().topLeft(), QPoint(2420, 914));
    QVERIFY(second.contains(window.geometry()));

    // Asked again by the window after growing, near the top-left corner.
    fake()->setCursorPos(QPoint(1605, 205));
    window.setGeometry(1590, 190, 450, 300);
    m_ctrl->fixDetailWindowPosi(1590, 190, 450, 300);
    QTRY_COMPARE(window.geometry().topLeft(), QPoint(1610, 210));
    m_ctrl->closePanelWindow(false, false);
}

void CopyTransCtrlTest::quickSearchControllerReleasesItself()
{
    m_ctrl.reset();
    Dispatch* dispatch = Dispatch::instance();
    fake()->setSelectionText("good morning");
    QVERIFY(dispatch->initController(Dispatch::Ctrl_CopyTrans));
    QVERIFY(dispatch->run(Dispatch::Ctrl_CopyTrans, "startQuickSearch", {}));
    QTRY_VERIFY_WITH_TIMEOUT(state()->showCopyTransDetail(), 10000);
    // The window closed by its own button (as the window does it: the flag first).
    state()->setShowCopyTransDetail(false);
    QVERIFY(dispatch->run(Dispatch::Ctrl_CopyTrans, "closePanelWindow", {false}));
    QVERIFY(dispatch->controller(Dispatch::Ctrl_CopyTrans));
    QTRY_VERIFY_WITH_TIMEOUT(!dispatch->controller(Dispatch::Ctrl_CopyTrans), 10000);
    QCOMPARE(fake()->liveMouseMonitors(), 0);

    // Closed by a press elsewhere, with a new quick search begun within the 200 ms:
    // that one keeps the controller, and its window too.
    QVERIFY(dispatch->initController(Dispatch::Ctrl_CopyTrans));
    QVERIFY(dispatch->run(Dispatch::Ctrl_CopyTrans, "startQuickSearch", {}));
    QTRY_VERIFY_WITH_TIMEOUT(state()->showCopyTransDetail(), 10000);
    mouse(GlobalMouseEvent::LeftDown);
    QVERIFY(dispatch->run(Dispatch::Ctrl_CopyTrans, "closePanelWindow", {false}));
    QVERIFY(dispatch->run(Dispatch::Ctrl_CopyTrans, "startQuickSearch", {}));
    QTRY_VERIFY_WITH_TIMEOUT(state()->showCopyTransDetail(), 10000);
    // The release asked for by the close has had its turn.
    QTRY_COMPARE_WITH_TIMEOUT(pendingDelays(), 0, 10000);
    QVERIFY(dispatch->controller(Dispatch::Ctrl_CopyTrans));
    state()->setShowCopyTransDetail(false);
    QVERIFY(dispatch->run(Dispatch::Ctrl_CopyTrans, "closePanelWindow", {false}));
    QTRY_VERIFY_WITH_TIMEOUT(!dispatch->controller(Dispatch::Ctrl_CopyTrans), 10000);

    // Switched on within those 200 ms: the new controller is not ended.
    QVERIFY(dispatch->initController(Dispatch::Ctrl_CopyTrans));
    QVERIFY(dispatch->run(Dispatch::Ctrl_CopyTrans, "closePanelWindow", {false}));
    QVERIFY(dispatch->releaseController(Dispatch::Ctrl_CopyTrans));
    QVERIFY(dispatch->initController(Dispatch::Ctrl_CopyTrans));
    QVERIFY(dispatch->run(Dispatch::Ctrl_CopyTrans, "startSelectTrans", {}));
    QVERIFY(pendingDelays() > 0);
    QTRY_COMPARE_WITH_TIMEOUT(pendingDelays(), 0, 10000);
    QVERIFY(dispatch->controller(Dispatch::Ctrl_CopyTrans));
}

void CopyTransCtrlTest::quickSearchReleasesWhenNothingIsSelected()
{
    m_ctrl.reset();
    Dispatch* dispatch = Dispatch::instance();
    QVERIFY(dispatch->initController(Dispatch::Ctrl_CopyTrans));
    QVERIFY(dispatch->run(Dispatch::Ctrl_CopyTrans, "startQuickSearch", {}));
    QCOMPARE(fake()->liveMouseMonitors(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!dispatch->controller(Dispatch::Ctrl_CopyTrans), 10000);
    QCOMPARE(fake()->liveMouseMonitors(), 0);
    QVERIFY(!state()->showCopyTransDetail());

    // With selection translation on, the controller stays and keeps listening.
    QVERIFY(dispatch->initController(Dispatch::Ctrl_CopyTrans));
    QVERIFY(dispatch->run(Dispatch::Ctrl_CopyTrans, "startSelectTrans", {}));
    QVERIFY(dispatch->run(Dispatch::Ctrl_CopyTrans, "startQuickSearch", {}));
    // The empty capture has ended the poll, and any release it asked for has had its turn.
    const QSharedPointer<QObject> kept = dispatch->controller(Dispatch::Ctrl_CopyTrans);
    QTRY_VERIFY_WITH_TIMEOUT(!static_cast<CopyTransCtrl*>(kept.data())->isPolling(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(pendingDelays(), 0, 10000);
    QVERIFY(dispatch->controller(Dispatch::Ctrl_CopyTrans));
    QCOMPARE(fake()->liveMouseMonitors(), 1);
}

void CopyTransCtrlTest::quickSearchReleaseFollowsEmptyCapture_data()
{
    QTest::addColumn<QString>("selection");
    QTest::newRow("nothing selected") << QString();
    QTest::newRow("only blanks selected") << QStringLiteral(" \n\t ");
}

void CopyTransCtrlTest::quickSearchReleaseFollowsEmptyCapture()
{
    // The capture ends with nothing to translate: the poll ends with it, and the
    // controller goes next, without the poll's giving up in between.
    QFETCH(QString, selection);
    m_ctrl.reset();
    fake()->setSelectionText(selection);
    Dispatch* dispatch = Dispatch::instance();
    QVERIFY(dispatch->initController(Dispatch::Ctrl_CopyTrans));
    QPointer<CopyTransCtrl> ctrl =
        static_cast<CopyTransCtrl*>(dispatch->controller(Dispatch::Ctrl_CopyTrans).data());
    QStringList events;
    QObject listening;
    // Connected after the controller's own handler (made by the quick search), so it
    // sees what that handler left.
    QVERIFY(dispatch->run(Dispatch::Ctrl_CopyTrans, "startQuickSearch", {}));
    QVERIFY(ctrl->isPolling());
    connect(fake(), &Platform::captureEnded, &listening, [&events, ctrl] {
        events << (ctrl && ctrl->isPolling() ? "ended, still polling" : "ended, poll over");
    });
    connect(ctrl, &QObject::destroyed, &listening, [&events] { events << "released"; });
    QTRY_VERIFY_WITH_TIMEOUT(!dispatch->controller(Dispatch::Ctrl_CopyTrans), 5000);
    QCOMPARE(events, (QStringList { "ended, poll over", "released" }));
    QCOMPARE(fake()->liveMouseMonitors(), 0);
    QVERIFY(!state()->showCopyTransDetail());
}

QTEST_MAIN(CopyTransCtrlTest)
#include "tst_copytransctrl.moc"
