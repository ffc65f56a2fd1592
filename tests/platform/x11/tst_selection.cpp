#include "platform/SelectionListener.h"
#include "platform/Platform.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/X11SelectionReader.h"

#include "SelectionOwner.h"
#include "TestClipboard.h"
#include "TestSandbox.h"

#include <QtTest>
#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QRasterWindow>

#include <memory>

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

    static bool xdotool(const QStringList& arguments)
    {
        QProcess process;
        process.start("xdotool", arguments);
        return process.waitForFinished(10000) && process.exitCode() == 0;
    }

    void record(SelectionListener* listener)
    {
        connect(listener, &SelectionListener::mouseDown, this, [this] { m_signals << "down"; });
        connect(listener, &SelectionListener::mouseDrag, this, [this] { m_signals << "drag"; });
        connect(listener, &SelectionListener::mouseUp, this, [this] { m_signals << "up"; });
        connect(listener, &SelectionListener::mouseWheel, this, [this] { m_signals << "wheel"; });
        connect(listener, &SelectionListener::startCopy, this, [this] { m_signals << "copy"; });
    }

    // Runs xdotool while the event loop keeps delivering the recorded events, then
    // leaves time for a pending copy.
    void gesture(const QStringList& arguments)
    {
        QProcess process;
        bool finished = false;
        connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                [&finished] { finished = true; });
        process.start("xdotool", arguments);
        QVERIFY(QTest::qWaitFor([&finished] { return finished; }, 10000));
        QTest::qWait(SelectionListener::DebounceMs + 120);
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
        // Far from the last click, so that no gesture continues the previous one.
        QVERIFY(xdotool({ "mousemove", "20", "20" }));
        QTest::qWait(500);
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
        SelectionListener listener;
        record(&listener);
        gesture(xdotool);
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
        gesture({ "mousemove", "600", "470", "click", "--repeat", "2", "--delay", "60", "1",
                  "click", "5", "mousedown", "1", "mousemove", "650", "480", "mouseup", "1" });
        QCOMPARE(m_signals, QStringList());
        // Outside it the same gesture counts.
        gesture({ "mousemove", "300", "200", "click", "--repeat", "2", "--delay", "60", "1" });
        QCOMPARE(m_signals, (QStringList { "down", "down", "up", "copy" }));
    }

    void receiverMayDeleteListener()
    {
        // As the controller does when it stops listening from a handler.
        auto* listener = new SelectionListener();
        QPointer<SelectionListener> alive(listener);
        connect(listener, &SelectionListener::mouseDown, this, [&alive] { delete alive.data(); });
        gesture({ "mousemove", "300", "300", "click", "--repeat", "2", "--delay", "60", "1" });
        QVERIFY(alive.isNull());
        // A fresh listener still sees everything.
        SelectionListener next;
        record(&next);
        gesture({ "mousemove", "500", "300", "click", "--repeat", "2", "--delay", "60", "1" });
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
    QString dragSelecting(SelectionListener& listener, SelectionOwner& owner, const QByteArray& text)
    {
        X11Platform* platform = static_cast<X11Platform*>(Platform::instance());
        QSignalSpy down(&listener, &SelectionListener::mouseDown);
        QSignalSpy copy(&listener, &SelectionListener::startCopy);
        gesture({ "mousemove", "300", "300", "mousedown", "1" });
        if (!down.count() && !down.wait(5000))
            return "<no press>";
        if (!text.isNull() && !owner.ownPrimary(text))
            return "<no owner>";
        gesture({ "mousemove", "320", "302", "mousemove", "340", "305", "mouseup", "1" });
        if (!copy.count() && !copy.wait(5000))
            return "<no copy>";
        if (!QTest::qWaitFor([platform] { return !platform->isCapturePending(); }, 5000))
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
        QCOMPARE(dragSelecting(listener, owner, QByteArray()), QString());
        QSignalSpy copy(&listener, &SelectionListener::startCopy);
        gesture({ "mousemove", "400", "300", "click", "--repeat", "2", "--delay", "60", "1" });
        QVERIFY(copy.count() || copy.wait(5000));
        QTRY_VERIFY(!static_cast<X11Platform*>(Platform::instance())->isCapturePending());
        QCOMPARE(Platform::instance()->capturedSelection(), QString());

        // Selected during the drag, also the same words again.
        const QString selected = QString::fromUtf8("selected 中文 words");
        QCOMPARE(dragSelecting(listener, owner, selected.toUtf8()), selected);
        QCOMPARE(dragSelecting(listener, owner, selected.toUtf8()), selected);
        verifyClipboardUntouched(owner);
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
        SelectionOwner owner;
        QVERIFY(owner.start());
        QVERIFY(owner.ownClipboard());
        QVERIFY(owner.ownPrimary("late words"));
        QVERIFY(owner.setDelay(delayMs));
        auto* platform = static_cast<X11Platform*>(Platform::instance());

        // A heartbeat: it must keep beating while the owner keeps us waiting; the
        // longest gap between its beats is printed as the figure of the stall.
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        int beatsWhilePending = 0;
        QTimer heartbeat;
        heartbeat.setInterval(5);
        connect(&heartbeat, &QTimer::timeout, this, [&] {
            const qint64 now = clock.elapsed();
            longest = qMax(longest, now - last);
            last = now;
            if (platform->isCapturePending())
                ++beatsWhilePending;
        });
        clock.start();
        heartbeat.start();
        QTest::qWait(50);
        platform->captureSelection(Platform::Selection::Current);
        QVERIFY(platform->isCapturePending());
        QVERIFY(QTest::qWaitFor([platform] { return !platform->isCapturePending(); },
                                X11SelectionReader::TimeoutMs + 5000));
        QTest::qWait(50);
        heartbeat.stop();
        qInfo("longest stall of the user-interface thread: %lld ms", longest);
        QCOMPARE(platform->capturedSelection(), captured);
        // A blocking read holds the thread for the whole wait (600 ms, or its time-out),
        // so the heartbeat could not beat while the read was pending.
        QVERIFY2(beatsWhilePending >= 3, qPrintable(QString("%1 beats while the read was pending")
                                                        .arg(beatsWhilePending)));
        verifyClipboardUntouched(owner);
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

    void largeSelectionInPieces_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("600 KB read whole") << 600 * 1024 << false << true;
        QTest::newRow("given up on, still read to its end") << 600 * 1024 << true << false;
        QTest::newRow("too large, refused after reading") << X11SelectionReader::MaxBytes + 100 << false << false;
    }
    void largeSelectionInPieces()
    {
        QFETCH(int, size);
        QFETCH(bool, cancel);
        QFETCH(bool, delivered);
        SelectionOwner owner;
        QVERIFY(owner.start());
        QByteArray text;
        text.reserve(size);
        while (text.size() < size)
            text.append("word ");
        text.truncate(size);
        QVERIFY(owner.ownPrimary(text));
        auto* platform = static_cast<X11Platform*>(Platform::instance());
        platform->captureSelection(Platform::Selection::Current);
        if (cancel) {
            QVERIFY(owner.waitFor("incr start", 5000));
            platform->cancelCapture();
        }
        QVERIFY2(owner.waitFor("incr done", 20000), "the transfer was left unfinished");
        QTRY_VERIFY(!platform->isCapturePending());
        QCOMPARE(platform->capturedSelection().size(), delivered ? size : 0);
        if (delivered)
            QCOMPARE(platform->capturedSelection().toUtf8(), text);
    }

    void doubleClickWithNothingSelectedCapturesNothing()
    {
        QGuiApplication::clipboard()->clear(QClipboard::Selection);
        QTRY_VERIFY(QGuiApplication::clipboard()->text(QClipboard::Selection).isEmpty());
        SelectionListener listener;
        record(&listener);
        gesture({ "mousemove", "300", "300", "click", "--repeat", "2", "--delay", "60", "1" });
        QCOMPARE(m_signals, (QStringList { "down", "down", "up", "copy" }));
        QTRY_VERIFY(!static_cast<X11Platform*>(Platform::instance())->isCapturePending());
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
