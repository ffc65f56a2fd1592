#include "platform/SelectionListener.h"
#include "platform/Platform.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/X11SelectionReader.h"

#include "SelectionOwner.h"
#include "TestClipboard.h"
#include "TestSandbox.h"
#include "TimerFence.h"

#include <QtTest>
#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QAbstractNativeEventFilter>
#include <QRasterWindow>

#include <algorithm>
#include <functional>
#include <memory>

// Beats every 5 ms on the user-interface thread: the longest gap between two beats is
// the longest stall, printed as a figure.
class Heartbeat
{
public:
    Heartbeat()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = qMax(m_longest, now - m_last);
            m_last = now;
            ++m_beats;
            if (onBeat)
                onBeat();
        });
        m_clock.start();
        m_timer.start();
    }
    // Waits until the next beat, so that a stall up to now counts in the figure.
    bool nextBeat()
    {
        const int from = m_beats;
        return QTest::qWaitFor([this, from] { return m_beats > from; }, 30000);
    }
    // Stops beating and prints the figure.
    qint64 stop(const char* what)
    {
        m_timer.stop();
        qInfo("%s: longest stall of the user-interface thread %lld ms", what, m_longest);
        return m_longest;
    }
    std::function<void()> onBeat;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    int m_beats = 0;
};

// Counts the SelectionNotify events this program receives. Installed after the
// reader's filter, it sees each one before the reader does.
class NoticeCounter : public QAbstractNativeEventFilter
{
public:
    NoticeCounter() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~NoticeCounter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray& eventType, void* message, long*) override
    {
        // SelectionNotify is event 31.
        if (eventType == "xcb_generic_event_t" && (static_cast<const quint8*>(message)[0] & 0x7f) == 31)
            ++count;
        return false;
    }
    int count = 0;
};

// The selection listener and the selection capture against the real X server (Xvfb
// under CTest), with xdotool moving and clicking as the user would and another X
// client owning CLIPBOARD and PRIMARY (SelectionOwner), answering at once, late,
// never, or in pieces.
class X11SelectionTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestSandbox> m_sandbox;
    QStringList m_signals;
    // When each signal came.
    QList<qint64> m_times;
    QElapsedTimer m_clock;

    static bool xdotool(const QStringList& arguments)
    {
        QProcess process;
        process.start("xdotool", arguments);
        return process.waitForFinished(10000) && process.exitCode() == 0;
    }

    void record(SelectionListener* listener)
    {
        m_clock.start();
        m_times.clear();
        auto add = [this](const char* name) {
            m_signals << name;
            m_times << m_clock.elapsed();
        };
        connect(listener, &SelectionListener::mouseDown, this, [add] { add("down"); });
        connect(listener, &SelectionListener::mouseDrag, this, [add] { add("drag"); });
        connect(listener, &SelectionListener::mouseUp, this, [add] { add("up"); });
        connect(listener, &SelectionListener::mouseWheel, this, [add] { add("wheel"); });
        connect(listener, &SelectionListener::startCopy, this, [add] { add("copy"); });
    }

    // Whether a press the expected signals count on to cancel a pending copy came
    // within the debounce of the release before it, as xdotool's pauses mean it to.
    bool pausesKept(const QStringList& expected) const
    {
        for (int i = 0; i + 1 < expected.size(); ++i) {
            if (expected.at(i) != QLatin1String("up") || expected.at(i + 1) != QLatin1String("down"))
                continue;
            const int up = m_signals.indexOf("up");
            const int down = m_signals.indexOf("down", up + 1);
            if (up >= 0 && down > up && m_times.at(down) - m_times.at(up) >= SelectionListener::DebounceMs) {
                qInfo("the press came %lld ms after the release", m_times.at(down) - m_times.at(up));
                return false;
            }
        }
        return true;
    }

    // Runs xdotool while the event loop keeps delivering the recorded events.
    static void run(const QStringList& arguments)
    {
        QProcess process;
        bool finished = false;
        connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                [&finished] { finished = true; });
        process.start("xdotool", arguments);
        QVERIFY(QTest::qWaitFor([&finished] { return finished; }, 10000));
    }

    // Runs the gesture, then turns the wheel away from every window of ours as a marker:
    // the listener gets the events in order, so once it reports the marker's wheel,
    // every event of the gesture has been handled. A copy the gesture started is then
    // due within the debounce. The marker's wheel is not kept among the signals.
    void gesture(SelectionListener& listener, const QStringList& arguments)
    {
        QSignalSpy wheel(&listener, &SelectionListener::mouseWheel);
        run(arguments + QStringList { "mousemove", "20", "20", "click", "5" });
        QVERIFY2(wheel.count() || wheel.wait(10000), "the marker's wheel never came");
        QVERIFY(TimerFence::pass(SelectionListener::DebounceMs));
        const int marker = m_signals.lastIndexOf("wheel");
        if (marker >= 0) {
            m_signals.removeAt(marker);
            if (marker < m_times.size())
                m_times.removeAt(marker);
        }
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display");
        if (QStandardPaths::findExecutable("xdotool").isEmpty()
            || QStandardPaths::findExecutable("xclip").isEmpty())
            QSKIP("needs xdotool and xclip");
        m_sandbox = std::make_unique<TestSandbox>();
        QVERIFY(Platform::instance()->isAccessibilityTrusted());
    }
    void init()
    {
        m_signals.clear();
        // Each test has a listener of its own, whose click counting starts afresh;
        // the pointer starts away from every window of the test.
        QVERIFY(xdotool({ "mousemove", "20", "20" }));
    }
    void gestures_data()
    {
        QTest::addColumn<QStringList>("xdotool");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("drag selection")
            << QStringList { "mousemove", "300", "300", "mousedown", "1", "mousemove", "310", "302",
                             "mousemove", "340", "305", "mouseup", "1" }
            << QStringList { "down", "drag", "up", "copy" };
        QTest::newRow("double click")
            << QStringList { "mousemove", "400", "300", "click", "--repeat", "2", "--delay", "60", "1" }
            << QStringList { "down", "down", "up", "copy" };
        QTest::newRow("triple click")
            << QStringList { "mousemove", "400", "300", "click", "--repeat", "3", "--delay", "60", "1" }
            << QStringList { "down", "down", "up", "down" };
        QTest::newRow("single click")
            << QStringList { "mousemove", "400", "300", "click", "1" } << QStringList { "down" };
        QTest::newRow("small wobble is a click")
            << QStringList { "mousemove", "300", "300", "mousedown", "1", "mousemove", "303", "297",
                             "mousemove", "300", "300", "mouseup", "1" }
            << QStringList { "down" };
        QTest::newRow("two clicks far apart are no double click")
            << QStringList { "mousemove", "300", "300", "click", "1", "mousemove", "600", "500",
                             "click", "1" }
            << QStringList { "down", "down" };
        QTest::newRow("wheel") << QStringList { "mousemove", "400", "300", "click", "5" }
                               << QStringList { "wheel" };
    }
    void gestures()
    {
        QFETCH(QStringList, xdotool);
        QFETCH(QStringList, expected);
        // A machine that stretches xdotool's pause between two clicks past the debounce
        // lets the copy run before the next press: the gesture is made again.
        for (int attempt = 1;; ++attempt) {
            m_signals.clear();
            SelectionListener listener;
            record(&listener);
            gesture(listener, xdotool);
            if (pausesKept(expected))
                break;
            if (attempt == 5)
                QSKIP("the machine stretched the pause past the debounce in every attempt");
        }
        QCOMPARE(m_signals, expected);
    }

    void ownWindowIgnored()
    {
        QRasterWindow own;
        own.setGeometry(500, 400, 200, 150);
        own.show();
        QVERIFY(QTest::qWaitForWindowExposed(&own));
        SelectionListener listener;
        record(&listener);
        gesture(listener, { "mousemove", "600", "470", "click", "--repeat", "2", "--delay", "60", "1",
                            "click", "5", "mousedown", "1", "mousemove", "650", "480", "mouseup", "1" });
        QCOMPARE(m_signals, QStringList());
        // Outside it the same gesture counts.
        gesture(listener, { "mousemove", "300", "200", "click", "--repeat", "2", "--delay", "60", "1" });
        QCOMPARE(m_signals, (QStringList { "down", "down", "up", "copy" }));
    }

    void receiverMayDeleteListener()
    {
        // As the controller does when it stops listening from a handler.
        auto* listener = new SelectionListener();
        QPointer<SelectionListener> alive(listener);
        connect(listener, &SelectionListener::mouseDown, this, [&alive] { delete alive.data(); });
        run({ "mousemove", "300", "300", "click", "--repeat", "2", "--delay", "60", "1" });
        QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 10000);
        // A fresh listener still sees everything.
        SelectionListener next;
        record(&next);
        gesture(next, { "mousemove", "500", "300", "click", "--repeat", "2", "--delay", "60", "1" });
        QCOMPARE(m_signals, (QStringList { "down", "down", "up", "copy" }));
    }

    void verifyClipboardUntouched(SelectionOwner& owner)
    {
        QVERIFY2(!owner.reports().contains("clear CLIPBOARD"), "the clipboard's owner lost it");
        for (const auto& format : SelectionOwner::clipboardFormats())
            QCOMPARE(SelectionOwner::readClipboard(format.first), format.second);
    }

    // A drag whose application takes PRIMARY with this text between the press and the
    // release (none: the drag selects nothing); returns what was captured.
    // Starts at x, away from the press before: a press near the last one soon after it
    // would count as its second click.
    QString dragSelecting(SelectionListener& listener, SelectionOwner& owner, const QByteArray& text, int x)
    {
        X11Platform* platform = static_cast<X11Platform*>(Platform::instance());
        QSignalSpy down(&listener, &SelectionListener::mouseDown);
        QSignalSpy copy(&listener, &SelectionListener::startCopy);
        run({ "mousemove", QString::number(x), "300", "mousedown", "1" });
        if (!down.count() && !down.wait(10000))
            return "<no press>";
        if (!text.isNull() && !owner.ownPrimary(text))
            return "<no owner>";
        run({ "mousemove", QString::number(x + 20), "302", "mousemove", QString::number(x + 40), "305", "mouseup",
              "1" });
        if (!copy.count() && !copy.wait(10000))
            return "<no copy>";
        if (!QTest::qWaitFor([platform] { return !platform->isCapturePending(); }, 10000))
            return "<pending>";
        return platform->capturedSelection();
    }

    void onlyTheGesturesSelectionIsCaptured()
    {
        SelectionOwner owner;
        QVERIFY(owner.start());
        QVERIFY(owner.ownClipboard());
        SelectionListener listener;
        // Selected a while ago; a drag (a window moved) and a double click on the
        // desktop then select nothing.
        QVERIFY(owner.ownPrimary("older words"));
        QCOMPARE(dragSelecting(listener, owner, QByteArray(), 300), QString());
        QSignalSpy copy(&listener, &SelectionListener::startCopy);
        gesture(listener, { "mousemove", "400", "300", "click", "--repeat", "2", "--delay", "60", "1" });
        QVERIFY(copy.count() || copy.wait(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!static_cast<X11Platform*>(Platform::instance())->isCapturePending(), 10000);
        QCOMPARE(Platform::instance()->capturedSelection(), QString());

        // Selected during the drag, also the same words again.
        const QString selected = QString::fromUtf8("selected 中文 words");
        QCOMPARE(dragSelecting(listener, owner, selected.toUtf8(), 300), selected);
        QCOMPARE(dragSelecting(listener, owner, selected.toUtf8(), 200), selected);
        verifyClipboardUntouched(owner);
    }

    static qint64 monotonicMs()
    {
        QElapsedTimer clock;
        clock.start();
        return clock.msecsSinceReference();
    }

    // Whether the machine held the owner or us up so long that the reader, which gives an
    // owner TimeoutMs to answer, may rightly have given up on an owner meant to answer in
    // time (delayMs late): its answer came more than half the margin after that, or our
    // thread stalled as long. The step is then made again rather than failed. The owner
    // reports when it served, on the monotonic clock; start is on it too.
    static bool heldUp(SelectionOwner& owner, qint64 start, qint64 stall, int delayMs = 0)
    {
        const qint64 margin = (X11SelectionReader::TimeoutMs - delayMs) / 2;
        if (!owner.waitFor("served PRIMARY", 30000))
            return false;
        const QStringList served = owner.reports().filter(QRegularExpression("^served at "));
        const qint64 answeredAfter = served.isEmpty() ? -1 : served.first().mid(10).toLongLong() - start;
        if (answeredAfter < delayMs + margin && stall < margin)
            return false;
        qInfo("held up: the owner answered after %lld ms, our longest stall was %lld ms", answeredAfter, stall);
        return true;
    }

    void slowOwnerCostsNoStall_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QString>("captured");
        QTest::newRow("answers 600 ms late") << 600 << "late words";
        QTest::newRow("never answers") << -1 << "";
    }
    void slowOwnerCostsNoStall()
    {
        QFETCH(int, delayMs);
        QFETCH(QString, captured);
        for (int attempt = 1;; ++attempt) {
            SelectionOwner owner;
            QVERIFY(owner.start());
            QVERIFY(owner.ownClipboard());
            QVERIFY(owner.ownPrimary("late words"));
            QVERIFY(owner.setDelay(delayMs));
            auto* platform = static_cast<X11Platform*>(Platform::instance());

            // The heartbeat must keep beating while the owner keeps us waiting.
            int beatsWhilePending = 0;
            Heartbeat heartbeat;
            heartbeat.onBeat = [&] {
                if (platform->isCapturePending())
                    ++beatsWhilePending;
            };
            QVERIFY(heartbeat.nextBeat());
            const qint64 start = monotonicMs();
            platform->captureSelection(Platform::Selection::Current);
            QVERIFY(platform->isCapturePending());
            QVERIFY(QTest::qWaitFor([platform] { return !platform->isCapturePending(); },
                                    X11SelectionReader::TimeoutMs + 30000));
            QVERIFY(heartbeat.nextBeat());
            const qint64 stall = heartbeat.stop(QTest::currentDataTag());
            if (platform->capturedSelection() != captured && delayMs >= 0 && heldUp(owner, start, stall, delayMs)) {
                if (attempt < 5)
                    continue;
                QSKIP("the machine held the owner or us up past the time-out in every attempt");
            }
            QCOMPARE(platform->capturedSelection(), captured);
            // A blocking read holds the thread for the whole wait (600 ms, or its time-out),
            // so the heartbeat could not beat while the read was pending.
            QVERIFY2(beatsWhilePending >= 3, qPrintable(QString("%1 beats while the read was pending")
                                                            .arg(beatsWhilePending)));
            verifyClipboardUntouched(owner);
            return;
        }
    }

    // The owner takes PRIMARY and holds back its answers; a capture starts and gets as
    // far as asking for the target given (after a refusal of UTF-8 for a Latin-1 owner).
    static bool captureHeld(SelectionOwner& owner, const QByteArray& text, bool latin1Only)
    {
        if (!owner.setDelay(SelectionOwner::HoldMs) || !owner.ownPrimary(text, latin1Only))
            return false;
        Platform::instance()->captureSelection(Platform::Selection::Current);
        if (latin1Only && !(owner.waitFor("asked PRIMARY UTF8_STRING", 10000) && owner.answerHeld()))
            return false;
        return owner.waitFor(latin1Only ? "asked PRIMARY STRING" : "asked PRIMARY UTF8_STRING", 10000);
    }

    void lateAnswerOfAReadGivenUpIgnored_data()
    {
        QTest::addColumn<bool>("latin1Only");
        QTest::newRow("late refusal while the next read asks for UTF-8") << false;
        QTest::newRow("late refusal after the next read fell back to Latin-1") << true;
    }
    void lateAnswerOfAReadGivenUpIgnored()
    {
        // A capture is given up (a new one begins) while its owner still has the request;
        // meanwhile another client took PRIMARY, so that the owner answers with a refusal,
        // which reaches us before the new owner's answer.
        QFETCH(bool, latin1Only);
        SelectionOwner earlier;
        QVERIFY(earlier.start());
        SelectionOwner later;
        QVERIFY(later.start());
        QVERIFY(captureHeld(earlier, "old words", latin1Only));
        QVERIFY(captureHeld(later, "new words", latin1Only));
        QVERIFY(earlier.answerHeld());
        QVERIFY(later.answerHeld());
        auto* platform = static_cast<X11Platform*>(Platform::instance());
        QVERIFY(QTest::qWaitFor([platform] { return !platform->isCapturePending(); }, 10000));
        QCOMPARE(platform->capturedSelection(), QString("new words"));
        // The earlier read's refusal did not send this one on to Latin-1.
        const QStringList asked = later.reports().filter("asked PRIMARY");
        QCOMPARE(asked, latin1Only ? QStringList({ "asked PRIMARY UTF8_STRING", "asked PRIMARY STRING" })
                                   : QStringList({ "asked PRIMARY UTF8_STRING" }));
    }

    // Captures PRIMARY as it stands while the heartbeat beats; what landed, or
    // "<pending>" when the read is still under way after the ceiling.
    static QString captureWithHeartbeat(const char* what, int ceilingMs = 30000)
    {
        auto* platform = static_cast<X11Platform*>(Platform::instance());
        Heartbeat heartbeat;
        platform->captureSelection(Platform::Selection::Current);
        const bool ended = QTest::qWaitFor([platform] { return !platform->isCapturePending(); }, ceilingMs);
        heartbeat.stop(what);
        return ended ? platform->capturedSelection() : QStringLiteral("<pending>");
    }

    static X11SelectionReader* reader()
    {
        return Platform::instance()->findChild<X11SelectionReader*>();
    }

    // Valid UTF-8 of exactly this many bytes, with characters of two and three bytes
    // that pieces of the transfer cut in half.
    static QByteArray textOfSize(int size)
    {
        const QByteArray unit = QString::fromUtf8("wörd 中文 ").toUtf8();
        QByteArray text;
        text.reserve(size);
        while (text.size() + unit.size() <= size)
            text.append(unit);
        return text.leftJustified(size, 'x');
    }

    void largeSelection_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("inPieces");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("delivered");
        const int max = X11SelectionReader::MaxBytes;
        QTest::newRow("600 KB in pieces") << 600 * 1024 << true << false << true;
        QTest::newRow("4 MiB in pieces") << max << true << false << true;
        QTest::newRow("4 MiB in one property") << max << false << false << true;
        QTest::newRow("given up on, still read to its end") << 600 * 1024 << true << true << false;
        QTest::newRow("too large in pieces, refused after reading") << max + 100 << true << false << false;
        QTest::newRow("too large in one property, refused") << max + 100 << false << false << false;
    }
    void largeSelection()
    {
        QFETCH(int, size);
        QFETCH(bool, inPieces);
        QFETCH(bool, cancel);
        QFETCH(bool, delivered);
        const QByteArray text = textOfSize(size);
        auto* platform = static_cast<X11Platform*>(Platform::instance());
        // The owner must answer within the reader's time-out, and we must take the
        // answer in time: a machine that held either up that long has the owner given
        // up on, as it should, and the capture is made again.
        for (int attempt = 1;; ++attempt) {
            SelectionOwner owner;
            QVERIFY(owner.start());
            SelectionOwner::Answer answer;
            answer.transfer =
                inPieces ? SelectionOwner::Answer::Transfer::Pieces : SelectionOwner::Answer::Transfer::Whole;
            QVERIFY(owner.ownPrimary(text, answer));
            Heartbeat heartbeat;
            const qint64 start = monotonicMs();
            platform->captureSelection(Platform::Selection::Current);
            if (cancel) {
                QVERIFY(owner.waitFor("incr start", 10000));
                platform->cancelCapture();
            }
            if (inPieces)
                QVERIFY2(owner.waitFor("incr done", 30000), "the transfer was left unfinished");
            QVERIFY(QTest::qWaitFor([platform] { return !platform->isCapturePending(); }, 30000));
            const qint64 stall = heartbeat.stop(QTest::currentDataTag());
            if (!delivered || !platform->capturedSelection().isEmpty() || !heldUp(owner, start, stall))
                break;
            if (attempt == 5)
                QSKIP("the machine held the owner or us up past the time-out in every attempt");
        }
        QCOMPARE(platform->capturedSelection().size(), delivered ? QString::fromUtf8(text).size() : 0);
        if (delivered)
            QVERIFY(platform->capturedSelection().toUtf8() == text);
    }

    void onlyTextIsTaken_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("inPieces");
        QTest::addColumn<QByteArray>("laterType");
        QTest::addColumn<QString>("captured");
        const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        // As 32-bit items: PRIMARY and STRING; the word "word" in a machine's order.
        const quint32 atoms[] = { 1, 31 };
        const quint32 integer[] = { 0x64726f77 };
        const QByteArray words = QByteArray("text ").repeated(40000);
        QTest::newRow("UTF-8 text") << QString::fromUtf8("wörd 中文").toUtf8() << QByteArray("UTF8_STRING") << 8 << false
                                    << QByteArray() << QString::fromUtf8("wörd 中文");
        QTest::newRow("Latin-1 text") << QByteArray("caf\xe9") << QByteArray("STRING") << 8 << false << QByteArray()
                                      << QString::fromUtf8("café");
        QTest::newRow("image/png") << png << QByteArray("image/png") << 8 << false << QByteArray() << QString();
        QTest::newRow("ATOM, format 32") << QByteArray(reinterpret_cast<const char*>(atoms), sizeof atoms)
                                         << QByteArray("ATOM") << 32 << false << QByteArray() << QString();
        QTest::newRow("INTEGER, format 32") << QByteArray(reinterpret_cast<const char*>(integer), sizeof integer)
                                            << QByteArray("INTEGER") << 32 << false << QByteArray() << QString();
        QTest::newRow("UTF8_STRING in format 16") << QByteArray("text") << QByteArray("UTF8_STRING") << 16 << false
                                                  << QByteArray() << QString();
        QTest::newRow("COMPOUND_TEXT") << QByteArray("text") << QByteArray("COMPOUND_TEXT") << 8 << false
                                       << QByteArray() << QString();
        QTest::newRow("image/png in pieces") << png.repeated(20000) << QByteArray("image/png") << 8 << true
                                             << QByteArray() << QString();
        QTest::newRow("text pieces, then image/png") << words << QByteArray("UTF8_STRING") << 8 << true
                                                     << QByteArray("image/png") << QString();
    }
    void onlyTextIsTaken()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, type);
        QFETCH(int, format);
        QFETCH(bool, inPieces);
        QFETCH(QByteArray, laterType);
        QFETCH(QString, captured);
        SelectionOwner owner;
        QVERIFY(owner.start());
        SelectionOwner::Answer answer;
        answer.type = type;
        answer.format = format;
        answer.transfer = inPieces ? SelectionOwner::Answer::Transfer::Pieces : SelectionOwner::Answer::Transfer::Whole;
        answer.laterType = laterType;
        QVERIFY(owner.ownPrimary(bytes, answer));
        QCOMPARE(captureWithHeartbeat(QTest::currentDataTag()), captured);
    }

    void textAcrossPieces_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("inPieces");
        QTest::addColumn<int>("pieceBytes");
        QTest::addColumn<QString>("captured");
        // Pieces of 1,001 bytes end at every place within a character of four bytes
        // (a surrogate pair in the text) in turn.
        const QByteArray emoji = "a" + QString::fromUtf8("\xf0\x9f\x98\x80").toUtf8().repeated(10000);
        QTest::newRow("four-byte characters cut by the owner's pieces")
            << emoji << QByteArray("UTF8_STRING") << true << 1001 << QString::fromUtf8(emoji);
        // One value, which the reader takes in pieces of its own: its first piece ends
        // after two bytes of a character.
        const QByteArray cjk = "ab" + QString::fromUtf8("中").toUtf8().repeated(X11SelectionReader::PieceBytes / 3 + 100);
        QTest::newRow("three-byte characters cut by the reader's pieces")
            << cjk << QByteArray("UTF8_STRING") << false << 0 << QString::fromUtf8(cjk);
        const QByteArray latin1 = QByteArray("caf\xe9 ").repeated(2000);
        QTest::newRow("Latin-1 in pieces")
            << latin1 << QByteArray("STRING") << true << 1001 << QString::fromLatin1(latin1);
    }
    void textAcrossPieces()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, type);
        QFETCH(bool, inPieces);
        QFETCH(int, pieceBytes);
        QFETCH(QString, captured);
        auto* platform = static_cast<X11Platform*>(Platform::instance());
        for (int attempt = 1;; ++attempt) {
            SelectionOwner owner;
            QVERIFY(owner.start());
            SelectionOwner::Answer answer;
            answer.type = type;
            answer.transfer =
                inPieces ? SelectionOwner::Answer::Transfer::Pieces : SelectionOwner::Answer::Transfer::Whole;
            if (pieceBytes)
                answer.pieceBytes = pieceBytes;
            QVERIFY(owner.ownPrimary(bytes, answer));
            Heartbeat heartbeat;
            const qint64 start = monotonicMs();
            platform->captureSelection(Platform::Selection::Current);
            QVERIFY(QTest::qWaitFor([platform] { return !platform->isCapturePending(); }, 60000));
            const qint64 stall = heartbeat.stop(QTest::currentDataTag());
            if (platform->capturedSelection() == captured || attempt == 5 || !heldUp(owner, start, stall))
                break;
        }
        // Compared whole: a character cut in two shows as replacement characters.
        QVERIFY2(platform->capturedSelection() == captured,
                 qPrintable(QString("%1 characters captured, %2 expected; first difference at %3")
                                .arg(platform->capturedSelection().size())
                                .arg(captured.size())
                                .arg(std::mismatch(captured.cbegin(), captured.cend(),
                                                   platform->capturedSelection().cbegin(),
                                                   platform->capturedSelection().cend())
                                         .first
                                     - captured.cbegin())));
    }

    void forgedNoticesIgnored()
    {
        // Any client may send our window notices: the owner, which learns the window
        // from the request, sends a flood of them before its answer.
        constexpr int forged = 50000;
        SelectionOwner owner;
        QVERIFY(owner.start());
        QVERIFY(owner.ownPrimary("real words"));
        QVERIFY(owner.flood(forged));
        NoticeCounter notices;
        auto* platform = static_cast<X11Platform*>(Platform::instance());
        Heartbeat heartbeat;
        platform->captureSelection(Platform::Selection::Current);
        // The stall lasts as long as the notices take to handle: the beating goes on
        // until the answer, which follows them, has come too.
        const bool over = QTest::qWaitFor(
            [&] { return !platform->isCapturePending() && notices.count > forged; }, 60000);
        heartbeat.stop("50,000 forged notices");
        QVERIFY(over);
        QCOMPARE(platform->capturedSelection(), QString("real words"));
        QVERIFY(!reader()->isDraining());
    }

    // What a well-behaved owner that takes PRIMARY now offers, captured; the capture is
    // made again when the machine held the owner or us up past the time-out.
    static QString captureFromNewOwner(const QByteArray& text)
    {
        auto* platform = static_cast<X11Platform*>(Platform::instance());
        for (int attempt = 1;; ++attempt) {
            SelectionOwner owner;
            if (!owner.start() || !owner.ownPrimary(text))
                return QStringLiteral("<no owner>");
            Heartbeat heartbeat;
            const qint64 start = monotonicMs();
            platform->captureSelection(Platform::Selection::Current);
            const bool ended = QTest::qWaitFor([platform] { return !platform->isCapturePending(); }, 30000);
            const qint64 stall = heartbeat.stop("a well-behaved owner");
            if (!ended)
                return QStringLiteral("<pending>");
            const QString captured = platform->capturedSelection();
            if (captured == QString::fromUtf8(text) || attempt == 5 || !heldUp(owner, start, stall))
                return captured;
        }
    }

    void propertiesRewrittenByOthers_data()
    {
        QTest::addColumn<bool>("answerIntoTimeProperty");
        QTest::newRow("a client retypes every property of the reader's window") << false;
        QTest::newRow("an owner answers into the property the reader marks the time with") << true;
    }
    void propertiesRewrittenByOthers()
    {
        // Every owner learns the reader's window from the requests it gets, and any
        // client may write on any window: reading must outlast what they write there.
        QFETCH(bool, answerIntoTimeProperty);
        SelectionOwner hostile;
        QVERIFY(hostile.start());
        if (answerIntoTimeProperty) {
            SelectionOwner::Answer answer;
            answer.property = "GLOSSAMER_TIME";
            QVERIFY(hostile.ownPrimary("misplaced words", answer));
            // Not where it was asked for: not taken.
            QCOMPARE(captureWithHeartbeat("an answer into the time property"), QString());
            QVERIFY(hostile.waitFor("served PRIMARY", 10000));
        } else {
            QVERIFY(hostile.ownPrimary("first words"));
            captureWithHeartbeat("the hostile client's own selection");
            QVERIFY(hostile.waitFor("asked PRIMARY UTF8_STRING", 10000));
            QVERIFY(hostile.scribbleOnRequestor());
        }
        // Later owners are read, every time.
        QCOMPARE(captureFromNewOwner("later words"), QString("later words"));
        QCOMPARE(captureFromNewOwner(QString::fromUtf8("more 中文 words").toUtf8()), QString::fromUtf8("more 中文 words"));
    }

    void endlessTransferEnds_data()
    {
        QTest::addColumn<int>("pieceBytes");
        QTest::newRow("64 KiB pieces: refused at the cap, then drained") << 64 * 1024;
        QTest::newRow("16-byte pieces: given up at the deadline") << 16;
    }
    void endlessTransferEnds()
    {
        QFETCH(int, pieceBytes);
        for (int attempt = 1;; ++attempt) {
            SelectionOwner owner;
            QVERIFY(owner.start());
            SelectionOwner::Answer answer;
            answer.transfer = SelectionOwner::Answer::Transfer::Endless;
            answer.pieceBytes = pieceBytes;
            QVERIFY(owner.ownPrimary("endless words ", answer));
            QElapsedTimer clock;
            clock.start();
            const qint64 start = monotonicMs();
            auto* platform = static_cast<X11Platform*>(Platform::instance());
            Heartbeat heartbeat;
            platform->captureSelection(Platform::Selection::Current);
            const bool over = QTest::qWaitFor(
                [platform] { return !platform->isCapturePending() && !reader()->isDraining(); }, 60000);
            const qint64 stall = heartbeat.stop(QTest::currentDataTag());
            qInfo("read and drain over after %lld ms; the owner sent %lld bytes", clock.elapsed(),
                  owner.bytesServed());
            QVERIFY2(over, "the transfer is still being read");
            // Given up on before its first piece, the owner sends later what nobody reads.
            if (heldUp(owner, start, stall)) {
                if (attempt < 5)
                    continue;
                QSKIP("the machine held the owner or us up past the time-out in every attempt");
            }
            QCOMPARE(platform->capturedSelection(), QString());

            // Nobody asks the owner for more (but perhaps the piece the last deletion asked
            // for), while the reader serves the next owner.
            const qint64 served = owner.bytesServed();
            SelectionOwner next;
            QVERIFY(next.start());
            QVERIFY(next.ownPrimary("next words"));
            QCOMPARE(captureWithHeartbeat("the next owner"), QString("next words"));
            QVERIFY(owner.bytesServed() - served <= pieceBytes);
            return;
        }
    }

    void doubleClickWithNothingSelectedCapturesNothing()
    {
        QGuiApplication::clipboard()->clear(QClipboard::Selection);
        QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::clipboard()->text(QClipboard::Selection).isEmpty(), 10000);
        SelectionListener listener;
        record(&listener);
        gesture(listener, { "mousemove", "300", "300", "click", "--repeat", "2", "--delay", "60", "1" });
        QCOMPARE(m_signals, (QStringList { "down", "down", "up", "copy" }));
        QTRY_VERIFY_WITH_TIMEOUT(!static_cast<X11Platform*>(Platform::instance())->isCapturePending(), 10000);
        QVERIFY(Platform::instance()->capturedSelection().isEmpty());
    }
};

int main(int argc, char* argv[])
{
    if (argc >= 2 && qstrcmp(argv[1], SelectionOwner::Argument) == 0)
        return SelectionOwner::run(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else
        qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    X11SelectionTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_selection.moc"
