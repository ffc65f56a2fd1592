/*
 * Tests the DesktopUtil helpers as portable code calls them, routed through Platform to
 * FakePlatform. The fake records the name of each call it receives and holds scripted state:
 * selection text, trust, screens and cursor. init gives every test a fresh sandbox and a newly
 * installed fake, and cleanup installs nullptr again. main forces the offscreen Qt platform before
 * the application exists, so a clipboard and screens are present without a display.
 */
#include "platform/fake/FakePlatform.h"
#include "platform/DesktopUtil.h"

#include "TestSandbox.h"

#include <QtTest>
#include <QClipboard>
#include <QGuiApplication>

#include <memory>

// The desktop helper calls as the portable code makes them, over the fake.
class FakePlatformTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestSandbox> m_sandbox;
    FakePlatform* m_platform = nullptr;

private slots:
    // Runs before each test function and each data row, so call counts start from zero.
    void init()
    {
        m_sandbox = std::make_unique<TestSandbox>();
        // Nothing after this runs if the sandbox could not be set up.
        QVERIFY(m_sandbox->isValid());
        m_platform = new FakePlatform();
        Platform::install(m_platform);
    }
    void cleanup()
    {
        Platform::install(nullptr);
        m_sandbox.reset();
    }

    void chosenOffscreen()
    {
        // With no platform installed, Platform::instance() under the offscreen Qt platform reports
        // the fake.
        Platform::install(nullptr);
        QCOMPARE(Platform::instance()->name(), QStringLiteral("fake"));
    }

    void keyEvents_data()
    {
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<bool>("down");
        QTest::addColumn<quint64>("flags");
        QTest::addColumn<bool>("copies");
        // The row names give the cases: key 8 going down with the 0x100000 flag starts a capture,
        // extra flag bits do not stop it, and key up, a missing flag or another key do not start
        // one.
        QTest::newRow("command-c down") << 8 << true << quint64(0x100000) << true;
        QTest::newRow("command-c with more flags") << 8 << true << quint64(0x100000 | 0x20000) << true;
        QTest::newRow("command-c up") << 8 << false << quint64(0x100000) << false;
        QTest::newRow("c without command") << 8 << true << quint64(0) << false;
        QTest::newRow("command-v") << 9 << true << quint64(0x100000) << false;
    }
    void keyEvents()
    {
        QFETCH(int, keyCode);
        QFETCH(bool, down);
        QFETCH(quint64, flags);
        QFETCH(bool, copies);
        // The clipboard holds "old" and the selection is "picked". A capture must deliver the
        // selection without leaving it in the clipboard.
        QGuiApplication::clipboard()->setText("old", QClipboard::Clipboard);
        m_platform->setSelectionText("picked");
        DesktopUtil::postKeyEvent(keyCode, down, flags);
        // The capture call is counted as soon as postKeyEvent returns.
        QCOMPARE(m_platform->callCount("captureSelection"), copies ? 1 : 0);
        // The captured text can arrive later than the call, so it is polled for up to 10 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(m_platform->capturedSelection(), copies ? QStringLiteral("picked") : QString(), 10000);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("old"));
    }

    void copyWithoutSelectionKeepsClipboard()
    {
        QGuiApplication::clipboard()->setText("old", QClipboard::Clipboard);
        // No selection text is set, yet the capture is still requested once.
        DesktopUtil::postKeyEvent(DesktopUtil::KeyCodeC, true, DesktopUtil::CommandFlag);
        // Made after postKeyEvent returns. This works only if captureEnded comes later from the
        // event loop, which wait() runs.
        QSignalSpy ended(m_platform, &Platform::captureEnded);
        QCOMPARE(m_platform->calls(), QStringList { "captureSelection" });
        QVERIFY(ended.wait(10000));
        QCOMPARE(m_platform->capturedSelection(), QString());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("old"));
    }

    void trustAndSettingsPane()
    {
        // Each query records one call, whatever its argument. The calls list keeps their order.
        QVERIFY(!DesktopUtil::isAccessibilityTrusted(false));
        m_platform->setTrusted(true);
        QVERIFY(DesktopUtil::isAccessibilityTrusted(true));
        DesktopUtil::openAccessibilitySettings();
        QCOMPARE(m_platform->calls(), (QStringList { "isAccessibilityTrusted", "isAccessibilityTrusted",
                                                     "openAccessibilitySettings" }));
    }

    void windowStyle()
    {
        // The fake records each styled window id.
        DesktopUtil::setWindowStyle(WId(42));
        QCOMPARE(m_platform->styledWindows(), QList<WId> { WId(42) });
        // clearCalls empties the recorded calls.
        m_platform->clearCalls();
        QVERIFY(m_platform->calls().isEmpty());
    }

    void standardPaths()
    {
        // The library path is the app data location inside the sandbox. It already exists as a
        // directory and has no trailing slash.
        const QString library = DesktopUtil::standardPath(DesktopUtil::LibraryPath);
        QCOMPARE(library, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        QVERIFY(library.startsWith(m_sandbox->path()));
        QVERIFY(QFileInfo(library).isDir());
        QVERIFY(!library.endsWith('/'));
        QCOMPARE(DesktopUtil::standardPath(DesktopUtil::DocumentsPath),
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        const QString temp = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
        // Values 2 and -1, neither of them a named path, both give the temp location.
        QCOMPARE(DesktopUtil::standardPath(2), temp);
        QCOMPARE(DesktopUtil::standardPath(-1), temp);
    }

    void scriptedScreens()
    {
        // Two screens side by side. The second covers x from 1600 to 2879.
        m_platform->setScreens({ QRect(0, 0, 1600, 900), QRect(1600, 0, 1280, 1024) });
        m_platform->setCursorPos(QPoint(2000, 500));
        QCOMPARE(m_platform->cursorPos(), QPoint(2000, 500));
        // The cursor at (2000, 500) lies on the second screen.
        QCOMPARE(m_platform->screenGeometryAt(m_platform->cursorPos()), QRect(1600, 0, 1280, 1024));
        // A point on no screen maps to the first one.
        QCOMPARE(m_platform->screenGeometryAt(QPoint(-10, -10)), QRect(0, 0, 1600, 900));
        QCOMPARE(m_platform->primaryScreenGeometry(), QRect(0, 0, 1600, 900));
    }
};

int main(int argc, char* argv[])
{
    // The platform plugin is chosen when QGuiApplication is built, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    FakePlatformTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_platform.moc"
