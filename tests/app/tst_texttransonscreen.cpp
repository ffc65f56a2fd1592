#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include "AppDriver.h"
#include "AppProcess.h"
#include "ServiceSession.h"
#include "ServiceTestEnv.h"
#include "TestDesktop.h"

// The text page of the real executable in its main window as it opens under a window
// manager, and maximised, typed into with real X input: after a quick run of lines the
// smart editor's caret is in view, and after a long text is replaced by a short one the
// page's view lies inside its content. On a small screen under a dock, too, the page's
// tag shows whole between the boxes and the history panel.
class TextTransOnScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void caretAndViewOnScreen_data();
    void caretAndViewOnScreen();
    void tagOffTheHistory_data();
    void tagOffTheHistory();

private:
    // A desktop of that size (with a dock of that height along its bottom), the
    // executable started on it in the language and font level, signed in on the text page.
    void startSignedIn(const QSize& screen, int dock, const QString& language, int fontLevel);
    QString m_mainId;
    // The page's scroll position and content height, read from where its items are.
    struct View
    {
        bool found = false;
        double contentY = 0;
        double contentHeight = 0;
        double height = 0;
        QRectF flick;
    };
    View view() const;
    // Waits until the page's layout and view have held still over a few writes of the map.
    bool settled(const QStringList& caretPath);
    bool paste(const QString& text, bool replaceAll);
    // What shows of a main-window item (empty when nothing does).
    QRectF shown(const QStringList& names) const;
    // Turns the wheel over the page (up or down) until the item shows in full or at least
    // `least` pixels high.
    bool scrollUntilShown(const QStringList& names, bool down, double least);
    // Clicks the middle of what shows of a main-window item once it holds still, and
    // waits until it has the focus.
    bool clickShown(const QStringList& names);
    bool viewInsideContent(const QString& what);
    void picture(const QString& name);

    ServiceTestEnv m_env;
    QString m_user = QStringLiteral("screen-typist");
    QScopedPointer<TestDesktop> m_desktop;
    QScopedPointer<AppProcess> m_app;
    QScopedPointer<AppDriver> m_driver;
    QScopedPointer<QProcess> m_clipboard;
    QTemporaryDir m_scratch;
};

void TextTransOnScreenTest::initTestCase()
{
    if (!TestDesktop::windowManagerInstalled() || QStandardPaths::findExecutable("xclip").isEmpty())
        QSKIP("needs openbox and xclip (tools/install-deps.sh)");
    QVERIFY(m_env.start());
    QVERIFY(ServiceSession::signIn(*m_env.control(), m_user));
}

void TextTransOnScreenTest::cleanup()
{
    if (m_clipboard) {
        m_clipboard->kill();
        m_clipboard->waitForFinished(5000);
        m_clipboard.reset();
    }
    m_driver.reset();
    m_app.reset();
    m_desktop.reset();
}

TextTransOnScreenTest::View TextTransOnScreenTest::view() const
{
    View v;
    const AppDriver::Item flick = m_driver->item("mainWindow", {"textTransPage", "pageFlick"});
    const AppDriver::Item content = m_driver->item("mainWindow", {"textTransPage", "pageContent"});
    if (!flick.found || !content.found)
        return v;
    v.found = true;
    v.flick = flick.rect;
    v.contentY = flick.rect.y() - content.rect.y();
    v.contentHeight = content.rect.height();
    v.height = flick.rect.height();
    return v;
}

bool TextTransOnScreenTest::settled(const QStringList& caretPath)
{
    return m_driver->waitSteady([&] {
        const View v = view();
        const AppDriver::Item caret = m_driver->item("mainWindow", caretPath);
        if (!v.found || !caret.found)
            return QString();
        return QString("%1 %2 %3 %4").arg(v.contentY).arg(v.contentHeight).arg(v.height).arg(caret.rect.y());
    }, 3, 60000);
}

bool TextTransOnScreenTest::paste(const QString& text, bool replaceAll)
{
    if (m_clipboard) {
        m_clipboard->kill();
        m_clipboard->waitForFinished(5000);
    }
    m_clipboard.reset(new QProcess);
    m_clipboard->start("xclip", {"-selection", "clipboard", "-i", "-quiet"});
    if (!m_clipboard->waitForStarted(10000))
        return false;
    m_clipboard->write(text.toUtf8());
    m_clipboard->closeWriteChannel();
    // xclip takes the clipboard once it has read its input: a paste before that would
    // paste what was there.
    const bool owned = m_driver->waitFor([&] {
        QProcess reader;
        reader.start("xclip", {"-selection", "clipboard", "-o"});
        return reader.waitForFinished(10000) && QString::fromUtf8(reader.readAllStandardOutput()) == text;
    }, 60000);
    if (!owned)
        return false;
    QStringList keys{"key", "--delay", "60"};
    if (replaceAll)
        keys << "ctrl+a";
    keys << "ctrl+v";
    return AppDriver::xdo(keys);
}

QRectF TextTransOnScreenTest::shown(const QStringList& names) const
{
    for (const QJsonValue& w : m_driver->windows()) {
        if (w.toObject().value("window").toString() != QLatin1String("mainWindow"))
            continue;
        for (const QJsonValue& v : w.toObject().value("items").toArray()) {
            const QJsonObject o = v.toObject();
            if (!o.value("path").toString().endsWith(names.join('/')))
                continue;
            const QJsonArray r = o.value("shown").toArray();
            return QRectF(r.at(0).toDouble(), r.at(1).toDouble(), r.at(2).toDouble(), r.at(3).toDouble());
        }
    }
    return {};
}

bool TextTransOnScreenTest::scrollUntilShown(const QStringList& names, bool down, double least)
{
    const QString id = m_app->waitForWindow("^Glossamer$");
    const QRect geometry = AppProcess::windowGeometry(id);
    for (int i = 0; i < 60; ++i) {
        const AppDriver::Item item = m_driver->item("mainWindow", names);
        const QRectF part = shown(names);
        if (item.found && part.height() >= qMin(least, item.rect.height()))
            return true;
        const View v = view();
        if (!v.found)
            return false;
        if (!AppDriver::movePointer(geometry.topLeft() + v.flick.center().toPoint())
            || !AppDriver::xdo({"click", down ? "5" : "4"}))
            return false;
        // Each turn of the wheel once the view has moved; a view that no longer moves has
        // come to its end.
        if (!m_driver->waitFor([&] {
                const View now = view();
                return now.found && now.contentY != v.contentY;
            }, 10000))
            break;
    }
    const AppDriver::Item item = m_driver->item("mainWindow", names);
    return item.found && shown(names).height() >= qMin(least, item.rect.height());
}

bool TextTransOnScreenTest::clickShown(const QStringList& names)
{
    const QString id = m_app->waitForWindow("^Glossamer$");
    // A view the wheel has set moving goes on a while: a click where the map last put
    // the item may land on its neighbour, so click once it holds still, and again if
    // the focus did not come.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QRectF part;
        const bool still = m_driver->waitSteady([&] {
            part = shown(names);
            return part.isEmpty() ? QString()
                                  : QString("%1 %2 %3 %4").arg(part.x()).arg(part.y()).arg(part.width()).arg(part.height());
        }, 3, 30000);
        if (!still)
            return false;
        const QRect geometry = AppProcess::windowGeometry(id);
        if (!AppDriver::xdo({"windowfocus", "--sync", id})
            || !AppDriver::movePointer(geometry.topLeft() + part.center().toPoint()) || !AppDriver::xdo({"click", "1"}))
            return false;
        if (m_driver->waitFor([&] { return m_driver->item("mainWindow", names).focused; }, 10000))
            return true;
    }
    qWarning("a click on %s did not give it the focus", qPrintable(names.join('/')));
    return false;
}

bool TextTransOnScreenTest::viewInsideContent(const QString& what)
{
    const View v = view();
    qInfo("%s: the view at %.1f of %.1f, %.1f high", qPrintable(what), v.contentY, v.contentHeight, v.height);
    return v.found && v.contentY >= -0.5 && v.contentY <= qMax(0.0, v.contentHeight - v.height) + 0.5;
}

void TextTransOnScreenTest::picture(const QString& name)
{
    const QString folder = qEnvironmentVariable("GLOSSAMER_TEST_BINARY_DIR");
    if (!folder.isEmpty() && QDir().mkpath(folder + "/screenshots"))
        m_desktop->grab().save(folder + "/screenshots/" + name + ".png");
}

void TextTransOnScreenTest::caretAndViewOnScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("fontLevel");
    QTest::newRow("1280x720-zh-default") << QSize(1280, 720) << "zh" << 0;
    QTest::newRow("1280x720-en-large") << QSize(1280, 720) << "en" << 2;
    QTest::newRow("768x472-en-default") << QSize(768, 472) << "en" << 0;
    QTest::newRow("768x472-zh-large") << QSize(768, 472) << "zh" << 2;
}

void TextTransOnScreenTest::startSignedIn(const QSize& screen, int dock, const QString& language, int fontLevel)
{
    m_desktop.reset(new TestDesktop(screen));
    QVERIFY2(m_desktop->start(), qPrintable(m_desktop->errorText()));
    m_desktop->enter();
    if (dock > 0)
        QVERIFY2(m_desktop->setBottomDock(dock), "the window manager left the dock's strip in the work area");
    m_app.reset(new AppProcess);
    {
        QSettings settings(m_app->settingsPath(), QSettings::IniFormat);
        settings.setValue("language", language);
        settings.setValue("fontSize", QString::number(fontLevel));
    }
    const QString mapPath = m_scratch.filePath(QString(QTest::currentDataTag()) + "-items.json");
    m_app->setEnvironmentValue("GLOSSAMER_TEST_ITEM_MAP", mapPath);
    m_driver.reset(new AppDriver(*m_app, mapPath));
    m_app->start();
    m_mainId = m_app->waitForWindow("^Glossamer$");
    QVERIFY2(!m_mainId.isEmpty(), "no main window");
    m_driver->setMainWindow(m_mainId);
    QVERIFY(m_driver->signIn(m_user, "pw-" + m_user));
    QVERIFY2(m_driver->waitItem("mainWindow", {"textTransPage", "inputArea"}, 30000).found, "not signed in");
}

void TextTransOnScreenTest::caretAndViewOnScreen()
{
    QFETCH(QSize, screen);
    QFETCH(QString, language);
    QFETCH(int, fontLevel);
    const QString row = QTest::currentDataTag();

    startSignedIn(screen, 0, language, fontLevel);
    if (QTest::currentTestFailed())
        return;
    const QString mainId = m_mainId;

    QString longText;
    for (int i = 1; longText.size() < 1500; ++i)
        longText += QString::fromUtf8("第%1行：今天天气很好，我们去公园散步吧。\n").arg(i);
    // No suggestions for Japanese: the page shrinks to the two boxes.
    const QString otherText = QString::fromUtf8("こんにちは。");
    const QString shortText = QString::fromUtf8("今天天气很好。我爱猫。");
    auto resultIs = [&](const std::function<bool(const QString&)>& test) {
        return m_driver->waitFor([&] { return test(m_driver->item("mainWindow", {"resultArea", "editor"}).text); },
                                 30000);
    };

    for (const QString& pass : {QStringLiteral("window"), QStringLiteral("maximised")}) {
        const QString shot = "texttrans-onscreen-" + row + "-" + pass;
        QVERIFY(scrollUntilShown({"inputArea", "main", "editor"}, false, 60));
        QVERIFY(clickShown({"inputArea", "main", "editor"}));
        QVERIFY(paste(longText, true));
        QVERIFY(resultIs([](const QString& t) { return t.size() > 500; }));
        QVERIFY(settled({"inputArea", "caret"}));

        // A long text replaced by a short one: the view comes back inside the content.
        QVERIFY(paste(otherText, true));
        QVERIFY(resultIs([](const QString& t) { return t == QLatin1String("Hello."); }));
        QVERIFY(settled({"inputArea", "caret"}));
        QVERIFY2(viewInsideContent(shot + " after a short text"), "the view lies past the content's end");
        picture(shot + "-short");

        QVERIFY(paste(longText, true));
        QVERIFY(resultIs([](const QString& t) { return t.size() > 500; }));
        QVERIFY(paste(shortText, true));
        QVERIFY(resultIs([](const QString& t) { return t.startsWith(QLatin1String("Today")); }));
        QVERIFY(settled({"inputArea", "caret"}));
        QVERIFY2(viewInsideContent(shot + " after a short text with its reference"),
                 "the view lies past the content's end");

        // A quick run of lines in the smart editor of the first sentence pair.
        const QStringList smartEditor{"smartEditorPanel", "smartEditor", "editor"};
        QVERIFY(m_driver->waitItem("mainWindow", smartEditor, 30000).found);
        QVERIFY(scrollUntilShown(smartEditor, true, 60));
        QVERIFY(clickShown(smartEditor));
        QStringList keys{"key", "--delay", "10"};
        for (int i = 0; i < 14; ++i)
            keys << "x" << "q" << "Return";
        QVERIFY(AppDriver::xdo(keys));
        QVERIFY2(m_driver->waitFor([&] { return m_driver->item("mainWindow", smartEditor).text.count("xq") == 14; },
                                   30000),
                 qPrintable("the smart editor holds: " + m_driver->item("mainWindow", smartEditor).text));
        QVERIFY(m_driver->waitFor([&] {
            return m_driver->item("mainWindow", {"smartEditorPanel", "suggestion"}).text.count("xq") == 14;
        }, 30000));
        QVERIFY(settled({"smartEditorPanel", "caret"}));
        const View lines = view();
        const QRectF caret = m_driver->item("mainWindow", {"smartEditorPanel", "caret"}).rect;
        qInfo("%s after the lines: the view at %.1f of %.1f, %.1f high at %.1f; the caret at %.1f..%.1f",
              qPrintable(shot), lines.contentY, lines.contentHeight, lines.height, lines.flick.y(), caret.top(),
              caret.bottom());
        picture(shot + "-lines");
        QVERIFY2(caret.top() >= lines.flick.top() - 0.5 && caret.bottom() <= lines.flick.bottom() + 0.5,
                 "the smart editor's caret lies outside the view");
        QVERIFY(AppDriver::xdo({"key", "--delay", "60", "ctrl+a", "BackSpace"}));
        QVERIFY(m_driver->waitFor([&] {
            return m_driver->item("mainWindow", smartEditor).text.isEmpty();
        }, 30000));

        if (pass == QLatin1String("window")) {
            // A double click on the title bar maximises the window.
            const QRect frame = m_desktop->frameGeometry(mainId);
            const QRect client = AppProcess::windowGeometry(mainId);
            QVERIFY(AppDriver::movePointer(QPoint(frame.center().x(), (frame.top() + client.top()) / 2)));
            QVERIFY(AppDriver::xdo({"click", "--repeat", "2", "--delay", "80", "1"}));
            QVERIFY(m_driver->waitFor([&] {
                return AppProcess::windowGeometry(mainId).size() != client.size()
                       && m_desktop->frameGeometry(mainId).size() == m_desktop->workArea().size();
            }, 30000));
        }
    }
}

void TextTransOnScreenTest::tagOffTheHistory_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("dock");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("fontLevel");
    QTest::newRow("1280x720-en-large") << QSize(1280, 720) << 0 << "en" << 2;
    QTest::newRow("1280x720-zh-default") << QSize(1280, 720) << 0 << "zh" << 0;
    for (const char* language : {"en", "zh"})
        for (int fontLevel : {0, 2})
            QTest::addRow("768x472-dock-%s-%s", language, fontLevel ? "large" : "default")
                << QSize(768, 472) << 40 << language << fontLevel;
}

// With the input empty, the page's tag and the history panel under it, at the main
// window's start size and maximised: the panel's background hides nothing of the tag.
void TextTransOnScreenTest::tagOffTheHistory()
{
    QFETCH(QSize, screen);
    QFETCH(int, dock);
    QFETCH(QString, language);
    QFETCH(int, fontLevel);
    const QString row = QTest::currentDataTag();

    startSignedIn(screen, dock, language, fontLevel);
    if (QTest::currentTestFailed())
        return;
    const QStringList tagPath{"textTransPage", "pageTag"};
    const QStringList historyPath{"textTransPage", "historyLoader"};
    for (const QString& pass : {QStringLiteral("window"), QStringLiteral("maximised")}) {
        const QString shot = "texttrans-tag-" + row + "-" + pass;
        AppDriver::Item tag;
        AppDriver::Item history;
        QVERIFY(m_driver->waitSteady([&] {
            tag = m_driver->item("mainWindow", tagPath);
            history = m_driver->item("mainWindow", historyPath);
            if (!tag.found || !history.found)
                return QString();
            return QString("%1 %2 %3 %4").arg(tag.rect.y()).arg(tag.rect.height()).arg(history.rect.y())
                .arg(history.rect.height());
        }, 3, 60000));
        const QRectF meet = tag.rect.intersected(history.rect);
        qInfo("%s: the tag %.1f..%.1f, the history from %.1f", qPrintable(shot), tag.rect.top(), tag.rect.bottom(),
              history.rect.top());
        picture(shot);
        QVERIFY2(meet.width() <= 0.5 || meet.height() <= 0.5,
                 qPrintable(QString("%1: the history panel (from %2) covers the tag (%3..%4)").arg(shot)
                                .arg(history.rect.top()).arg(tag.rect.top()).arg(tag.rect.bottom())));
        if (pass == QLatin1String("window")) {
            const QSize before = AppProcess::windowGeometry(m_mainId).size();
            QVERIFY2(m_desktop->maximise(m_mainId), "the main window was not maximised");
            // Laid out again at its new size.
            QVERIFY(m_driver->waitFor([&] {
                const QSize now = AppProcess::windowGeometry(m_mainId).size();
                for (const QJsonValue& w : m_driver->windows()) {
                    const QJsonObject o = w.toObject();
                    if (o.value("window").toString() == QLatin1String("mainWindow"))
                        return now != before && QSize(o.value("width").toInt(), o.value("height").toInt()) == now;
                }
                return false;
            }, 30000));
        }
    }
}

QTEST_MAIN(TextTransOnScreenTest)
#include "tst_texttransonscreen.moc"
