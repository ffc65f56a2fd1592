#include "ServiceTestEnv.h"
#include "FakeSecretStore.h"
#include "RefService.h"
#include "RefServiceControl.h"
#include "ServiceSession.h"
#include "TestSandbox.h"
#include "app/Startup.h"
#include "platform/fake/FakePlatform.h"
#include "platform/Platform.h"
#include "service/RequestService.h"
#include "state/State.h"
#include "state/User.h"

#include <QAbstractItemModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

// The text page in a real engine against the reference service: typing translates,
// and the translation lands in the cloud history shown under the editors.
class TextTransPageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void typedTextIsTranslatedAndKept();
    void hoverMarkLinesUpWithTheText();
    void caretInViewAfterAQuickRunOfLines_data();
    void caretInViewAfterAQuickRunOfLines();

private:
    // The page in a window of its own, with the application's context; `window` stays
    // null where it failed.
    void loadPage(QQmlApplicationEngine& engine, QQuickWindow*& window);

    ServiceTestEnv m_env;
    RefService& m_ref = m_env.service();
    RefServiceControl* m_control = nullptr;
    QSharedPointer<FakeSecretStore> m_secrets;
};

void TextTransPageTest::initTestCase()
{
    QVERIFY(m_env.start());
    m_control = m_env.control();
    m_secrets = m_env.secrets();
    RequestService::setAttemptTimeoutForTesting(10000);
    QVERIFY(ServiceSession::signIn(*m_control, "typist"));
    Startup::registerTableModels();
}

void TextTransPageTest::cleanupTestCase()
{
    Platform::install(nullptr);
}

void TextTransPageTest::loadPage(QQmlApplicationEngine& engine, QQuickWindow*& window)
{
    Startup::setContextProperties(engine.rootContext(), "glossamericon", "PingFang SC");
    engine.loadData("import QtQuick 2.15\nimport QtQuick.Window 2.15\n"
                    "Window { width: 1400; height: 900; visible: true\n"
                    "  Loader { objectName: \"pageLoader\"; anchors.fill: parent;"
                    "           source: \"qrc:/ui/pages/textTrans/TextTransPage.qml\" } }");
    QCOMPARE(engine.rootObjects().size(), 1);
    auto* shown = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    window = shown;
}

void TextTransPageTest::typedTextIsTranslatedAndKept()
{
    State* state = State::instance();
    QVERIFY(state->textTransStreamed());
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    loadPage(engine, window);
    QVERIFY(window);
    auto* page = window->findChild<QQuickItem*>("textTransPage");
    QVERIFY(page);

    // The mount loads the language lists and the (empty) first history page.
    QTRY_VERIFY_WITH_TIMEOUT(state->textTransLangData().size() > 3, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(state->textTransHistory().size(), 1, 10000);
    auto* loader = page->findChild<QObject*>("historyLoader");
    QVERIFY(loader);
    QTRY_VERIFY(loader->property("item").value<QObject*>());
    QObject* history = loader->property("item").value<QObject*>();
    auto* model = history->property("model").value<QAbstractItemModel*>();
    QVERIFY2(model, "the history panel has no TextTransTableModel");
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 0).data(103).toString(), QString("$end"));

    auto* input = page->findChild<QQuickItem*>("inputArea");
    QVERIFY(input);
    const QPointF centre = input->mapToScene(QPointF(input->width() / 2, input->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    const QString typed = QStringLiteral("I love cat.");
    for (const QChar c : typed)
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, c.toLatin1(), Qt::NoModifier);
    QCOMPARE(input->property("text").toString(), typed);

    QTRY_VERIFY_WITH_TIMEOUT(!state->textTransResult().isEmpty(), 15000);
    QCOMPARE(state->textTransSourceLang(), QString("en"));
    const QString result = state->textTransResult();
    auto* resultArea = page->findChild<QQuickItem*>("resultArea");
    QVERIFY(resultArea);
    QTRY_COMPARE(resultArea->property("text").toString(), result);

    // The upload waits out its debounce; the new row heads the list and the model.
    QTRY_COMPARE_WITH_TIMEOUT(state->textTransHistory().size(), 2, 20000);
    const QVariantMap row = state->textTransHistory().first().toMap();
    QCOMPARE(row.value("text").toString(), typed);
    QCOMPARE(row.value("result").toString(), result);
    QCOMPARE(m_control->received("/api/transtask/addTransHistory").size(), 1);
    // The detected language (English) replaced the selected "auto" and took the target's
    // place; the new pair is shown, and the text was sent once, not again for the pair.
    QCOMPARE(state->textTransTargetLang(), QString("zh"));
    int analyses = 0;
    for (const QJsonValue& request : m_control->received("/api/imt")) {
        const QJsonObject body = QJsonDocument::fromJson(request.toObject().value("body").toString().toUtf8()).object();
        if (body.value("header").toObject().value("fn").toString() == "text_analysis")
            ++analyses;
    }
    QCOMPARE(analyses, 1);

    // Emptying the input brings the history panel back with the new row on top.
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Backspace);
    QCOMPARE(input->property("text").toString(), QString());
    QTRY_VERIFY(loader->property("item").value<QObject*>());
    history = loader->property("item").value<QObject*>();
    QTRY_VERIFY(history->property("visible").toBool());
    model = history->property("model").value<QAbstractItemModel*>();
    QVERIFY(model);
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->index(0, 0).data(100).toString(), typed);
    QCOMPARE(model->index(0, 0).data(104).toString(), QString("en"));
}

// With the controller's fixed line height, the hover mark (drawn by a layer of its own)
// lies exactly under the text it marks, on every line of a text of several paragraphs.
void TextTransPageTest::hoverMarkLinesUpWithTheText()
{
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    loadPage(engine, window);
    QVERIFY(window);
    auto* input = window->findChild<QQuickItem*>("inputArea");
    QVERIFY(input);
    auto* area = input->findChild<QQuickItem*>("main");
    QVERIFY(area);
    auto* editor = area->findChild<QQuickItem*>("editor");
    auto* layer = area->findChild<QQuickItem*>("hoverLayer");
    QVERIFY(editor && layer);

    const QString text = QStringLiteral("First line of the text.\nSecond one, a little longer than the first.\n\n"
                                        "A third after an empty line.");
    QVERIFY(QMetaObject::invokeMethod(input, "setText", Q_ARG(QVariant, text), Q_ARG(QVariant, true)));
    QCOMPARE(input->property("text").toString(), text);
    QVERIFY(QMetaObject::invokeMethod(area, "showHover", Q_ARG(QVariant, 0), Q_ARG(QVariant, text.length())));
    QCOMPARE(area->property("hoveredText").toString(), text);
    for (int i = 0; i <= text.length(); i += 7) {
        QRectF inEditor, inLayer;
        QVERIFY(QMetaObject::invokeMethod(editor, "positionToRectangle", Q_RETURN_ARG(QRectF, inEditor), Q_ARG(int, i)));
        QVERIFY(QMetaObject::invokeMethod(layer, "positionToRectangle", Q_RETURN_ARG(QRectF, inLayer), Q_ARG(int, i)));
        QVERIFY2(inEditor == inLayer, qPrintable(QString("position %1").arg(i)));
    }
    QVERIFY(editor->property("cursorRectangle").toRectF().height() > 0);
}

// After a quick run of lines typed into the smart editor (a key each 10 ms, Return after
// each line) that takes it past the bottom of the window, the view ends on the caret once
// everything has settled: the suggestion above the editor, which repeats the typed
// text, takes more lines a moment later and pushes the editor down.
void TextTransPageTest::caretInViewAfterAQuickRunOfLines_data()
{
    QTest::addColumn<int>("fontLevel");
    QTest::newRow("default font") << 0;
    QTest::newRow("large font") << 2;
}

void TextTransPageTest::caretInViewAfterAQuickRunOfLines()
{
    QFETCH(int, fontLevel);
    State* state = State::instance();
    state->setWindowFontSize(fontLevel);
    const auto defaultFont = qScopeGuard([state] { state->setWindowFontSize(0); });
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    loadPage(engine, window);
    QVERIFY(window);
    window->resize(1000, 700);
    auto* page = window->findChild<QQuickItem*>("textTransPage");
    auto* flick = page->findChild<QQuickItem*>("pageFlick");
    auto* input = page->findChild<QQuickItem*>("inputArea");
    QVERIFY(page && flick && input);
    QTRY_VERIFY_WITH_TIMEOUT(state->textTransSugLangData().contains("zh"), 10000);
    QTRY_COMPARE(window->height(), 700);
    QVERIFY(QMetaObject::invokeMethod(input, "setText", Q_ARG(QVariant, QString::fromUtf8("今天天气很好。我爱猫。")),
                                      Q_ARG(QVariant, true)));
    QTRY_VERIFY_WITH_TIMEOUT(!state->textTransResult().isEmpty(), 15000);
    QQuickItem* panel = nullptr;
    QTRY_VERIFY((panel = page->findChild<QQuickItem*>("smartEditorPanel")));
    auto* editor = panel->findChild<QQuickItem*>("smartEditor")->findChild<QQuickItem*>("editor");
    QVERIFY(editor);
    QTRY_COMPARE_WITH_TIMEOUT(state->textTransDynamicSugStc(), QString("Today weather very good."), 10000);
    QVERIFY(QMetaObject::invokeMethod(panel, "getFocus"));
    QTRY_VERIFY(editor->hasActiveFocus());

    const int lines = 16;
    for (int i = 0; i < lines; ++i) {
        QTest::keyClick(window, Qt::Key_X, Qt::NoModifier, 10);
        QTest::keyClick(window, Qt::Key_Q, Qt::NoModifier, 10);
        QTest::keyClick(window, Qt::Key_Return, Qt::NoModifier, 10);
    }
    QCOMPARE(editor->property("text").toString(), QString("xq\n").repeated(lines));
    // The suggestion for the whole run has come and been laid out, and the view holds
    // still over a drawn frame.
    QTRY_VERIFY_WITH_TIMEOUT(state->textTransDynamicSugStc().count("xq") == lines, 15000);
    auto caretInFlick = [&] {
        return editor->mapRectToItem(flick, editor->property("cursorRectangle").toRectF());
    };
    QString last;
    QTRY_VERIFY_WITH_TIMEOUT([&] {
        QSignalSpy drawn(window, &QQuickWindow::frameSwapped);
        window->update();
        drawn.wait(10000);
        const QRectF caret = caretInFlick();
        const QString now = QString("%1 %2 %3").arg(flick->property("contentY").toDouble())
                                .arg(flick->property("contentHeight").toDouble()).arg(caret.y());
        const bool same = now == last;
        last = now;
        return same;
    }(), 20000);
    const QRectF caret = caretInFlick();
    QVERIFY2(flick->property("contentY").toDouble() > 0, "the view has moved down");
    QVERIFY2(caret.top() >= 0 && caret.bottom() <= flick->height(),
             qPrintable(QString("the caret (%1..%2) lies outside the view (0..%3)")
                            .arg(caret.top()).arg(caret.bottom()).arg(flick->height())));
}

QTEST_MAIN(TextTransPageTest)
#include "tst_texttranspage.moc"
