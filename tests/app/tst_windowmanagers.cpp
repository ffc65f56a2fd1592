#include <QRegularExpression>
#include <QSettings>
#include <QtMath>
#include <QtTest>

#include <functional>

#include "AppDriver.h"
#include "AppProcess.h"
#include "ServiceSession.h"
#include "ServiceTestEnv.h"
#include "TestDesktop.h"
#include "app/StartupSizing.h"
#include "util/WindowPlacement.h"

Q_DECLARE_METATYPE(QMargins)

// What the windows learn of the frame a window manager draws around them, under window
// managers that answer the question of that frame (_NET_REQUEST_FRAME_EXTENTS) in each
// way one may: with a frame; with none (0,0,0,0: it draws none); not at all (the question
// not offered, or offered and never or too late answered); and with each kind of value
// (a frame, none, the largest one, one past it, -1 on every side or one, and the largest
// 32-bit value as X gives them) on screens of one, twice, half and one and a half device
// pixels to one of the application's own (QT_SCALE_FACTOR), where X gives the frame in
// device pixels: a value no frame can have must be refused before it is scaled, where it
// may look like one (-1 is 0 at twice the pixels). The real executable opens its main
// window, then the term-base window from the sidebar and the settings window from the
// sidebar's menu. Each window's room and place follow from the frame it ought to go by,
// and no window is asked about twice, nor any once a question went unanswered: each such
// wait held the whole interface still.
class WindowManagersTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answers_data();
    void answers();

private:
    struct Opened
    {
        QString id;
        // In the application's own pixels.
        QRect client;
        QSize room;
    };
    Opened waitWindow(AppDriver& driver, AppProcess& app, const QString& name, qreal ratio);

    ServiceTestEnv m_env;
    QString m_user = QStringLiteral("wm-user");
};

namespace {

// How the window manager takes the questions a run asks it.
enum class Questions {
    // Each window it is asked about once, and it answers.
    EachOnce,
    // It lets the first go unanswered, and is asked nothing after.
    FirstOnly,
    // It does not offer to answer: it is asked nothing.
    None,
    // Openbox does not tell.
    Untold,
};

// Openbox's frame, whatever it is: read from each window once shown.
const QMargins kOwnFrame(-1, -1, -1, -1);
// The frame a window goes by where nothing tells a better one.
const QMargins kLikelyFrame(4, 32, 4, 4);
const QSize kScreen(768, 472);

QJsonObject mapWindow(const AppDriver& driver, const QString& name)
{
    for (const QJsonValue& w : driver.windows()) {
        if (w.toObject().value("window").toString() == name)
            return w.toObject();
    }
    return {};
}

QRect divided(const QRect& device, qreal ratio)
{
    return QRect(qRound(device.x() / ratio), qRound(device.y() / ratio), qRound(device.width() / ratio),
                 qRound(device.height() / ratio));
}

// Where a device pixel is larger than one of the application's own, a place or size read
// from X is known only to within a device pixel.
int slackAt(qreal ratio)
{
    return ratio < 1 ? qCeil(1 / ratio) - 1 : 0;
}

bool near(const QPoint& a, const QPoint& b, int slack)
{
    return qAbs(a.x() - b.x()) <= slack && qAbs(a.y() - b.y()) <= slack;
}

bool near(const QSize& a, const QSize& b, int slack)
{
    return near(QPoint(a.width(), a.height()), QPoint(b.width(), b.height()), slack);
}

QString text(const QRect& r)
{
    return QString("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

QString text(const QMargins& m)
{
    return QString("%1,%2,%3,%4 (left, top, right, bottom)").arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
}

} // namespace

Q_DECLARE_METATYPE(Questions)

void WindowManagersTest::initTestCase()
{
    QVERIFY(m_env.start());
    QVERIFY(ServiceSession::signIn(*m_env.control(), m_user));
}

void WindowManagersTest::answers_data()
{
    QTest::addColumn<QStringList>("manager");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QMargins>("mainFrame");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<Questions>("questions");
    // The tests' own window manager reports its frame as left, right, top, bottom, in
    // device pixels.
    const QString drawn = QStringLiteral("5,5,24,6");
    const QMargins frame(5, 24, 5, 6);
    // Nothing tells ahead: the main window goes by a likely frame, the others by the
    // main window's once it shows.
    QTest::newRow("question not offered") << QStringList{"--frame", drawn, "--unlisted"} << 1.0 << kLikelyFrame
                                          << frame << Questions::None;
    QTest::newRow("never answered") << QStringList{"--frame", drawn, "--answer", "never"} << 1.0 << kLikelyFrame
                                    << frame << Questions::FirstOnly;
    QTest::newRow("answered too late") << QStringList{"--frame", drawn, "--answer", "late", "--late-ms", "600"} << 1.0
                                       << kLikelyFrame << frame << Questions::FirstOnly;
    // Each answer at each ratio. One that is a frame is used at once, in the
    // application's pixels and rounded up; one that is none is neither taken, nor is the
    // main window's frame once it shows: the windows go by a likely frame.
    struct Answer
    {
        const char* name;
        // The value (left, right, top, bottom) on a screen of that height in device pixels.
        std::function<QString(int)> sides;
        bool isFrame;
    };
    const QList<Answer> answers = {
        {"a frame", [](int) { return QStringLiteral("5,5,25,7"); }, true},
        {"no frame", [](int) { return QStringLiteral("0,0,0,0"); }, true},
        // A quarter of the screen in device pixels is the most a side may be.
        {"the largest", [](int height) { return QStringLiteral("0,0,0,%1").arg(height / 4); }, true},
        {"past the largest", [](int height) { return QStringLiteral("0,0,0,%1").arg(height / 4 + 1); }, false},
        // 0xFFFFFFFF, as a 32-bit value below zero is written.
        {"-1", [](int) { return QStringLiteral("-1,-1,-1,-1"); }, false},
        // Neither told ahead nor once the window shows: scaled, Qt's own reading of it is
        // 0 at twice the pixels.
        {"-1 on the left", [](int) { return QStringLiteral("-1,5,25,7"); }, false},
        {"-40 and -30", [](int) { return QStringLiteral("-40,0,-30,0"); }, false},
        {"0x7FFFFFFF", [](int) { return QStringLiteral("2147483647,2147483647,2147483647,2147483647"); }, false},
    };
    for (const qreal ratio : {1.0, 2.0, 0.5, 1.5}) {
        const int height = qRound(kScreen.height() * ratio);
        for (const Answer& answer : answers) {
            const QString sides = answer.sides(height);
            QMargins by = kLikelyFrame;
            if (answer.isFrame) {
                const QStringList v = sides.split(',');
                auto scaled = [&](int i) { return qCeil(v.at(i).toInt() / ratio); };
                by = QMargins(scaled(0), scaled(2), scaled(1), scaled(3));
            }
            QTest::addRow("%s at %g", answer.name, ratio)
                << QStringList{"--frame", sides} << ratio << by << by << Questions::EachOnce;
        }
    }
    if (TestDesktop::windowManagerInstalled())
        QTest::newRow("openbox") << QStringList() << 1.0 << kOwnFrame << kOwnFrame << Questions::Untold;
}

WindowManagersTest::Opened WindowManagersTest::waitWindow(AppDriver& driver, AppProcess& app, const QString& name,
                                                          qreal ratio)
{
    Opened opened;
    if (!driver.waitFor([&] { return !mapWindow(driver, name).isEmpty(); }, 30000))
        return opened;
    const QString title = mapWindow(driver, name).value("title").toString();
    opened.id = app.waitForWindow("^" + QRegularExpression::escape(title) + "$", 30000);
    if (opened.id.isEmpty())
        return opened;
    // Mapped, and its items laid out at the size it has.
    driver.waitFor([&] {
        const QJsonObject map = mapWindow(driver, name);
        opened.client = divided(AppProcess::windowGeometry(opened.id), ratio);
        const QJsonArray room = map.value("room").toArray();
        opened.room = QSize(room.at(0).toInt(), room.at(1).toInt());
        return AppProcess::isWindowShown(opened.id)
               && near(QSize(map.value("width").toInt(), map.value("height").toInt()), opened.client.size(),
                       slackAt(ratio));
    }, 30000);
    return opened;
}

void WindowManagersTest::answers()
{
    QFETCH(QStringList, manager);
    QFETCH(qreal, ratio);
    QFETCH(QMargins, mainFrame);
    QFETCH(QMargins, frame);
    QFETCH(Questions, questions);

    TestDesktop desktop(kScreen * ratio, manager.isEmpty() ? TestDesktop::WindowManager::openbox()
                                                           : TestDesktop::WindowManager::frameAnswering(manager));
    QVERIFY2(desktop.start(), qPrintable(desktop.errorText()));
    desktop.enter();
    const QRect screen(QPoint(0, 0), kScreen);
    const QRect workArea = divided(desktop.workArea(), ratio);

    QTemporaryDir scratch;
    AppProcess app;
    AppDriver driver(app, scratch.filePath("items.json"));
    driver.setDeviceRatio(ratio);
    app.setEnvironmentValue("GLOSSAMER_TEST_ITEM_MAP", scratch.filePath("items.json"));
    if (ratio != 1)
        app.setEnvironmentValue("QT_SCALE_FACTOR", QString::number(ratio));
    {
        QSettings settings(app.settingsPath(), QSettings::IniFormat);
        settings.setValue("language", "en");
    }
    // What it says of the window manager is read below; the rest is passed on.
    app.process().setProcessChannelMode(QProcess::ForwardedOutputChannel);
    app.start();
    const QString mainId = app.waitForWindow("^Glossamer$");
    QVERIFY2(!mainId.isEmpty(), "no main window");
    driver.setMainWindow(mainId);
    // Openbox's frame, as it drew it around the window (a dialog's may differ).
    auto drawnFrame = [&](const QString& id) {
        driver.waitFor([&] { return desktop.frameGeometry(id) != AppProcess::windowGeometry(id); }, 30000);
        const QRect outer = desktop.frameGeometry(id);
        const QRect inner = AppProcess::windowGeometry(id);
        const QMargins drawn(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        qInfo("openbox draws a frame of %s", qPrintable(text(drawn)));
        return drawn;
    };
    if (mainFrame == kOwnFrame)
        mainFrame = drawnFrame(mainId);

    // What is not as it ought to be, all told at the end.
    QStringList faults;

    // The main window where start-up centres it in the work area, moved only as far as
    // the frame it goes by needs to come in.
    const StartupSizing sizing = StartupSizing::fromWorkArea(workArea);
    const QSize mainSize = sizing.preferredSize();
    const QPoint mainAt =
        WindowPlacement::keptInside(screen, workArea, sizing.centredPosition(mainSize), mainSize, mainFrame);
    QRect main;
    const int slack = slackAt(ratio);
    driver.waitFor([&] {
        return near((main = divided(AppProcess::windowGeometry(mainId), ratio)).size(), mainSize, slack);
    }, 30000);
    if (!near(main.topLeft(), mainAt, slack) || !near(main.size(), mainSize, slack))
        faults << QString("the main window is %1, not %2 (by a frame of %3)")
                      .arg(text(main), text(QRect(mainAt, mainSize)), text(mainFrame));

    QVERIFY(driver.signIn(m_user, "pw-" + m_user));
    QVERIFY2(driver.waitItem("mainWindow", {"sidebar", "termButton"}, 30000).found, "not signed in");

    // Each window: the room the frame leaves it in the work area, and centred on the
    // screen unless the frame must move to come in.
    QStringList opened;
    for (const QString& name : {QStringLiteral("termWindow"), QStringLiteral("settingWindow")}) {
        if (name == QLatin1String("termWindow"))
            QVERIFY(driver.click({"sidebar", "termButton"}));
        else
            QVERIFY(driver.chooseMenuEntry({"sidebar", "moreButton"}, 1));
        const Opened shown = waitWindow(driver, app, name, ratio);
        QVERIFY2(!shown.id.isEmpty(), qPrintable(name + " did not show"));
        opened << shown.id;
        const QMargins by = frame == kOwnFrame ? drawnFrame(shown.id) : frame;
        const QSize room = WindowPlacement::room(screen, workArea, by);
        if (shown.room != room)
            faults << QString("%1: a room of %2x%3, not %4x%5 (by a frame of %6)").arg(name)
                          .arg(shown.room.width()).arg(shown.room.height()).arg(room.width()).arg(room.height())
                          .arg(text(by));
        const QPoint at = WindowPlacement::centred(screen, workArea, shown.client.size(), by);
        if (!near(shown.client.topLeft(), at, slack))
            faults << QString("%1 is %2, not at %3,%4 (by a frame of %5)").arg(name, text(shown.client))
                          .arg(at.x()).arg(at.y()).arg(text(by));
        QVERIFY(AppProcess::closeWindow(shown.id));
        QVERIFY(driver.waitFor([&] { return !driver.hasWindow(name); }, 30000));
    }

    // The questions the window manager heard, by window, and the waits the application
    // gave up.
    const QStringList asked = desktop.frameQuestions();
    const QByteArray said = app.process().readAllStandardError();
    const int gaveUp = said.count("no answer from the window manager");
    app.stop();
    qInfo("the application said:\n%s", said.constData());
    qInfo("questions about %s; the application gave up waiting %d times", qPrintable(asked.join(' ')), gaveUp);
    switch (questions) {
    case Questions::EachOnce:
        if (asked.count(mainId) > 1)
            faults << QString("the main window was asked about %1 times").arg(asked.count(mainId));
        for (const QString& id : opened) {
            if (asked.count(id) != 1)
                faults << QString("window %1 was asked about %2 times").arg(id).arg(asked.count(id));
        }
        break;
    case Questions::FirstOnly:
        if (asked.size() != 1)
            faults << QString("%1 questions, not one").arg(asked.size());
        break;
    case Questions::None:
        if (!asked.isEmpty())
            faults << QString("%1 questions, not none").arg(asked.size());
        break;
    case Questions::Untold:
        break;
    }
    const int waits = questions == Questions::FirstOnly ? 1 : 0;
    if (gaveUp != waits)
        faults << QString("gave up waiting %1 times, not %2").arg(gaveUp).arg(waits);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

QTEST_MAIN(WindowManagersTest)
#include "tst_windowmanagers.moc"
