/*
 * Puts a source-box editor with a drawn caret and a plain editor in one window, shortens the idle
 * timeout, and checks that the platform's cursor flash time drops to zero and then returns to the
 * desktop's value. initTestCase records the desktop flash time and loads the window once. init
 * resets the timeout and presses Shift, so each case starts blinking. The cases wait for idle,
 * then wake it by key or click, or check that pointer moves leave it idle.
 */
#include "app/CaretBlinkTimeout.h"
#include "app/Startup.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QStyleHints>
#include <QtTest>

#include <memory>

// Carets stand still after a spell without input and blink again at the next key or
// click: Qt's own carets through the flash time, the drawn ones of the translation
// boxes through their binding to it. Real QML under the software scene graph.
class CaretBlinkTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void standsStillWhenIdleAndBlinksOnInput_data();
    void standsStillWhenIdleAndBlinksOnInput();
    void pointerMovesAreNotInput();

private:
    int flashTime() const { return QGuiApplication::styleHints()->cursorFlashTime(); }
    QObject* drawnBlink() const { return m_window->findChild<QObject*>("caretBlink"); }
    QQuickItem* drawnCaret() const { return m_window->findChild<QQuickItem*>("caret"); }
    QQuickItem* editor(const char* name) const { return m_window->findChild<QQuickItem*>(name); }
    QPoint centre(QQuickItem* item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow* m_window = nullptr;
    int m_desktopFlashTime = 0;
};

void CaretBlinkTest::initTestCase()
{
    // Test mode points the standard paths at test locations rather than the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // Every wake is compared to this value; were it zero, carets would never blink and the test
    // could prove nothing.
    m_desktopFlashTime = flashTime();
    QVERIFY2(m_desktopFlashTime > 0, "the platform blinks carets");
    CaretBlinkTimeout::instance()->setTimeoutMs(CaretBlinkTimeout::DefaultTimeoutMs);

    m_engine = std::make_unique<QQmlApplicationEngine>();
    Startup::setContextProperties(m_engine->rootContext(), "glossamericon", "PingFang SC");
    // The source box's editor (a drawn caret) and a plain editor (Qt's caret).
    m_engine->loadData("import QtQuick 2.15\nimport QtQuick.Window 2.15\n"
                       "import \"qrc:/ui/components\"\nimport \"qrc:/ui/pages/textTrans\"\n"
                       "Window { width: 700; height: 300; visible: true\n"
                       "  TransHighlightTextArea { objectName: \"drawn\"; x: 10; y: 10; width: 320 }\n"
                       "  PlainTextArea { objectName: \"plain\"; x: 360; y: 10; width: 320 } }");
    QCOMPARE(m_engine->rootObjects().size(), 1);
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    QVERIFY(m_window);
    m_window->requestActivate();
    // QTest key events go to the active window, so the cases need it active.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void CaretBlinkTest::init()
{
    // Each case starts blinking, a key press after a long wait.
    CaretBlinkTimeout::instance()->setTimeoutMs(CaretBlinkTimeout::DefaultTimeoutMs);
    // Shift counts as input but types no character, so the editors stay empty.
    QTest::keyClick(m_window, Qt::Key_Shift);
    QTRY_COMPARE(flashTime(), m_desktopFlashTime);
}

void CaretBlinkTest::standsStillWhenIdleAndBlinksOnInput_data()
{
    QTest::addColumn<QString>("wakeBy");
    QTest::newRow("key") << "key";
    QTest::newRow("click") << "click";
}

void CaretBlinkTest::standsStillWhenIdleAndBlinksOnInput()
{
    QFETCH(QString, wakeBy);
    QQuickItem* drawn = editor("drawn");
    QVERIFY(drawn);
    // The click gives the drawn editor focus, which shows its caret and starts its blink
    // animation.
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre(drawn));
    QTRY_VERIFY(drawnCaret() && drawnCaret()->isVisible());
    QVERIFY(drawnBlink()->property("running").toBool());

    // A 300 ms timeout brings the idle state well inside the 20 s wait.
    CaretBlinkTimeout::instance()->setTimeoutMs(300);
    QTRY_COMPARE_WITH_TIMEOUT(flashTime(), 0, 20000);
    QVERIFY2(!drawnBlink()->property("running").toBool(), "the drawn caret stops with Qt's");
    QVERIFY2(drawnCaret()->isVisible(), "and stays in sight");

    if (wakeBy == "key")
        QTest::keyClick(m_window, Qt::Key_A);
    else
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre(editor("plain")));
    // Compared at once, not retried: waking must already have taken effect when the input event
    // returns.
    QCOMPARE(flashTime(), m_desktopFlashTime);
    // Only the key wakes the drawn editor; the click moves focus to the plain one, so the drawn
    // blink is not checked then.
    if (wakeBy == "key") {
        QVERIFY(drawnBlink()->property("running").toBool());
        // The "a" shows the key reached the editor as well as waking the carets.
        QCOMPARE(drawn->property("text").toString(), QString("a"));
    }
    // Idle again, wherever the focus went.
    QTRY_COMPARE_WITH_TIMEOUT(flashTime(), 0, 20000);
    // After a click this key goes to the plain editor, which must wake the carets just the same.
    QTest::keyClick(m_window, Qt::Key_B);
    QCOMPARE(flashTime(), m_desktopFlashTime);
}

void CaretBlinkTest::pointerMovesAreNotInput()
{
    CaretBlinkTimeout::instance()->setTimeoutMs(300);
    QTRY_COMPARE_WITH_TIMEOUT(flashTime(), 0, 20000);
    // Moves over both editors, followed by an immediate check, must leave the flash time at zero.
    QTest::mouseMove(m_window, centre(editor("plain")));
    QTest::mouseMove(m_window, centre(editor("drawn")));
    QCOMPARE(flashTime(), 0);
}

QTEST_MAIN(CaretBlinkTest)
#include "tst_caretblink.moc"
