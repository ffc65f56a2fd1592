#include "ClientFence.h"
#include "ServiceTestEnv.h"
#include "RefServiceControl.h"
#include "ServiceSession.h"
#include "TimerFence.h"
#include "ctrl/TextTransCtrl.h"
#include "app/Startup.h"
#include "platform/Platform.h"
#include "service/RequestService.h"
#include "state/State.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// The text page in a real engine against the reference service, from a translation
// to an edited sentence: the picked pair shows its examples and terms, typing in the
// smart editor brings the suggested sentence and word candidates, a candidate is
// taken with its number key, and confirming puts the sentence into the result with
// the later positions moved. Under the software scene graph (as this test runs) none of
// it makes a graphical effect, nor so the CPU OpenGL stack.
class SmartEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void translateSuggestEditConfirm();

private:
    QQuickItem* find(const char* name) const;
    QStringList effectItems() const;
    void click(QQuickItem* item);
    void typeText(const QString& text);
    // The smart editor's suggestion requests the service has received.
    int dynamicRequests();

    ServiceTestEnv m_env;
    QQuickWindow* m_window = nullptr;
};

void SmartEditorTest::initTestCase()
{
    QVERIFY(m_env.start());
    RequestService::setAttemptTimeoutForTesting(10000);
    QVERIFY(ServiceSession::signIn(*m_env.control(), "editor"));
    Startup::registerTableModels();
}

void SmartEditorTest::cleanupTestCase()
{
    Platform::install(nullptr);
}

QQuickItem* SmartEditorTest::find(const char* name) const
{
    return m_window->findChild<QQuickItem*>(QLatin1String(name));
}

// Every graphical effect (shadow, glow, mask) is built from these two items.
QStringList SmartEditorTest::effectItems() const
{
    QStringList found;
    QList<QQuickItem*> pending{m_window->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeLast();
        if (item->inherits("QQuickShaderEffect") || item->inherits("QQuickShaderEffectSource"))
            found << QString::fromLatin1(item->metaObject()->className());
        pending << item->childItems();
    }
    return found;
}

namespace {

// The CPU OpenGL stack: Mesa's software driver and the LLVM it compiles shaders with.
QStringList cpuOpenGlMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("/proc/self/maps unreadable")};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if ((line.contains("libLLVM") || line.contains("swrast_dri")) && !found.contains(line.mid(line.indexOf('/'))))
            found << QString::fromLocal8Bit(line.mid(line.indexOf('/')));
    }
    return found;
}
} // namespace

void SmartEditorTest::click(QQuickItem* item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void SmartEditorTest::typeText(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(m_window, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, m_window, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void SmartEditorTest::translateSuggestEditConfirm()
{
    State* state = State::instance();
    QQmlApplicationEngine engine;
    Startup::setContextProperties(engine.rootContext(), "glossamericon", "PingFang SC");
    engine.loadData("import QtQuick 2.15\nimport QtQuick.Window 2.15\n"
                    "Window { width: 1500; height: 1000; visible: true\n"
                    "  Loader { anchors.fill: parent; source: \"qrc:/ui/pages/textTrans/TextTransPage.qml\" } }");
    QCOMPARE(engine.rootObjects().size(), 1);
    m_window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTRY_VERIFY_WITH_TIMEOUT(state->textTransLangData().size() > 3, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(state->textTransSugLangData().contains("zh"), 10000);
    state->setTextTransStreamed(true);

    // Translate: two Chinese sentences, detected, into English.
    QQuickItem* input = find("inputArea");
    QVERIFY(input);
    click(input);
    typeText(QStringLiteral("今天天气很好。我爱猫。"));
    QTRY_COMPARE_WITH_TIMEOUT(state->textTransResult(), QString("Today weather very good. I love cat."), 15000);
    QQuickItem* result = find("resultArea");
    QTRY_COMPARE(result->property("text").toString(), state->textTransResult());

    // The first pair is picked at once: its examples and terms arrive.
    QTRY_VERIFY(find("detailLoader")->property("active").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(state->textTransSelectSugStcs().size(), 3, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(state->textTransSelectSugTerms().size(), 3, 10000);
    QCOMPARE(state->textTransSelectSugStcs().first().toMap().value("trans").toString(),
             QString("The weather is very good today."));
    QCOMPARE(state->textTransSelectSugTerms().first().toMap().value("source").toString(), QStringLiteral("今天"));
    QTRY_VERIFY(find("exampleArea") && find("exampleArea")->isVisible());
    QTRY_VERIFY(find("termList")->isVisible());
    QCOMPARE(state->textTransDynamicSugStc(), QString("Today weather very good."));

    // Into the smart editor: focusing asks for the whole sentence as a tip.
    QQuickItem* panel = find("smartEditorPanel");
    QVERIFY(panel);
    QQuickItem* editor = panel->findChild<QQuickItem*>("smartEditor");
    QVERIFY(editor);
    click(editor);
    QTRY_VERIFY(panel->property("editorFocused").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(state->textTransDynamicSugTips(), QString("Today weather very good."), 10000);

    typeText("Today w");
    QTRY_COMPARE_WITH_TIMEOUT(state->textTransDynamicSugTips(), QString("Today weather very good."), 10000);
    QTRY_COMPARE(state->textTransDynamicSugStc(),
                 QString("<font color=#333333><b>Today w</b></font><font color=#0052D9>eather very good.</font>"));
    QTRY_VERIFY_WITH_TIMEOUT(!state->textTransDynamicSugIME().isEmpty(), 10000);
    QQuickItem* candidates = panel->findChild<QQuickItem*>("candidateWindow");
    QTRY_VERIFY(candidates->isVisible());
    QCOMPARE(state->textTransDynamicSugIME().first().toMap().value("text").toString(), QString("weather"));

    // The span tip too, as a reply would set it. Drawn by the software scene graph, the
    // page, the candidate list and the tip have made no effect and no OpenGL context.
    QCOMPARE(m_window->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    state->setTextTransSelectPartSugStcs({QStringLiteral("weather")});
    QTRY_VERIFY(find("tipPanel")->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->grabWindow();
    QVERIFY2(effectItems().isEmpty(), qPrintable(effectItems().join(", ")));
    QVERIFY2(cpuOpenGlMapped().isEmpty(), qPrintable(cpuOpenGlMapped().join(", ")));
    state->setTextTransSelectPartSugStcs({});

    // Candidate 1 by its number: the digit does not stay.
    QTest::keyClick(m_window, '1');
    QCOMPARE(panel->property("text").toString(), QString("Today weather"));
    QTRY_VERIFY(!candidates->isVisible());

    // Confirm: the sentence replaces the first one and the second moves with it.
    QQuickItem* confirm = panel->findChild<QQuickItem*>("confirmButton");
    QVERIFY(confirm && confirm->isVisible());
    click(confirm);
    QCOMPARE(result->property("text").toString(), QString("Today weather I love cat."));
    const QVariantList indexes = result->property("sentenceIndexes").toList();
    QCOMPARE(indexes.size(), 2);
    QCOMPARE(indexes.at(0).toMap().value("len").toInt(), 13);
    QCOMPARE(indexes.at(1).toMap().value("start").toInt(), 14);
    QCOMPARE(indexes.at(1).toMap().value("len").toInt(), 11);
    QVERIFY(state->m_textTransResultHumanModified);
    QCOMPARE(result->property("lastHighlightIndex").toInt(), 1);
    QCOMPARE(result->property("selectText2").toString(), QString("I love cat."));
    QCOMPARE(panel->property("text").toString(), QString());

    // The second pair, back in the editor: its own sentence is the tip.
    QTRY_VERIFY(panel->property("editorFocused").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(state->textTransDynamicSugTips(), QString("I love cat."), 10000);

    // "Clear" empties the input and the tip, and asks for nothing that brings it back.
    typeText("I l");
    QTRY_VERIFY_WITH_TIMEOUT(!state->textTransDynamicSugIME().isEmpty(), 10000);
    const int asked = dynamicRequests();
    click(panel->findChild<QQuickItem*>("clearButton"));
    QCOMPARE(panel->property("text").toString(), QString());
    QCOMPARE(state->textTransDynamicSugTips(), QString());
    // Past the suggestion debounce, then past the answer to anything it sent.
    QVERIFY(TimerFence::pass(TextTransCtrl::SuggestDelayMs));
    QVERIFY(ClientFence::pass());
    QCOMPARE(dynamicRequests(), asked);
    QCOMPARE(state->textTransDynamicSugTips(), QString());
    QVERIFY(state->textTransDynamicSugIME().isEmpty());

    // Typing while the reply is slow, then picking the first sentence in the result: the
    // late reply of the second pair shows no tip behind the first pair's empty editor.
    m_env.control()->delay("/api/imt", 800);
    typeText("I");
    QTRY_COMPARE_WITH_TIMEOUT(dynamicRequests(), asked + 1, 10000);
    QQuickItem* resultEditor = result->findChild<QQuickItem*>("editor");
    QVERIFY(resultEditor);
    QTest::mouseClick(m_window, Qt::LeftButton, {}, resultEditor->mapToScene(QPointF(20, 20)).toPoint());
    QTRY_COMPARE(result->property("lastHighlightIndex").toInt(), 0);
    QCOMPARE(panel->property("text").toString(), QString());
    QVERIFY(ClientFence::passHeldBack(*m_env.control(), 800)); // past the slow reply
    QCOMPARE(state->textTransDynamicSugTips(), QString());
    QCOMPARE(panel->findChild<QQuickItem*>("mirror")->property("text").toString(), QString());
}

int SmartEditorTest::dynamicRequests()
{
    int count = 0;
    for (const QJsonValue& request : m_env.control()->received("/api/imt")) {
        const QJsonObject body = QJsonDocument::fromJson(request.toObject().value("body").toString().toUtf8()).object();
        if (body.value("header").toObject().value("fn").toString() == QLatin1String("dynamic_suggestion"))
            ++count;
    }
    return count;
}

QTEST_MAIN(SmartEditorTest)
#include "tst_smarteditor.moc"
