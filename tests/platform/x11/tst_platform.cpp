#include "platform/DesktopUtil.h"
#include "platform/Platform.h"
#include "platform/x11/X11Platform.h"

#include "TestClipboard.h"
#include "TestSandbox.h"

#include <QtTest>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QProcess>

#include <memory>

namespace {
QString g_nameBeforeApplication;
}

// The X11 side against the real server (Xvfb under CTest), with xclip as the
// other application.
class X11PlatformTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<QProcess> m_owner;

    // Another client takes the PRIMARY selection with this text.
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

    // What another client reads from the clipboard. The event loop keeps running
    // meanwhile, since this process may be the owner that has to answer.
    static QString clipboardSeenElsewhere()
    {
        QProcess reader;
        bool finished = false;
        QObject::connect(&reader, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                         [&finished] { finished = true; });
        reader.start("xclip", { "-selection", "clipboard", "-o" });
        if (!QTest::qWaitFor([&finished] { return finished; }, 10000))
            return QStringLiteral("<no answer>");
        return QString::fromUtf8(reader.readAllStandardOutput());
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display");
        if (QStandardPaths::findExecutable("xclip").isEmpty())
            QSKIP("needs xclip");
        m_sandbox = std::make_unique<TestSandbox>();
    }
    void cleanup()
    {
        if (m_owner && m_owner->state() != QProcess::NotRunning) {
            m_owner->kill();
            m_owner->waitForFinished(5000);
        }
        m_owner.reset();
    }
    void cleanupTestCase()
    {
        Platform::install(nullptr);
    }

    void chosenOnXcb()
    {
        // Settings are read before the application object exists; the platform
        // taken then gives way to the X11 one.
        QCOMPARE(g_nameBeforeApplication, QStringLiteral("fake"));
        QCOMPARE(Platform::instance()->name(), QStringLiteral("x11"));
    }

    void recordMeansTrusted()
    {
        // Xvfb offers RECORD.
        QVERIFY(DesktopUtil::isAccessibilityTrusted(false));
        DesktopUtil::openAccessibilitySettings();
        DesktopUtil::setWindowStyle(0);
    }

    void copyKeystrokeCapturesPrimary()
    {
        TestClipboard::setText("before");
        const QString selected = QString::fromUtf8("selected 中文 'text'\nline two");
        QVERIFY(ownPrimaryElsewhere(selected));

        Platform* platform = Platform::instance();
        QSignalSpy captured(platform, &Platform::selectionCaptured);
        DesktopUtil::postKeyEvent(DesktopUtil::KeyCodeC, true, DesktopUtil::CommandFlag);
        DesktopUtil::postKeyEvent(DesktopUtil::KeyCodeC, false, DesktopUtil::CommandFlag);
        QVERIFY(captured.wait(5000));
        QCOMPARE(platform->capturedSelection(), selected);
        // The clipboard stays the user's.
        QCOMPARE(clipboardSeenElsewhere(), QStringLiteral("before"));
        platform->cancelCapture();
        QCOMPARE(platform->capturedSelection(), QString());
    }

    void noSelectionCapturesNothing()
    {
        TestClipboard::setText("kept");
        QGuiApplication::clipboard()->clear(QClipboard::Selection);
        QTRY_VERIFY(QGuiApplication::clipboard()->text(QClipboard::Selection).isEmpty());

        auto* platform = static_cast<X11Platform*>(Platform::instance());
        QSignalSpy captured(platform, &Platform::selectionCaptured);
        QSignalSpy ended(platform, &Platform::captureEnded);
        platform->captureSelection(Platform::Selection::Current);
        // The end is told also when nothing lands, so that a caller need not wait longer.
        QVERIFY(ended.count() || ended.wait(5000));
        QVERIFY(!platform->isCapturePending());
        QCOMPARE(platform->capturedSelection(), QString());
        QCOMPARE(captured.count(), 0);
        QCOMPARE(clipboardSeenElsewhere(), QStringLiteral("kept"));
    }

    void cursorAndScreens()
    {
        X11Platform platform;
        QCursor::setPos(123, 234);
        QTRY_COMPARE(platform.cursorPos(), QPoint(123, 234));
        const QRect primary = platform.primaryScreenGeometry();
        QVERIFY(primary.isValid());
        QCOMPARE(platform.screenGeometryAt(QPoint(123, 234)), primary);
        QCOMPARE(platform.screenGeometryAt(QPoint(-50000, -50000)), primary);
    }
};

int main(int argc, char* argv[])
{
    // Offscreen when there is no display, so that the test can skip.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else
        qputenv("QT_QPA_PLATFORM", "xcb");
    g_nameBeforeApplication = Platform::instance()->name();
    QGuiApplication app(argc, argv);
    X11PlatformTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_platform.moc"
