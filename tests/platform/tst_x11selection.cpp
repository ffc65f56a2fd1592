/*
 * Runs OSXCopyTransListener against a real X server, with xdotool making the user's clicks, drags
 * and wheel turns and xclip owning PRIMARY, and checks the signals it emits. gesture() runs
 * xdotool while the event loop keeps delivering events, then waits past DebounceMs so a pending
 * copy reaches record(). initTestCase skips the whole case without an xcb display or either tool,
 * and requires the platform to report accessibility as trusted. init parks the pointer away from
 * the test spots before each test, and cleanup ends any xclip owner.
 */
#include "platform/OSXCopyTransListener.h"
#include "platform/Platform.h"

#include "TestClipboard.h"
#include "TestSandbox.h"

#include <QtTest>
#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QRasterWindow>

#include <memory>

// The selection listener against the real X server (Xvfb under CTest), with xdotool
// moving and clicking as the user would and xclip owning the PRIMARY selection.
class X11SelectionTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<QProcess> m_owner;
    QStringList m_signals;

    // A blocking run, used only where no event needs delivering meanwhile; true when xdotool exits
    // with 0 within 10 s.
    static bool xdotool(const QStringList& arguments)
    {
        QProcess process;
        process.start("xdotool", arguments);
        return process.waitForFinished(10000) && process.exitCode() == 0;
    }

    void record(OSXCopyTransListener* listener)
    {
        connect(listener, &OSXCopyTransListener::mouseDown, this, [this] { m_signals << "down"; });
        connect(listener, &OSXCopyTransListener::mouseDrag, this, [this] { m_signals << "drag"; });
        connect(listener, &OSXCopyTransListener::mouseUp, this, [this] { m_signals << "up"; });
        connect(listener, &OSXCopyTransListener::mouseWheel, this, [this] { m_signals << "wheel"; });
        connect(listener, &OSXCopyTransListener::startCopy, this, [this] { m_signals << "copy"; });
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
        // waitForFinished would block the event loop, so the listener would get nothing until
        // xdotool ended; the flag and qWaitFor keep events flowing.
        QVERIFY(QTest::qWaitFor([&finished] { return finished; }, 10000));
        // 120 ms beyond the debounce leaves room for the copy timer and its signal.
        QTest::qWait(OSXCopyTransListener::DebounceMs + 120);
    }

    // With -quiet, xclip stays in the foreground serving PRIMARY until killed; success comes once
    // this process reads the same text as its Selection.
    bool ownPrimaryElsewhere(const QString& text)
    {
        m_owner = std::make_unique<QProcess>();
        m_owner->start("xclip", { "-selection", "primary", "-i", "-quiet" });
        if (!m_owner->waitForStarted(5000))
            return false;
        m_owner->write(text.toUtf8());
        m_owner->closeWriteChannel();
        return QTest::qWaitFor([&] {
            return QGuiApplication::clipboard()->text(QClipboard::Selection) == text;
        }, 5000);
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
        // The listener's use depends on this trust; the whole case stops here without it.
        QVERIFY(Platform::instance()->isAccessibilityTrusted());
    }
    void init()
    {
        m_signals.clear();
        // Far from the last click, so that no gesture continues the previous one.
        QVERIFY(xdotool({ "mousemove", "20", "20" }));
        // Lets the move land before the test's own gesture begins.
        QTest::qWait(500);
    }
    void cleanup()
    {
        if (m_owner && m_owner->state() != QProcess::NotRunning) {
            m_owner->kill();
            m_owner->waitForFinished(5000);
        }
        m_owner.reset();
    }

    void gestures_data()
    {
        QTest::addColumn<QStringList>("xdotool");
        QTest::addColumn<QStringList>("expected");
        // The moves of 10 by 2 px and then 40 by 5 px from the press cross the drag threshold, so
        // the release ends in a copy.
        QTest::newRow("drag selection")
            << QStringList { "mousemove", "300", "300", "mousedown", "1", "mousemove", "310", "302",
                             "mousemove", "340", "305", "mouseup", "1" }
            << QStringList { "down", "drag", "up", "copy" };
        QTest::newRow("double click")
            << QStringList { "mousemove", "400", "300", "click", "--repeat", "2", "--delay", "60", "1" }
            << QStringList { "down", "down", "up", "copy" };
        // With 60 ms between clicks, the third press lands within the debounce and cancels the
        // copy of the double click.
        QTest::newRow("triple click")
            << QStringList { "mousemove", "400", "300", "click", "--repeat", "3", "--delay", "60", "1" }
            << QStringList { "down", "down", "up", "down" };
        QTest::newRow("single click")
            << QStringList { "mousemove", "400", "300", "click", "1" } << QStringList { "down" };
        // A move of 3 by 3 px and back stays below the threshold, so the gesture stays a click.
        QTest::newRow("small wobble is a click")
            << QStringList { "mousemove", "300", "300", "mousedown", "1", "mousemove", "303", "297",
                             "mousemove", "300", "300", "mouseup", "1" }
            << QStringList { "down" };
        // 300 by 200 px apart, the second click starts a new gesture: two single clicks, each only
        // "down".
        QTest::newRow("two clicks far apart are no double click")
            << QStringList { "mousemove", "300", "300", "click", "1", "mousemove", "600", "500",
                             "click", "1" }
            << QStringList { "down", "down" };
        // X button 5 is a wheel step, reported alone with no "down".
        QTest::newRow("wheel") << QStringList { "mousemove", "400", "300", "click", "5" }
                               << QStringList { "wheel" };
    }
    void gestures()
    {
        QFETCH(QStringList, xdotool);
        QFETCH(QStringList, expected);
        OSXCopyTransListener listener;
        record(&listener);
        gesture(xdotool);
        QCOMPARE(m_signals, expected);
    }

    void ownWindowIgnored()
    {
        QRasterWindow own;
        // The window spans 500 to 700 across and 400 to 550 down; the double click at 600,470, the
        // wheel and the drag to 650,480 all fall inside it.
        own.setGeometry(500, 400, 200, 150);
        own.show();
        QVERIFY(QTest::qWaitForWindowExposed(&own));
        OSXCopyTransListener listener;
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
        auto* listener = new OSXCopyTransListener();
        QPointer<OSXCopyTransListener> alive(listener);
        // The handler deletes the listener while it is emitting; the QPointer then reports it
        // gone.
        connect(listener, &OSXCopyTransListener::mouseDown, this, [&alive] { delete alive.data(); });
        gesture({ "mousemove", "300", "300", "click", "--repeat", "2", "--delay", "60", "1" });
        QVERIFY(alive.isNull());
        // A fresh listener still sees everything.
        OSXCopyTransListener next;
        record(&next);
        // At 500,300, 200 px from the first gesture, so the two double clicks do not merge.
        gesture({ "mousemove", "500", "300", "click", "--repeat", "2", "--delay", "60", "1" });
        QCOMPARE(m_signals, (QStringList { "down", "down", "up", "copy" }));
    }

    void copyTakesPrimary()
    {
        // Non-ASCII text checks the UTF-8 path from PRIMARY to the clipboard.
        const QString selected = QString::fromUtf8("selected 中文 words");
        QVERIFY(ownPrimaryElsewhere(selected));
        TestClipboard::setText("before");
        OSXCopyTransListener listener;
        QString atStart;
        // At startCopy the clipboard must still hold the user's text; the handler then empties it,
        // and the copy fills it from PRIMARY.
        connect(&listener, &OSXCopyTransListener::startCopy, this, [&] {
            atStart = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
            // As the controller does: empty the clipboard before the copy.
            TestClipboard::clear();
        });
        record(&listener);
        gesture({ "mousemove", "300", "300", "mousedown", "1", "mousemove", "330", "300", "mouseup", "1" });
        QCOMPARE(m_signals, (QStringList { "down", "drag", "up", "copy" }));
        QCOMPARE(atStart, QStringLiteral("before"));
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Clipboard), selected);
    }

    void emptyPrimaryCopiesNothing()
    {
        // With PRIMARY cleared the copy has nothing to take, so the clipboard emptied in the
        // handler stays empty.
        QGuiApplication::clipboard()->clear(QClipboard::Selection);
        QTRY_VERIFY(QGuiApplication::clipboard()->text(QClipboard::Selection).isEmpty());
        OSXCopyTransListener listener;
        connect(&listener, &OSXCopyTransListener::startCopy, this,
                [] { TestClipboard::clear(); });
        record(&listener);
        gesture({ "mousemove", "300", "300", "click", "--repeat", "2", "--delay", "60", "1" });
        QCOMPARE(m_signals, (QStringList { "down", "down", "up", "copy" }));
        QVERIFY(QGuiApplication::clipboard()->text(QClipboard::Clipboard).isEmpty());
    }
};

int main(int argc, char* argv[])
{
    // Offscreen without DISPLAY lets initTestCase skip instead of the application failing to
    // start.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else
        qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    X11SelectionTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_x11selection.moc"
