#include <QApplication>
#include <QClipboard>
#include <QJsonObject>
#include <QMimeData>
#include <QDir>
#include <QScreen>
#include <QSettings>
#include <QtTest>

#include "AppDriver.h"
#include "AppProcess.h"
#include "RefService.h"
#include "RefServiceControl.h"
#include "SelectionOwner.h"
#include "SelectionSource.h"
#include "platform/SelectionListener.h"
#include "platform/x11/X11SelectionReader.h"

// Selection translation through the real executable under X: text selected with the
// mouse (xdotool) in another X client, the trigger next to the cursor, the detail
// window with its translation, old selections ignored, the file-path filter and the
// two hot keys; all along, the user's clipboard stays with the program that owns it.
// The other clients are this program started again: a small window holding one line
// of text, and an owner of the clipboard that reports losing it.

class SelectionFlowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void switchesOnFromTheSidebar();
    void dragShowsTriggerAndKeepsClipboard();
    void restingOnTriggerShowsTranslation();
    void doubleClickAndPressOnTrigger();
    void filePathRaisesNothing();
    void oldSelectionRaisesNothing();
    void hotKeysSwitchOffAndQuickSearch();
    void clipboardStillServedAfterQuit();

private:
    bool drag(int fromIndex, int toIndex);
    bool doubleClick(int index);
    // The 32 by 32 window of the application nearest the pointer (the trigger), or an
    // empty rect.
    QRect triggerFrame();
    QList<QRect> triggerFrames();
    QString setting(const QString& key);
    // True once the clipboard's owner has reported all the X server told it before:
    // two rounds with it, the second answered after it has read its events.
    bool ownerCaughtUp() { return m_clipboardOwner.flood(0) && m_clipboardOwner.flood(0); }
    // Lets the application see a gesture out, for checks that nothing comes of it: the
    // application runs in its own process, which shows nothing of its timers, so this
    // waits as long as it may take (its debounce and the capture's own time-out).
    static void letGestureSettle() { QTest::qWait(SelectionListener::DebounceMs + X11SelectionReader::TimeoutMs); }
    // Not a check: what the screen shows, into the build folder's screenshots.
    void screenshot(const QString& name, const QRect& area);

    RefService m_service;
    QScopedPointer<RefServiceControl> m_control;
    AppProcess m_app;
    QTemporaryDir m_scratch;
    QScopedPointer<AppDriver> m_driver;
    SelectionSource m_source;
    SelectionOwner m_clipboardOwner;
    bool m_broken = false;
};

#define STEP_GUARD()                                                                  \
    do {                                                                              \
        if (m_broken)                                                                 \
            QSKIP("an earlier step failed");                                          \
        m_broken = true;                                                              \
    } while (0)
#define STEP_DONE() (m_broken = false)

void SelectionFlowTest::initTestCase()
{
    QVERIFY2(m_service.start(), "the reference service did not start");
    m_control.reset(new RefServiceControl(m_service.baseUrl()));
    const QString user = "sel" + QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000);
    const QString password = "Select-words-7";
    QVERIFY(!m_control->addUser(user, user + "@example.invalid", password).isEmpty());
    const QString mapPath = m_scratch.filePath("items.json");
    m_service.pointClientHere();
    qputenv("GLOSSAMER_TEST_ITEM_MAP", mapPath.toUtf8());
    m_driver.reset(new AppDriver(m_app, mapPath));

    m_app.start();
    const QString window = m_app.waitForWindow("^Glossamer$");
    QVERIFY2(!window.isEmpty(), "no main window");
    m_driver->setMainWindow(window);
    QVERIFY(m_driver->signIn(user, password));
    QVERIFY2(m_driver->waitItem("mainWindow", {"textTransPage", "inputArea"}, 15000).found, "sign-in failed");
}

void SelectionFlowTest::cleanupTestCase()
{
    m_source.close();
    m_app.stop();
    m_clipboardOwner.stop();
}

bool SelectionFlowTest::drag(int fromIndex, int toIndex)
{
    const int y = m_source.y();
    const int from = m_source.xAt(fromIndex);
    const int to = m_source.xAt(toIndex);
    return AppDriver::movePointer({from, y}) && AppDriver::xdo({"mousedown", "1"})
           && AppDriver::movePointer({(from + to) / 2, y})
           && AppDriver::movePointer({to, y}) && AppDriver::xdo({"mouseup", "1"});
}

bool SelectionFlowTest::doubleClick(int index)
{
    return AppDriver::movePointer({m_source.xAt(index), m_source.y()})
           && AppDriver::xdo({"click", "--repeat", "2", "--delay", "60", "1"});
}

QRect SelectionFlowTest::triggerFrame()
{
    // The one next to the pointer: the application may have a second window of that
    // size mapped elsewhere.
    const QPoint pointer = AppDriver::pointer();
    QRect nearest;
    for (const QRect& frame : triggerFrames()) {
        if (nearest.isNull()
            || (frame.center() - pointer).manhattanLength() < (nearest.center() - pointer).manhattanLength())
            nearest = frame;
    }
    return nearest;
}

QList<QRect> SelectionFlowTest::triggerFrames()
{
    QList<QRect> frames;
    QProcess search;
    search.start("xdotool", {"search", "--onlyvisible", "--pid", QString::number(m_app.process().processId())});
    search.waitForFinished(5000);
    for (const QString& id : QString::fromLatin1(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QRect frame = AppProcess::windowGeometry(id);
        if (frame.size() == QSize(32, 32))
            frames << frame;
    }
    return frames;
}

QString SelectionFlowTest::setting(const QString& key)
{
    QSettings settings(m_app.settingsPath(), QSettings::IniFormat);
    return settings.value(key).toString();
}

void SelectionFlowTest::screenshot(const QString& name, const QRect& area)
{
    const QString folder = qEnvironmentVariable("GLOSSAMER_TEST_BINARY_DIR");
    if (folder.isEmpty() || !QDir().mkpath(folder + "/screenshots"))
        return;
    QApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(folder + "/screenshots/" + name + ".png");
}

void SelectionFlowTest::switchesOnFromTheSidebar()
{
    STEP_GUARD();
    QVERIFY(m_driver->click({"sidebar", "selectSwitch"}));
    QVERIFY2(m_driver->waitFor([&] { return setting("copy_trans") == "1"; }, 5000),
             "the switch did not turn selection translation on");
    STEP_DONE();
}

void SelectionFlowTest::dragShowsTriggerAndKeepsClipboard()
{
    STEP_GUARD();
    QVERIFY(m_clipboardOwner.start());
    QVERIFY(m_clipboardOwner.ownClipboard());
    QVERIFY(m_source.show("good morning"));
    QVERIFY(drag(0, 12));
    const QPoint released = AppDriver::pointer();
    QRect frame;
    QVERIFY2(m_driver->waitFor([&] { return !(frame = triggerFrame()).isEmpty(); }, 3000), "no trigger");
    // Right of and above the cursor by the default offsets.
    QCOMPARE(frame.topLeft(), released + QPoint(8, -40));
    // The QML window that places the trigger lies exactly under it: nothing of it
    // shows anywhere else (and no 32 by 32 window is left at the screen's corner).
    const QList<QRect> frames = triggerFrames();
    QCOMPARE(frames.size(), 2);
    QCOMPARE(frames.at(0), frames.at(1));
    screenshot("selection-trigger", SelectionSource::Frame.adjusted(-40, -60, 40, 20));

    // The clipboard stays with its owner: a capture that took it did so before the
    // trigger was mapped.
    QVERIFY(ownerCaughtUp());
    QVERIFY2(!m_clipboardOwner.reports().contains("clear CLIPBOARD"), "the clipboard was taken");
    STEP_DONE();
}

void SelectionFlowTest::restingOnTriggerShowsTranslation()
{
    STEP_GUARD();
    const QRect frame = triggerFrame();
    QVERIFY(!frame.isEmpty());
    QVERIFY(AppDriver::movePointer(frame.center()));
    const AppDriver::Item result = m_driver->waitItem("copyTransWindow", {"resultBlock", "targetText"}, 10000);
    QVERIFY2(result.found, "the detail window did not show a result");
    QVERIFY(m_driver->waitFor([&] {
        return m_driver->item("copyTransWindow", {"resultBlock", "targetText"}).text == QStringLiteral("好早上");
    }, 10000));
    QCOMPARE(m_driver->item("copyTransWindow", {"sourceText"}).text, QString("good morning"));
    QVERIFY(triggerFrame().isEmpty());
    // Only the picture depends on this: time to paint the text already laid out.
    QTest::qWait(300);
    screenshot("selection-detail", QApplication::primaryScreen()->geometry());

    // A click elsewhere closes it.
    QVERIFY(AppDriver::movePointer({m_source.xAt(3), m_source.y()}));
    QVERIFY(AppDriver::xdo({"click", "1"}));
    QVERIFY2(m_driver->waitFor([&] { return !m_driver->hasWindow("copyTransWindow"); }, 3000),
             "a click elsewhere left the detail window open");
    STEP_DONE();
}

void SelectionFlowTest::doubleClickAndPressOnTrigger()
{
    STEP_GUARD();
    QVERIFY(m_source.show("good morning"));
    QVERIFY(doubleClick(8));
    QRect frame;
    QVERIFY2(m_driver->waitFor([&] { return !(frame = triggerFrame()).isEmpty(); }, 3000), "no trigger");
    QVERIFY(AppDriver::movePointer({frame.left() + 2, frame.top() + 2}));
    QVERIFY(AppDriver::xdo({"click", "1"}));
    const bool opened = m_driver->waitFor([&] {
        return m_driver->item("copyTransWindow", {"sourceText"}).text == QString("morning");
    }, 5000);
    if (!opened)
        qWarning() << "windows:" << m_driver->windows() << "trigger" << triggerFrame();
    QVERIFY2(opened, "pressing the trigger did not open the word's detail window");
    QVERIFY(AppDriver::movePointer({m_source.xAt(1), m_source.y()}));
    QVERIFY(AppDriver::xdo({"click", "1"}));
    QVERIFY(m_driver->waitFor([&] { return !m_driver->hasWindow("copyTransWindow"); }, 3000));
    STEP_DONE();
}

void SelectionFlowTest::filePathRaisesNothing()
{
    STEP_GUARD();
    const QString path = "/home/ann/notes.txt";
    QVERIFY(m_source.show(path));
    QVERIFY(drag(0, path.size()));
    letGestureSettle();
    QVERIFY2(triggerFrame().isEmpty(), "a file path raised the trigger");
    // The same gesture over words still works.
    QVERIFY(m_source.show("good morning"));
    QVERIFY(drag(0, 12));
    QVERIFY(m_driver->waitFor([&] { return !triggerFrame().isEmpty(); }, 3000));
    STEP_DONE();
}

void SelectionFlowTest::oldSelectionRaisesNothing()
{
    STEP_GUARD();
    // "good morning" is still the selection; the desktop has no text to select.
    QVERIFY(AppDriver::movePointer({200, 200}));
    QVERIFY(AppDriver::xdo({"click", "1"}));
    QVERIFY(m_driver->waitFor([&] { return triggerFrame().isEmpty(); }, 3000));
    // A drag across the desktop (as a window or an icon is dragged), a double click on
    // it, a plain click.
    QVERIFY(AppDriver::xdo({"mousedown", "1"}));
    QVERIFY(AppDriver::movePointer({260, 230}));
    QVERIFY(AppDriver::movePointer({320, 260}));
    QVERIFY(AppDriver::xdo({"mouseup", "1"}));
    letGestureSettle();
    QVERIFY(AppDriver::movePointer({420, 200}));
    QVERIFY(AppDriver::xdo({"click", "--repeat", "2", "--delay", "60", "1"}));
    letGestureSettle();
    QVERIFY(AppDriver::xdo({"click", "1"}));
    letGestureSettle();
    QVERIFY2(triggerFrames().isEmpty(), "an old selection raised the trigger");
    // Selecting the same words again does.
    QVERIFY(drag(0, 12));
    QVERIFY2(m_driver->waitFor([&] { return !triggerFrame().isEmpty(); }, 3000), "re-selecting raised nothing");
    QVERIFY(!m_clipboardOwner.reports().contains("clear CLIPBOARD"));
    STEP_DONE();
}

void SelectionFlowTest::hotKeysSwitchOffAndQuickSearch()
{
    STEP_GUARD();
    QVERIFY(AppDriver::xdo({"key", "ctrl+super+o"}));
    QVERIFY2(m_driver->waitFor([&] { return setting("copy_trans").isEmpty(); }, 3000),
             "the hot key did not switch selection translation off");
    QVERIFY(m_driver->waitFor([&] { return triggerFrame().isEmpty(); }, 3000));

    // Not listening any more: a selection raises nothing...
    QVERIFY(m_source.show("good morning"));
    QVERIFY(drag(0, 12));
    letGestureSettle();
    QVERIFY(triggerFrame().isEmpty());
    // ...but the quick key translates the current selection at once. The capture gives
    // up on an owner that answers late, as the source may on a stalled machine: the key
    // is pressed again then, a few times at most.
    bool opened = false;
    for (int attempt = 1; attempt <= 3 && !opened; ++attempt) {
        if (attempt > 1)
            qWarning("the quick key opened nothing; pressing it again (attempt %d)", attempt);
        QVERIFY(AppDriver::xdo({"key", "ctrl+super+g"}));
        opened = m_driver->waitFor([&] {
            return m_driver->item("copyTransWindow", {"resultBlock", "targetText"}).text == QStringLiteral("好早上");
        }, 10000);
    }
    QVERIFY2(opened, "the quick key did not open the translation");
    STEP_DONE();
}

void SelectionFlowTest::clipboardStillServedAfterQuit()
{
    STEP_GUARD();
    m_source.close();
    m_app.stop();
    QVERIFY2(!m_clipboardOwner.reports().contains("clear CLIPBOARD"), "the clipboard was taken");
    for (const auto& format : SelectionOwner::clipboardFormats())
        QCOMPARE(SelectionOwner::readClipboard(format.first), format.second);
    STEP_DONE();
}

int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], SelectionSource::Argument) == 0)
        return SelectionSource::run(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], SelectionOwner::Argument) == 0)
        return SelectionOwner::run(argc, argv);
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    SelectionFlowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_selectionflow.moc"
