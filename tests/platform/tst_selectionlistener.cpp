/*
 * Drives SelectionListener with scripted mouse events posted through FakePlatform and checks which
 * signals it emits and when it asks for the selection to be captured. Each script is a list of
 * Step values that play() turns into GlobalMouseEvent posts, pausing at 'W' steps and waiting for
 * the copy at 'C'. record() appends one string per signal to m_signals. init installs a fresh
 * FakePlatform per test, so call counts start at zero. Timing matters: a copy is expected only
 * after DebounceMs has passed since the last event, and play() reports when a pause overran that
 * window.
 */
#include "platform/fake/FakePlatform.h"
#include "platform/SelectionListener.h"

#include "TestClipboard.h"
#include "TestSandbox.h"
#include "TimerFence.h"

#include <QtTest>
#include <QClipboard>
#include <QGuiApplication>

#include <memory>

namespace {
// One scripted step: an event of another application, a pause ("W") or a wait for the
// copy ("C").
struct Step
{
    // play() maps D, U and M to their event types and posts every other event letter as a wheel
    // event.
    char kind; // D press, U release, M drag, S wheel, W pause, C copy
    quint32 window = 1;
    int clickCount = 1;
    double dx = 0.0;
    double dy = 0.0;
    int waitMs = 0;
};
// The factories fill fields in declaration order: kind, window, clickCount, dx, dy, waitMs.
Step press(quint32 window = 1, int count = 1) { return { 'D', window, count }; }
Step release(quint32 window = 1, int count = 1) { return { 'U', window, count }; }
// Drags carry click count 0 and a relative movement; the rows below show the movements adding up
// from the press.
Step drag(double dx, double dy, quint32 window = 1) { return { 'M', window, 0, dx, dy }; }
Step wheel() { return { 'S', 7, 0 }; }
// A pause shorter than the debounce, between two events of one burst.
Step wait(int ms) { return { 'W', 0, 0, 0, 0, ms }; }
Step copyRan() { return { 'C' }; }
}
// Needed so a QTest data column and QFETCH can hold the step list.
Q_DECLARE_METATYPE(QVector<Step>)

// The gesture rules of the selection listener, over scripted events of the fake.
class SelectionListenerTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestSandbox> m_sandbox;
    FakePlatform* m_platform = nullptr;
    QStringList m_signals;

    void record(SelectionListener* listener)
    {
        connect(listener, &SelectionListener::mouseDown, this, [this] { m_signals << "down"; });
        connect(listener, &SelectionListener::mouseDrag, this, [this] { m_signals << "drag"; });
        connect(listener, &SelectionListener::mouseUp, this, [this] { m_signals << "up"; });
        connect(listener, &SelectionListener::mouseWheel, this, [this] { m_signals << "wheel"; });
        // The captureSelection count at signal time goes into the string, so "copy(before=0)" in a
        // row shows startCopy fired before any capture.
        connect(listener, &SelectionListener::startCopy, this, [this] {
            // The capture itself follows the signal, so that the poll is ready for it.
            m_signals << QStringLiteral("copy(before=%1)").arg(m_platform->callCount("captureSelection"));
        });
    }

    // Plays the steps; false when the machine stalled so long in a pause that the
    // pending copy could have run (the script did not happen as written).
    bool play(const QVector<Step>& steps)
    {
        // Invalid until the first event is posted, so a pause before any event never discards the
        // run.
        QElapsedTimer sinceEvent;
        for (const Step& step : steps) {
            if (step.kind == 'W') {
                QTest::qWait(step.waitMs);
                // With a 50 ms pause, if qWait returns only after DebounceMs or more have passed
                // since the last event, the copy could have fired mid-script, so the run is
                // discarded instead of compared.
                if (sinceEvent.isValid() && sinceEvent.elapsed() >= SelectionListener::DebounceMs) {
                    qInfo("a pause of %d ms took %lld ms", step.waitMs, sinceEvent.elapsed());
                    return false;
                }
                continue;
            }
            if (step.kind == 'C') {
                // QTRY_VERIFY returns from the enclosing function on failure, which needs a void
                // function; the lambda provides one, so a failure is logged and play goes on.
                [&] { QTRY_VERIFY_WITH_TIMEOUT(!m_signals.filter("copy").isEmpty(), 10000); }();
                continue;
            }
            GlobalMouseEvent event;
            event.type = step.kind == 'D' ? GlobalMouseEvent::LeftDown
                : step.kind == 'U'        ? GlobalMouseEvent::LeftUp
                : step.kind == 'M'        ? GlobalMouseEvent::LeftDragged
                                          : GlobalMouseEvent::ScrollWheel;
            event.windowNumber = step.window;
            event.clickCount = step.clickCount;
            event.deltaX = step.dx;
            event.deltaY = step.dy;
            // Restarted before posting so the next pause is measured from this event.
            sinceEvent.start();
            m_platform->postMouseEvent(event);
        }
        return true;
    }

private slots:
    void init()
    {
        m_sandbox = std::make_unique<TestSandbox>();
        m_platform = new FakePlatform();
        Platform::install(m_platform);
        m_signals.clear();
    }
    void cleanup()
    {
        Platform::install(nullptr);
        m_sandbox.reset();
    }

    void gestures_data()
    {
        QTest::addColumn<QVector<Step>>("steps");
        QTest::addColumn<QStringList>("expected");
        // Every copy in these rows comes before any capture, so one expected string serves all of
        // them.
        const QString copied = QStringLiteral("copy(before=0)");

        // A plain click reports only the press: no up and no copy.
        QTest::newRow("single click") << QVector<Step> { press(), release() } << QStringList { "down" };
        QTest::newRow("click count 0")
            << QVector<Step> { press(1, 0), release(1, 0) } << QStringList { "down" };
        // The first click gives only "down"; the press with count 2 gives another "down", and its
        // release gives "up" and then the copy.
        QTest::newRow("double click")
            << QVector<Step> { press(), release(), press(1, 2), release(1, 2) }
            << QStringList { "down", "down", "up", copied };
        QTest::newRow("triple click, third after the copy")
            << QVector<Step> { press(), release(), press(1, 2), release(1, 2), copyRan(),
                               press(1, 3), release(1, 3) }
            << QStringList { "down", "down", "up", copied, "down" };
        // The press with count 3 arrives before the debounce ends and cancels the pending copy;
        // its release reports nothing.
        QTest::newRow("triple click, third press cancels the copy")
            << QVector<Step> { press(), release(), press(1, 2), release(1, 2), press(1, 3),
                               release(1, 3) }
            << QStringList { "down", "down", "up", "down" };
        // A release with count 3 emits nothing and leaves the press open, so the later drag and
        // the count-1 release still end in a copy.
        QTest::newRow("triple release leaves the gesture open")
            << QVector<Step> { press(1, 3), release(1, 3), drag(9, 0), release(1, 1) }
            << QStringList { "down", "drag", "up", copied };
        // These rows pin the threshold: an offset of 5.0 from the press on one axis is a drag, 4.9
        // is not, and 4 by 4 diagonally is not although its distance is about 5.66, so each axis
        // is measured alone; two steps of -2.5 add up to 5.0.
        QTest::newRow("4.9 each way and back is a click")
            << QVector<Step> { press(), drag(4.9, 0), drag(-4.9, 0), drag(0, 4.9), drag(0, -4.9),
                               drag(-4.9, -4.9), drag(4.9, 4.9), release() }
            << QStringList { "down" };
        QTest::newRow("5.0 right is a selection")
            << QVector<Step> { press(), drag(5.0, 0), drag(3, 0), release() }
            << QStringList { "down", "drag", "up", copied };
        QTest::newRow("5.0 up in small steps is a selection")
            << QVector<Step> { press(), drag(0, -2.5), drag(0, -2.5), release() }
            << QStringList { "down", "drag", "up", copied };
        QTest::newRow("diagonal 4 by 4 is no drag")
            << QVector<Step> { press(), drag(4, 4), release() } << QStringList { "down" };
        // Movement over window 2 does not count, so the release over window 1 still ends a plain
        // click.
        QTest::newRow("drag over another window does not count")
            << QVector<Step> { press(1), drag(20, 0, 2), release(1) } << QStringList { "down" };
        // The release over window 2 ends nothing, so no "up" and no copy follow the drag.
        QTest::newRow("release over another window is ignored")
            << QVector<Step> { press(1), drag(20, 0, 1), release(2) }
            << QStringList { "down", "drag" };
        // A release with no press before it is dropped, even with click count 2.
        QTest::newRow("release without a press")
            << QVector<Step> { release(0, 2) } << QStringList {};
        // The second gesture starts within the debounce of the first, so only one copy follows the
        // last release.
        QTest::newRow("two selections 50 ms apart copy once")
            << QVector<Step> { press(), drag(6, 0), release(), wait(50), press(), drag(6, 0), release() }
            << QStringList { "down", "drag", "up", "down", "drag", "up", copied };
        // Wheel events are reported both outside a press and during one, and the press with its
        // release still counts as a click.
        QTest::newRow("wheel, with or without a button down")
            << QVector<Step> { wheel(), press(), wheel(), release() }
            << QStringList { "wheel", "down", "wheel" };
    }
    void gestures()
    {
        QFETCH(QVector<Step>, steps);
        QFETCH(QStringList, expected);
        // Each attempt builds a fresh listener and clears the records; after five stalled runs the
        // row is skipped instead of failed.
        for (int attempt = 1;; ++attempt) {
            m_signals.clear();
            m_platform->clearCalls();
            SelectionListener listener;
            record(&listener);
            if (!play(steps)) {
                if (attempt < 5)
                    continue;
                QSKIP("the machine stalled past the debounce in every attempt");
            }
            // A pending copy falls due within the debounce of the last event.
            QVERIFY(TimerFence::pass(SelectionListener::DebounceMs));
            break;
        }
        QCOMPARE(m_signals, expected);
        // Each "copy" entry must match exactly one capture call, so a copy that fired twice or
        // without the signal fails here.
        QCOMPARE(m_platform->callCount("captureSelection"), expected.filter("copy").size());
    }

    void copyStepCapturesOnlyThisGesturesSelection_data()
    {
        QTest::addColumn<bool>("selectedDuringGesture");
        QTest::newRow("selected by the double click") << true;
        QTest::newRow("selected before the gesture") << false;
    }
    // With false, the text exists before the gesture and the capture must come back empty; with
    // true, it appears at the second press, between the two play calls, and must be the captured
    // text.
    void copyStepCapturesOnlyThisGesturesSelection()
    {
        QFETCH(bool, selectedDuringGesture);
        TestClipboard::setText("old");
        if (!selectedDuringGesture)
            m_platform->setSelectionText("earlier words");
        SelectionListener listener;
        record(&listener);
        // The return value can be ignored: with no pause step, play cannot return false.
        play({ press(), release(), press(1, 2) });
        // The application selects the word at the second press.
        if (selectedDuringGesture)
            m_platform->setSelectionText("picked words");
        play({ release(1, 2) });
        QSignalSpy ended(m_platform, &Platform::captureEnded);
        QTRY_COMPARE_WITH_TIMEOUT(m_signals.filter("copy").size(), 1, 10000);
        // The spy exists since before the QTRY wait, so an end that arrived during that wait is
        // already counted.
        QVERIFY(ended.count() || ended.wait(10000));
        QCOMPARE(m_platform->capturedSelection(), selectedDuringGesture ? QStringLiteral("picked words") : QString());
        // The clipboard is never the way.
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Clipboard), QStringLiteral("old"));
    }

    void destroyingCancelsPendingCopy()
    {
        // While alive, the listener holds one mouse monitor on the fake.
        auto listener = std::make_unique<SelectionListener>();
        record(listener.get());
        QCOMPARE(m_platform->liveMouseMonitors(), 1);
        play({ press(), drag(10, 0), release() });
        // Destroyed after the release but before the debounce ends, so the pending copy has not
        // fired yet.
        listener.reset();
        QCOMPARE(m_platform->liveMouseMonitors(), 0);
        // Lets the debounce period pass, so a copy that survived would show up as a capture call.
        QVERIFY(TimerFence::pass(SelectionListener::DebounceMs));
        QCOMPARE(m_signals, (QStringList { "down", "drag", "up" }));
        QCOMPARE(m_platform->callCount("captureSelection"), 0);
    }
};

int main(int argc, char* argv[])
{
    // The fake supplies every event, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    SelectionListenerTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_selectionlistener.moc"
