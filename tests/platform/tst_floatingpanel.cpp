/*
 * Tests FloatingPanel, which wraps a native window that stands in for a QML window. In trigger
 * mode it also shows a separate TriggerPanel window, which draws the trigger over the wrapped
 * window. In detail mode it styles the given window itself and lets it be dragged by its top
 * strip. Placement comes from State::m_copyTransData: an anchor point, a corner name and offsets.
 * Hover and presses are judged against the fake platform's cursor and switch State's trigger and
 * detail flags; the detail flag is set from a timer. The X11 test makes a second xcb connection
 * and drives the real pointer with xdotool, to check that the keyboard focus stays with another
 * client.
 */
#include "platform/fake/FakePlatform.h"
#include "platform/FloatingPanel.h"
#include "platform/TriggerPanel.h"
#include "state/State.h"

#include "TestSandbox.h"
#include "TimerFence.h"

#include <QtTest>
#include <QApplication>
#include <QProcess>
#include <QRasterWindow>
#include <QX11Info>

#include <memory>

#include <xcb/xcb.h>

// The floating trigger and detail panels: placement, hover, presses and dragging over
// the fake; focus kept by another application under X11.
class FloatingPanelTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestSandbox> m_sandbox;
    FakePlatform* m_platform = nullptr;

    // True only under the xcb plugin, which main picks when DISPLAY is set.
    bool x11() const { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    // Writes State's map directly, so no change signal runs. The panel reads these values when it
    // is built.
    static void setData(const QString& posi, int xOff, int yOff, int x, int y)
    {
        State* state = State::instance();
        state->m_copyTransData["posi"] = posi;
        state->m_copyTransData["posiXoff"] = xOff;
        state->m_copyTransData["posiYoff"] = yOff;
        state->m_copyTransData["x"] = x;
        state->m_copyTransData["y"] = y;
    }

    // The QML window stand-in, with a native window.
    static std::unique_ptr<QRasterWindow> qtWindow(const QSize& size)
    {
        auto window = std::make_unique<QRasterWindow>();
        window->resize(size);
        // create() makes the native window without showing it.
        window->create();
        return window;
    }

    // Returns the first TriggerPanel among the top-level windows, or nullptr. Tests use this to
    // see the trigger window live and die with its FloatingPanel.
    static TriggerPanel* triggerPanel()
    {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (QWindow* window : windows) {
            if (auto* panel = qobject_cast<TriggerPanel*>(window))
                return panel;
        }
        return nullptr;
    }

    // Pixel (1, 1) of the trigger's drawing, or an invalid colour when no trigger exists.
    static QColor cornerColour()
    {
        TriggerPanel* panel = triggerPanel();
        return panel ? panel->render().pixelColor(1, 1) : QColor();
    }

    // A blocking round trip on the given connection. A failed reply counts as not viewable, and
    // xcb replies are freed with free().
    static bool isViewable(xcb_connection_t* connection, xcb_window_t window)
    {
        xcb_get_window_attributes_reply_t* reply =
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
        const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return viewable;
    }

    // Calls back for every event the object receives.
    class EventWatcher : public QObject
    {
    public:
        // Installs itself as an event filter on the watched object until it is destroyed.
        EventWatcher(QObject* watched, std::function<void(QObject*, QEvent*)> onEvent)
            : m_onEvent(std::move(onEvent))
        {
            watched->installEventFilter(this);
        }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            m_onEvent(watched, event);
            // Returning false passes every event on to the object.
            return false;
        }

    private:
        std::function<void(QObject*, QEvent*)> m_onEvent;
    };

    // Only tests that script the cursor or screen install the fake. cleanup removes it.
    void useFake()
    {
        m_platform = new FakePlatform();
        Platform::install(m_platform);
    }

private slots:
    void initTestCase()
    {
        m_sandbox = std::make_unique<TestSandbox>();
        // Makes sure the State singleton exists before the first test.
        State::instance();
    }
    void init()
    {
        State* state = State::instance();
        // Before each test the trigger is shown, the detail hidden, automatic opening is on and
        // the trigger is fully opaque.
        state->setShowCopyTransTrigger(true);
        state->setShowCopyTransDetail(false);
        state->m_copyTransAutoDetail = true;
        state->m_copyTransTriggerAlpha = 255;
    }
    void cleanup()
    {
        Platform::install(nullptr);
        m_platform = nullptr;
    }

    void placement_data()
    {
        QTest::addColumn<QString>("posi");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QRect>("trigger");
        // Anchor (500, 300), trigger 32×32. righttop with offset 8 gives x = 500 + 8 = 508 and y =
        // 300 − 32 − 8 = 260. rightbottom gives y = 300 + 8 = 308.
        QTest::newRow("righttop") << "righttop" << 8 << QRect(508, 260, 32, 32);
        QTest::newRow("rightbottom") << "rightbottom" << 8 << QRect(508, 308, 32, 32);
        // The left corners give x = 500 − 32 − 12 = 456, and y = 256 above or 312 below.
        QTest::newRow("leftop") << "leftop" << 12 << QRect(456, 256, 32, 32);
        QTest::newRow("lefbottom") << "lefbottom" << 12 << QRect(456, 312, 32, 32);
        QTest::newRow("unknown is righttop") << "topright" << 8 << QRect(508, 260, 32, 32);
        // With no offset, y = 300 − 32 = 268.
        QTest::newRow("zero offset stays zero") << "righttop" << 0 << QRect(500, 268, 32, 32);
    }
    void placement()
    {
        QFETCH(QString, posi);
        QFETCH(int, offset);
        QFETCH(QRect, trigger);
        useFake();
        setData(posi, offset, offset, 500, 300);
        {
            // The QML window comes at the screen's corner; it ends under the panel.
            auto window = qtWindow(QSize(32, 32));
            // true selects trigger mode.
            FloatingPanel panel(window.get(), true);
            QCOMPARE(panel.frame(), trigger);
            QVERIFY(triggerPanel());
            QCOMPARE(triggerPanel()->geometry(), trigger);
            QCOMPARE(window->geometry(), trigger);
            QVERIFY(triggerPanel()->isVisible());
            // Unmanaged, so that no full-screen window is stacked above it; never focused.
            const Qt::WindowFlags panelFlags = Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint;
            QCOMPARE(triggerPanel()->flags() & panelFlags, panelFlags);
            QCOMPARE(window->flags() & panelFlags, panelFlags);
            // moveTo moves the trigger window and the wrapped window together.
            panel.moveTo(200, 100);
            QCOMPARE(triggerPanel()->position(), QPoint(200, 100));
            QCOMPARE(window->position(), QPoint(200, 100));
        }
        // The FloatingPanel was destroyed at the end of the block, and its trigger window with it.
        QVERIFY(!triggerPanel());
        // The detail window's top-left corner is where the trigger's is.
        auto detail = qtWindow(QSize(300, 200));
        // false selects detail mode. The window keeps its own size.
        FloatingPanel panel(detail.get(), false);
        QCOMPARE(detail->geometry(), QRect(trigger.topLeft(), QSize(300, 200)));
        const Qt::WindowFlags floating = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
            | Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint;
        QCOMPARE(detail->flags() & floating, floating);
        panel.moveTo(100, 50);
        QCOMPARE(detail->position(), QPoint(100, 50));
    }

    void hoverBoundsAndColours_data()
    {
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<bool>("hovered");
        // The trigger spans (508, 260) to (540, 292) in these rows, both ends counted as hovered.
        // One pixel further in any direction is outside.
        QTest::newRow("inside") << QPoint(520, 270) << true;
        QTest::newRow("top-left corner") << QPoint(508, 260) << true;
        QTest::newRow("bottom-right corner") << QPoint(540, 292) << true;
        QTest::newRow("right of it") << QPoint(541, 292) << false;
        QTest::newRow("above it") << QPoint(508, 259) << false;
        QTest::newRow("below it") << QPoint(520, 293) << false;
    }
    void hoverBoundsAndColours()
    {
        QFETCH(QPoint, cursor);
        QFETCH(bool, hovered);
        useFake();
        // A white screen is what the fake reports to draw on.
        m_platform->setScreenColor(Qt::white);
        setData("righttop", 8, 8, 500, 300);
        // 102 out of 255 is a fade of 0.4.
        State::instance()->m_copyTransTriggerAlpha = 102;
        auto window = qtWindow(QSize(32, 32));
        FloatingPanel panel(window.get(), true);
        // Right after construction the corner is the full base blue, even though the alpha is 102.
        QCOMPARE(cornerColour(), QColor(0, 82, 217));

        m_platform->setCursorPos(cursor);
        QCOMPARE(panel.updateHover(), hovered);
        // Hovered: the light blue, opaque. Otherwise the blue at the fade's alpha,
        // blended over the screen below since no compositor runs.
        const QColor expected = hovered ? QColor(98, 141, 230) : QColor(153, 185, 240);
        const QColor colour = cornerColour();
        QVERIFY2(qAbs(colour.red() - expected.red()) <= 1 && qAbs(colour.green() - expected.green()) <= 1
                     && qAbs(colour.blue() - expected.blue()) <= 1,
                 qPrintable(colour.name()));
    }

    void pressOnTriggerOpensDetail()
    {
        useFake();
        setData("righttop", 8, 8, 500, 300);
        auto window = qtWindow(QSize(32, 32));
        auto panel = std::make_unique<FloatingPanel>(window.get(), true);
        State* state = State::instance();

        // A press elsewhere in the program does nothing.
        m_platform->setCursorPos(QPoint(100, 100));
        QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(state->showCopyTransTrigger());
        QVERIFY(!state->showCopyTransDetail());

        m_platform->setCursorPos(QPoint(540, 292));
        // With the cursor on the trigger's corner, a press on the trigger window hides the trigger
        // and opens the detail.
        QTest::mousePress(triggerPanel(), Qt::LeftButton, {}, QPoint(31, 31));
        QVERIFY(!state->showCopyTransTrigger());
        QVERIFY(state->showCopyTransDetail());
    }

    void restingOpensDetail_data()
    {
        QTest::addColumn<bool>("autoDetail");
        QTest::addColumn<QList<bool>>("onTrigger");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("pressBetween");
        // Each list entry is one hoverTick, with the cursor on the trigger (true) or away from it
        // (false). Two ticks in a row on the trigger open the detail. A single tick does not, and
        // a tick away from it starts the count again.
        QTest::newRow("two ticks") << true << QList<bool> { true, true } << true << false;
        QTest::newRow("one tick") << true << QList<bool> { true } << false << false;
        QTest::newRow("interrupted") << true << QList<bool> { true, false, true } << false << false;
        // With automatic opening off, no number of ticks opens it.
        QTest::newRow("setting off") << false << QList<bool> { true, true, true, true, true } << false << false;
        // A press counted after the ticks and before the timer stops the detail from opening.
        QTest::newRow("a press before it follows") << true << QList<bool> { true, true } << false << true;
    }
    void restingOpensDetail()
    {
        QFETCH(bool, autoDetail);
        QFETCH(QList<bool>, onTrigger);
        QFETCH(bool, opens);
        QFETCH(bool, pressBetween);
        useFake();
        setData("righttop", 8, 8, 500, 300);
        State* state = State::instance();
        state->m_copyTransAutoDetail = autoDetail;
        auto window = qtWindow(QSize(32, 32));
        quint64 presses = 0;
        // The third argument gives the panel the running press count. The panel reads it through
        // the lambda, so a change made after the ticks is still seen.
        FloatingPanel panel(window.get(), true, [&presses] { return presses; });
        for (bool on : onTrigger) {
            m_platform->setCursorPos(on ? QPoint(520, 270) : QPoint(700, 700));
            panel.hoverTick();
        }
        if (pressBetween)
            ++presses;
        // The trigger is hidden at once after two ticks on it. In the press row it stays hidden,
        // although the detail never opens.
        QCOMPARE(state->showCopyTransTrigger(), !opens && !pressBetween);
        // The detail follows 20 ms later, from a timer.
        QVERIFY(!state->showCopyTransDetail());
        // The detail flag is read again only after TimerFence::pass(20) has returned true.
        QVERIFY(TimerFence::pass(20));
        QCOMPARE(state->showCopyTransDetail(), opens);
    }

    void detailDraggedByTopStrip()
    {
        useFake();
        setData("righttop", 8, 8, 500, 300);
        auto detail = qtWindow(QSize(300, 200));
        FloatingPanel panel(detail.get(), false);
        detail->show();
        const QPoint start = detail->position();

        // The close button's corner does not drag.
        QTest::mousePress(detail.get(), Qt::LeftButton, {}, QPoint(20, 10));
        QTest::mouseMove(detail.get(), QPoint(60, 40));
        QTest::mouseRelease(detail.get(), Qt::LeftButton, {}, QPoint(60, 40));
        QCOMPARE(detail->position(), start);
        // Below the strip neither.
        QTest::mousePress(detail.get(), Qt::LeftButton, {}, QPoint(100, 40));
        QTest::mouseMove(detail.get(), QPoint(150, 60));
        QTest::mouseRelease(detail.get(), Qt::LeftButton, {}, QPoint(150, 60));
        QCOMPARE(detail->position(), start);

        // (40, 10) starts a drag. A move to (70, 30) should shift the window by (30, 20).
        QTest::mousePress(detail.get(), Qt::LeftButton, {}, QPoint(40, 10));
        QTest::mouseMove(detail.get(), QPoint(70, 30));
        QTRY_COMPARE_WITH_TIMEOUT(detail->position(), start + QPoint(30, 20), 10000);
        // The release ends the drag.
        QTest::mouseRelease(detail.get(), Qt::LeftButton, {}, QPoint(40, 10));
    }

    void x11FocusStaysElsewhere()
    {
        // Without the xcb plugin or xdotool the test is skipped, so offscreen runs still pass.
        if (!x11() || QStandardPaths::findExecutable("xdotool").isEmpty())
            QSKIP("needs an X display and xdotool");
        // Another application's window, with the keyboard focus.
        xcb_connection_t* other = xcb_connect(nullptr, nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
        const xcb_window_t otherWindow = xcb_generate_id(other);
        xcb_create_window(other, XCB_COPY_FROM_PARENT, otherWindow, screen->root, 100, 100, 400, 300,
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(other, otherWindow);
        xcb_flush(other);
        // Asked over our own connection: the server answers after every request we
        // made before, a focus change among them.
        auto focused = [] {
            xcb_connection_t* connection = QX11Info::connection();
            xcb_get_input_focus_reply_t* reply =
                xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
            const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
            std::free(reply);
            return focus;
        };
        // Our handling of the pointer's events, whatever it asks of the server.
        int releases = 0;
        auto countReleases = [&releases](QObject*, QEvent* event) {
            if (event->type() == QEvent::MouseButtonRelease)
                ++releases;
        };
        auto run = [](const QStringList& arguments) {
            QProcess process;
            process.start("xdotool", arguments);
            return process.waitForFinished(5000) && process.exitCode() == 0;
        };
        // The window must be viewable before xdotool can give it the focus. --sync then waits
        // until the focus has moved.
        QTRY_VERIFY_WITH_TIMEOUT(isViewable(other, otherWindow), 10000);
        QVERIFY(run({ "windowfocus", "--sync", QString::number(otherWindow) }));
        QCOMPARE(focused(), otherWindow);

        setData("righttop", 8, 8, 800, 400);
        State* state = State::instance();
        auto trigger = qtWindow(QSize(32, 32));
        auto triggerPanelOwner = std::make_unique<FloatingPanel>(trigger.get(), true);
        trigger->show();
        // Showing the trigger must not move the focus.
        QVERIFY(QTest::qWaitForWindowExposed(triggerPanel()));
        QCOMPARE(focused(), otherWindow);
        // The QML window, shown after the panel, ends below it.
        auto panelAbove = [&] {
            // The root's children come back in stacking order, bottom first. A higher position in
            // the array means higher on screen.
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(other, xcb_query_tree(other, screen->root), nullptr);
            if (!tree)
                return false;
            const xcb_window_t* children = xcb_query_tree_children(tree);
            const int count = xcb_query_tree_children_length(tree);
            const xcb_window_t* panelAt = std::find(children, children + count, xcb_window_t(triggerPanel()->winId()));
            const xcb_window_t* qmlAt = std::find(children, children + count, xcb_window_t(trigger->winId()));
            const bool above = panelAt != children + count && qmlAt != children + count && panelAt > qmlAt;
            std::free(tree);
            return above;
        };
        // Polled, since the server restacks asynchronously.
        QTRY_VERIFY_WITH_TIMEOUT(panelAbove(), 10000);

        // A click on the trigger opens the detail and still leaves the focus alone.
        QVERIFY(run({ "mousemove", "820", "380", "click", "1" }));
        QTRY_VERIFY_WITH_TIMEOUT(state->showCopyTransDetail(), 10000);
        QCOMPARE(focused(), otherWindow);
        // The trigger panel is destroyed before the detail panel is made.
        triggerPanelOwner.reset();

        auto detail = qtWindow(QSize(300, 200));
        FloatingPanel detailPanel(detail.get(), false);
        detail->show();
        QVERIFY(QTest::qWaitForWindowExposed(detail.get()));
        // Even when the window is raised and asked to take activation, the focus must stay with
        // the other window.
        detail->raise();
        detail->requestActivate();
        QCOMPARE(focused(), otherWindow);
        // Counts releases, so the focus is checked only after our side has handled the click.
        EventWatcher watcher(detail.get(), countReleases);
        QVERIFY(run({ "mousemove", "900", "450", "click", "1" }));
        // A release proves the click reached the detail window and was handled before focus is
        // read.
        QTRY_COMPARE_WITH_TIMEOUT(releases, 1, 10000);
        QCOMPARE(focused(), otherWindow);
        // Closing the connection also makes the server destroy the window made on it.
        xcb_disconnect(other);
    }
};

int main(int argc, char* argv[])
{
    // Without DISPLAY the tests run offscreen, and the X11 test skips itself.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else
        qputenv("QT_QPA_PLATFORM", "xcb");
    // QtTest's mouse helpers take the application for a QApplication when the widgets
    // module is linked, as it is here.
    QApplication app(argc, argv);
    FloatingPanelTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_floatingpanel.moc"
