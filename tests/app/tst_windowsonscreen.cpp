#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include "AppDriver.h"
#include "AppProcess.h"
#include "MappedAppRun.h"
#include "ServiceSession.h"
#include "ServiceTestEnv.h"
#include "TestDesktop.h"
#include "service/TermSentService.h"
#include "service/TermService.h"

// The windows the main window opens, opened as a user opens them (the sidebar, its
// menu, the about window's button) in the real executable, under a window manager on
// small screens: each opens with its frame inside the screen's work area, centred on
// the screen unless its frame must move to come in, and shows every one of its
// controls inside itself, at the size it opens with (the base windows' pop-ups too).
// The settings window keeps that size on both tabs. The room a window opens with is its
// own: a change of the work area later grows no open window.
class WindowsOnScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { m_desktop.reset(); }
    void openInsideTheScreen_data();
    void openInsideTheScreen();
    void basePopUpsUnderADock_data();
    void basePopUpsUnderADock();
    void roomKeptWhileOpen();
    void tinyWorkArea();

private:
    struct Opened
    {
        QString id;
        QRect frame;
        QRect client;
    };
    using Run = MappedAppRun;
    // A desktop of that size (with a dock of that height along its bottom), the
    // executable started on it in the language and font level and signed in.
    void startSignedIn(Run& run, const QSize& screen, int dock, const QString& language, int fontLevel);
    // The window of that object name once its `ready` item shows, found by its title.
    Opened waitWindow(AppDriver& driver, AppProcess& app, const QString& name, const QStringList& ready);
    void measure(AppDriver& driver, Opened& window, const QString& name);
    // The frame in the area (the work area unless another is given), the bare window
    // centred in `centredIn` (the whole screen unless another is given) where its frame
    // then lies in that area, every shown item inside the window; a picture of the
    // screen when pictures are kept.
    void checkOnScreen(AppDriver& driver, const Opened& window, const QString& name, const QString& shot,
                       QRect area = QRect(), QRect centredIn = QRect());
    bool closeWindow(AppDriver& driver, const Opened& window, const QString& name);
    void checkBaseWindows(Run& run, const QString& row);

    ServiceTestEnv m_env;
    QString m_user = QStringLiteral("screen-user");
    QScopedPointer<TestDesktop> m_desktop;
};

void WindowsOnScreenTest::initTestCase()
{
    if (!TestDesktop::windowManagerInstalled())
        QSKIP("openbox is not installed: these windows are checked under a window manager (tools/install-deps.sh)");
    QVERIFY(m_env.start());
    QVERIFY(ServiceSession::signIn(*m_env.control(), m_user));
    // A base of each kind with a few entries: the windows show their whole layout,
    // the pager included.
    for (QSharedPointer<RepoService> service : {QSharedPointer<RepoService>(QSharedPointer<TermService>::create()),
                                                QSharedPointer<RepoService>(QSharedPointer<TermSentService>::create())}) {
        const QVariantMap added = ServiceTestEnv::await(
            [&](RequestCallback done) { service->addRepo("Engineering", "en", "zh", true, done); });
        const QString repoId = added.value("id").toString();
        QVERIFY(!repoId.isEmpty());
        for (int i = 1; i <= 3; ++i) {
            const QVariantMap entry = ServiceTestEnv::await([&](RequestCallback done) {
                service->addRepoSent(repoId, QString("load test %1").arg(i), QString::fromUtf8("负载测试 %1").arg(i),
                                     done);
            });
            QVERIFY(entry.value("$ok").toBool());
        }
    }
}

void WindowsOnScreenTest::openInsideTheScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("fontLevel");
    QTest::addColumn<bool>("mainMaximised");
    QTest::addColumn<int>("dock");
    // Each screen in Chinese at the default font and in English at the Large one, the
    // widest text there is.
    QTest::newRow("1280x720-en-large") << QSize(1280, 720) << "en" << 2 << false << 0;
    QTest::newRow("960x600-zh-default") << QSize(960, 600) << "zh" << 0 << false << 0;
    QTest::newRow("960x600-en-large") << QSize(960, 600) << "en" << 2 << false << 0;
    QTest::newRow("768x472-zh-default") << QSize(768, 472) << "zh" << 0 << false << 0;
    QTest::newRow("768x472-en-large") << QSize(768, 472) << "en" << 2 << false << 0;
    // A maximised window has no side or bottom border: its frame is no measure of the
    // frame of the windows that open.
    QTest::newRow("768x472-en-large-main-maximised") << QSize(768, 472) << "en" << 2 << true << 0;
    // A panel along the bottom: the work area is lower than the screen.
    QTest::newRow("768x472-en-large-dock") << QSize(768, 472) << "en" << 2 << false << 40;
    QTest::newRow("768x472-zh-large-dock") << QSize(768, 472) << "zh" << 2 << false << 40;
}

void WindowsOnScreenTest::startSignedIn(Run& run, const QSize& screen, int dock, const QString& language,
                                        int fontLevel)
{
    AppProcess& app = run.app;
    AppDriver& driver = run.driver;
    m_desktop.reset(new TestDesktop(screen));
    QVERIFY2(m_desktop->start(), qPrintable(m_desktop->errorText()));
    m_desktop->enter();
    if (dock > 0)
        QVERIFY2(m_desktop->setBottomDock(dock), "the window manager left the dock's strip in the work area");

    {
        QSettings settings(app.settingsPath(), QSettings::IniFormat);
        settings.setValue("language", language);
        settings.setValue("fontSize", QString::number(fontLevel));
    }
    app.start();
    run.mainId = app.waitForWindow("^Glossamer$");
    QVERIFY2(!run.mainId.isEmpty(), "no main window");
    driver.setMainWindow(run.mainId);
    QVERIFY(driver.signIn(m_user, "pw-" + m_user));
    QVERIFY2(driver.waitItem("mainWindow", {"sidebar", "termButton"}, 30000).found, "not signed in");
}

// The window's entry in the item map, empty when it does not show.
static QJsonObject mapWindow(const AppDriver& driver, const QString& name)
{
    for (const QJsonValue& w : driver.windows()) {
        if (w.toObject().value("window").toString() == name)
            return w.toObject();
    }
    return {};
}

WindowsOnScreenTest::Opened WindowsOnScreenTest::waitWindow(AppDriver& driver, AppProcess& app, const QString& name,
                                                            const QStringList& ready)
{
    Opened opened;
    if (!driver.waitItem(name, ready, 30000).found)
        return opened;
    const QString title = mapWindow(driver, name).value("title").toString();
    opened.id = app.waitForWindow("^" + QRegularExpression::escape(title) + "$", 30000);
    if (opened.id.isEmpty())
        return opened;
    measure(driver, opened, name);
    return opened;
}

// Framed by the window manager, and the items laid out at the window's size.
void WindowsOnScreenTest::measure(AppDriver& driver, Opened& window, const QString& name)
{
    driver.waitFor([&] {
        window.frame = m_desktop->frameGeometry(window.id);
        window.client = AppProcess::windowGeometry(window.id);
        const QJsonObject map = mapWindow(driver, name);
        return window.frame != window.client && window.client.isValid()
               && QSize(map.value("width").toInt(), map.value("height").toInt()) == window.client.size();
    }, 30000);
}

void WindowsOnScreenTest::checkOnScreen(AppDriver& driver, const Opened& window, const QString& name,
                                        const QString& shot, QRect area, QRect centredIn)
{
    if (area.isEmpty())
        area = m_desktop->workArea();
    if (centredIn.isEmpty())
        centredIn = QRect(QPoint(0, 0), m_desktop->screenSize());
    qInfo("%s: %dx%d at %d,%d (with its frame %dx%d at %d,%d) in the area %dx%d at %d,%d", qPrintable(shot),
          window.client.width(), window.client.height(), window.client.x(), window.client.y(),
          window.frame.width(), window.frame.height(), window.frame.x(), window.frame.y(), area.width(),
          area.height(), area.x(), area.y());
    const QString folder = qEnvironmentVariable("GLOSSAMER_TEST_BINARY_DIR");
    if (!folder.isEmpty() && QDir().mkpath(folder + "/screenshots"))
        m_desktop->grab().save(folder + "/screenshots/onscreen-" + shot + ".png");

    QVERIFY2(area.contains(window.frame),
             qPrintable(QString("%1: the window with its frame (%2x%3 at %4,%5) leaves its area (%6x%7 at %8,%9)")
                            .arg(shot).arg(window.frame.width()).arg(window.frame.height()).arg(window.frame.x())
                            .arg(window.frame.y()).arg(area.width()).arg(area.height()).arg(area.x())
                            .arg(area.y())));
    // The bare window centred, where its frame then lies in the area; else moved only
    // until the frame's edge meets the area's.
    const QPoint centred(centredIn.x() + (centredIn.width() - window.client.width()) / 2,
                         centredIn.y() + (centredIn.height() - window.client.height()) / 2);
    const QRect frameThere = window.frame.translated(centred - window.client.topLeft());
    const QString where = QString("%1: at %2,%3, centred at %4,%5").arg(shot).arg(window.client.x())
                              .arg(window.client.y()).arg(centred.x()).arg(centred.y());
    if (area.contains(frameThere)) {
        QVERIFY2(window.client.topLeft() == centred, qPrintable(where));
    } else {
        const QRect& frame = window.frame;
        const QPoint at = window.client.topLeft();
        const bool xNeeded = at.x() == centred.x()
                             || (at.x() > centred.x() ? frame.left() == area.left() : frame.right() == area.right());
        const bool yNeeded = at.y() == centred.y()
                             || (at.y() > centred.y() ? frame.top() == area.top() : frame.bottom() == area.bottom());
        QVERIFY2(xNeeded && yNeeded, qPrintable(where + ": moved further than its frame needs"));
    }
    // What shows of each item (a row half scrolled out of its view shows in part). The
    // map may catch a row between a change of its width and its next layout, which is
    // never drawn: what stays outside counts.
    const QRectF inside = QRectF(0, 0, window.client.width(), window.client.height()).adjusted(-0.5, -0.5, 0.5, 0.5);
    QStringList outside;
    driver.waitFor([&] {
        outside.clear();
        for (const QJsonValue& v : mapWindow(driver, name).value("items").toArray()) {
            const QJsonObject o = v.toObject();
            const QJsonArray s = o.value("shown").toArray();
            const QRectF shown(s.at(0).toDouble(), s.at(1).toDouble(), s.at(2).toDouble(), s.at(3).toDouble());
            if (!shown.isEmpty() && !inside.contains(shown))
                outside << QString("%1 (%2x%3 at %4,%5)").arg(o.value("path").toString()).arg(shown.width())
                               .arg(shown.height()).arg(shown.x()).arg(shown.y());
        }
        return outside.isEmpty();
    }, 10000);
    QVERIFY2(outside.isEmpty(), qPrintable(QString("%1: outside the %2x%3 window: %4").arg(shot)
                                               .arg(window.client.width()).arg(window.client.height())
                                               .arg(outside.join(", "))));
}

bool WindowsOnScreenTest::closeWindow(AppDriver& driver, const Opened& window, const QString& name)
{
    return AppProcess::closeWindow(window.id) && driver.waitFor([&] { return !driver.hasWindow(name); }, 30000);
}

// The base windows from the sidebar, with their base chosen and its entries shown; in
// each its two pop-ups, opened by their buttons and closed by Cancel: each inside the
// window with its buttons.
void WindowsOnScreenTest::checkBaseWindows(Run& run, const QString& row)
{
    AppDriver& driver = run.driver;
    for (const QString& kind : {"term", "termSent"}) {
        const QString name = kind + "Window";
        // Clicked once the sidebar holds still (after a maximise it is still being laid
        // out on a busy machine), and again should the click have missed.
        const QStringList button{"sidebar", kind + "Button"};
        bool opening = false;
        for (int attempt = 0; attempt < 3 && !opening; ++attempt) {
            QVERIFY(driver.waitSteady([&] {
                const AppDriver::Item b = driver.item("mainWindow", button);
                return b.found ? QString("%1 %2 %3 %4").arg(b.rect.x()).arg(b.rect.y()).arg(b.rect.width()).arg(b.rect.height())
                               : QString();
            }, 3, 30000));
            QVERIFY(driver.click(button));
            opening = driver.waitFor([&] { return driver.hasWindow(name); }, 15000);
        }
        QVERIFY2(opening, qPrintable(kind + ": the window did not open"));
        const Opened window = waitWindow(driver, run.app, name, {"entryPageBar"});
        QVERIFY2(!window.id.isEmpty(), qPrintable(kind + ": the window did not show its entries"));
        checkOnScreen(driver, window, name, row + "-" + kind);
        const QList<QPair<QString, QString>> pops{{"repoAddButton", "groupPop"}, {"fn_addEntry", "pairPop"}};
        for (const auto& pop : pops) {
            QVERIFY(driver.clickIn(name, window.id, {pop.first}));
            QVERIFY2(driver.waitItem(name, {pop.second + "Ok"}, 30000).found,
                     qPrintable(kind + ": " + pop.second + " did not open"));
            checkOnScreen(driver, window, name, row + "-" + kind + "-" + pop.second);
            QVERIFY(driver.clickIn(name, window.id, {pop.second + "Cancel"}));
            QVERIFY2(driver.waitFor([&] { return !driver.item(name, {pop.second + "Ok"}).found; }, 30000),
                     qPrintable(kind + ": " + pop.second + " did not close"));
        }
        QVERIFY(closeWindow(driver, window, name));
    }
}

void WindowsOnScreenTest::openInsideTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(QString, language);
    QFETCH(int, fontLevel);
    QFETCH(bool, mainMaximised);
    QFETCH(int, dock);
    const QString row = QTest::currentDataTag();

    Run run;
    startSignedIn(run, screen, dock, language, fontLevel);
    if (QTest::currentTestFailed())
        return;
    AppProcess& app = run.app;
    AppDriver& driver = run.driver;
    const QString& mainId = run.mainId;
    // The main window as it opened: centred in the work area, and moved only as far as
    // its frame needs to come in.
    Opened main{mainId, {}, {}};
    measure(driver, main, "mainWindow");
    checkOnScreen(driver, main, "mainWindow", row + "-main", QRect(), m_desktop->workArea());
    if (QTest::currentTestFailed())
        return;
    if (mainMaximised) {
        QVERIFY2(m_desktop->maximise(mainId), "the main window was not maximised");
        // Laid out again at its new size before anything in it is clicked.
        QVERIFY(driver.waitFor([&] {
            const QJsonObject map = mapWindow(driver, "mainWindow");
            return QSize(map.value("width").toInt(), map.value("height").toInt())
                   == AppProcess::windowGeometry(mainId).size();
        }, 30000));
        const QRect main = m_desktop->frameGeometry(mainId);
        qInfo("%s: the main window maximised, %dx%d with its frame", qPrintable(row), main.width(), main.height());
    }

    checkBaseWindows(run, row);
    if (QTest::currentTestFailed())
        return;

    // Settings, first entry of the menu, on both tabs, at one size.
    QVERIFY(driver.chooseMenuEntry({"sidebar", "moreButton"}, 1));
    Opened setting = waitWindow(driver, app, "settingWindow", {"generalPanel"});
    QVERIFY2(!setting.id.isEmpty(), "the settings window did not show");
    checkOnScreen(driver, setting, "settingWindow", row + "-setting-general");
    QVERIFY(driver.clickIn("settingWindow", setting.id, {"copyTransTab"}));
    QVERIFY(driver.waitItem("settingWindow", {"copyTransPanel"}).found);
    const QSize generalSize = setting.client.size();
    measure(driver, setting, "settingWindow");
    checkOnScreen(driver, setting, "settingWindow", row + "-setting-copytrans");
    QCOMPARE(setting.client.size(), generalSize);
    QVERIFY(closeWindow(driver, setting, "settingWindow"));

    // About, the fourth entry; from it the update window by its button.
    QVERIFY(driver.chooseMenuEntry({"sidebar", "moreButton"}, 4));
    const Opened about = waitWindow(driver, app, "aboutWindow", {"checkVersionButton"});
    QVERIFY2(!about.id.isEmpty(), "the about window did not show");
    checkOnScreen(driver, about, "aboutWindow", row + "-about");
    QVERIFY(driver.clickIn("aboutWindow", about.id, {"checkVersionButton"}));
    const Opened update = waitWindow(driver, app, "updateWindow", {"okButton"});
    QVERIFY2(!update.id.isEmpty(), "the update window did not show");
    QVERIFY(driver.waitFor([&] { return driver.item("updateWindow", {"okButton"}).enabled; }, 30000));
    checkOnScreen(driver, update, "updateWindow", row + "-update");
    QVERIFY(closeWindow(driver, update, "updateWindow"));
    QVERIFY(closeWindow(driver, about, "aboutWindow"));
}

// The base windows and their pop-ups under a dock tall enough that the windows are
// lower than their pop-ups want, in both languages (under a shorter dock they open with
// the other windows above).
void WindowsOnScreenTest::basePopUpsUnderADock_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("dock");
    QTest::newRow("768x472-en-large-tall-dock") << "en" << 150;
    QTest::newRow("768x472-zh-large-tall-dock") << "zh" << 150;
}

void WindowsOnScreenTest::basePopUpsUnderADock()
{
    QFETCH(QString, language);
    QFETCH(int, dock);
    Run run;
    startSignedIn(run, QSize(768, 472), dock, language, 2);
    if (QTest::currentTestFailed())
        return;
    checkBaseWindows(run, QTest::currentDataTag());
}

// A base window opened while a tall dock leaves little room keeps its size and minimum
// when the dock goes and the main window and the base window are raised again; the
// next opening takes the larger room, and one while the desktop says its work area
// has no size takes the screen's.
void WindowsOnScreenTest::roomKeptWhileOpen()
{
    Run run;
    startSignedIn(run, QSize(768, 472), 0, "en", 2);
    if (QTest::currentTestFailed())
        return;
    AppProcess& app = run.app;
    AppDriver& driver = run.driver;
    const QString& mainId = run.mainId;
    QVERIFY(m_desktop->setBottomDock(150));

    QVERIFY(driver.click({"sidebar", "termButton"}));
    Opened opened = waitWindow(driver, app, "termWindow", {"entryPageBar"});
    QVERIFY2(!opened.id.isEmpty(), "the window did not show its entries");
    checkOnScreen(driver, opened, "termWindow", "room-under-a-dock");
    const QSize size = opened.client.size();
    const QSize least = m_desktop->minimumSize(opened.id);
    QVERIFY(least.isValid());
    // The dock leaves less room than the window's content asks for.
    QCOMPARE(least.height(), size.height());

    QVERIFY(m_desktop->setBottomDock(0));
    // The main window active, then the base window raised from the sidebar: each
    // once wrote the room of every open window.
    QVERIFY(AppDriver::xdo({"windowfocus", "--sync", mainId}));
    QVERIFY(driver.waitFor([&] {
        return mapWindow(driver, "mainWindow").value("active").toBool()
               && !mapWindow(driver, "termWindow").value("active").toBool();
    }, 30000));
    QVERIFY(driver.clickIn("mainWindow", mainId, {"sidebar", "termButton"}));
    QVERIFY(driver.waitFor([&] { return mapWindow(driver, "termWindow").value("active").toBool(); }, 30000));
    measure(driver, opened, "termWindow");
    QCOMPARE(m_desktop->minimumSize(opened.id), least);
    QCOMPARE(opened.client.size(), size);

    QVERIFY(closeWindow(driver, opened, "termWindow"));
    QVERIFY(driver.click({"sidebar", "termButton"}));
    Opened again = waitWindow(driver, app, "termWindow", {"entryPageBar"});
    QVERIFY2(!again.id.isEmpty(), "the window did not show again");
    checkOnScreen(driver, again, "termWindow", "room-without-the-dock");
    QVERIFY2(again.client.height() > size.height(),
             qPrintable(QString("%1 high again, %2 under the dock").arg(again.client.height()).arg(size.height())));

    // A work area of no size is no measure: the next window takes the screen's room.
    QVERIFY(closeWindow(driver, again, "termWindow"));
    QVERIFY(m_desktop->setWorkArea(QRect(0, 0, 0, 0)));
    QVERIFY(driver.click({"sidebar", "termSentButton"}));
    const Opened sent = waitWindow(driver, app, "termSentWindow", {"entryPageBar"});
    QVERIFY2(!sent.id.isEmpty(), "the window did not show its entries");
    qInfo("with a work area of no size: %dx%d at %d,%d (with its frame %dx%d at %d,%d)", sent.client.width(),
          sent.client.height(), sent.client.x(), sent.client.y(), sent.frame.width(), sent.frame.height(),
          sent.frame.x(), sent.frame.y());
    QVERIFY(QRect(QPoint(0, 0), m_desktop->screenSize()).contains(sent.frame));
    // As large as without the dock, not squeezed into a corner.
    QVERIFY2(sent.client.width() >= again.client.width() && sent.client.height() >= again.client.height(),
             qPrintable(QString("%1x%2").arg(sent.client.width()).arg(sent.client.height())));
}

// A desktop that says its work area is a sliver of the screen, or for a moment that it
// has none: the windows that size themselves by a rule of the screen take the screen as
// their measure, as large as they open with a true work area; and the sidebar's menu,
// opened while there was none, opens whole again once there is one.
void WindowsOnScreenTest::tinyWorkArea()
{
    Run run;
    startSignedIn(run, QSize(1280, 720), 0, "en", 0);
    if (QTest::currentTestFailed())
        return;
    AppProcess& app = run.app;
    AppDriver& driver = run.driver;
    const QRect screen(QPoint(0, 0), m_desktop->screenSize());

    struct Dialog
    {
        QString name;
        int downs;
        QStringList ready;
        QSize size;
    };
    Dialog dialogs[] = {{"settingWindow", 1, {"generalPanel"}, {}}, {"aboutWindow", 4, {"checkVersionButton"}, {}}};
    for (Dialog& dialog : dialogs) {
        QVERIFY(driver.chooseMenuEntry({"sidebar", "moreButton"}, dialog.downs));
        const Opened opened = waitWindow(driver, app, dialog.name, dialog.ready);
        QVERIFY2(!opened.id.isEmpty(), qPrintable(dialog.name + " did not show"));
        dialog.size = opened.client.size();
        QVERIFY(closeWindow(driver, opened, dialog.name));
    }

    QVERIFY(m_desktop->setWorkArea(QRect(0, 0, 200, 100)));
    for (const Dialog& dialog : dialogs) {
        QVERIFY(driver.chooseMenuEntry({"sidebar", "moreButton"}, dialog.downs));
        const Opened opened = waitWindow(driver, app, dialog.name, dialog.ready);
        QVERIFY2(!opened.id.isEmpty(), qPrintable(dialog.name + " did not show"));
        checkOnScreen(driver, opened, dialog.name, "tiny-work-area-" + dialog.name, screen);
        QCOMPARE(opened.client.size(), dialog.size);
        QVERIFY(closeWindow(driver, opened, dialog.name));
    }

    // The menu opened while the desktop says it has no work area: it cannot show then.
    QVERIFY(m_desktop->setWorkArea(QRect(0, 0, 0, 0)));
    QVERIFY(driver.click({"sidebar", "moreButton"}));
    QVERIFY(m_desktop->setWorkArea(screen));
    QVERIFY(driver.chooseMenuEntry({"sidebar", "moreButton"}, 4));
    const Opened about = waitWindow(driver, app, "aboutWindow", {"checkVersionButton"});
    QVERIFY2(!about.id.isEmpty(), "the menu did not open whole once the work area was back");
    checkOnScreen(driver, about, "aboutWindow", "menu-after-no-work-area");
    QCOMPARE(about.client.size(), dialogs[1].size);
}

QTEST_MAIN(WindowsOnScreenTest)
#include "tst_windowsonscreen.moc"
