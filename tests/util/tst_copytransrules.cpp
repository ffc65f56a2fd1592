/*
 * Tests the pure rules behind the copy-translate trigger and its windows. They cover which texts
 * count as file paths, how the trigger fades and then blinks as time passes and the cursor moves
 * off the point, where the trigger sits beside the point for each stored corner, and how the
 * detail window is pulled back onto its screen. The placement rows run twice, once against the
 * native rule and once against the QML windows' script, so the two stay in step. Every fade and
 * placement row measures from kPoint.
 */
#include <QtTest>
#include <QQmlComponent>
#include <QQmlEngine>

#include "util/CopyTransRules.h"

using FadeStep = CopyTransRules::FadeStep;
// Declared as a metatype so FadeStep can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(FadeStep)

namespace {

// The point that every fade and placement row is measured from.
const QPoint kPoint(500, 300);

FadeStep step(int alpha, bool hide)
{
    FadeStep s;
    s.alpha = alpha;
    s.hide = hide;
    return s;
}

// Builds a stored record at kPoint. An invalid QVariant leaves its key out, so rows can test a
// missing corner or missing offsets.
QVariantMap record(const QVariant& posi, const QVariant& offX, const QVariant& offY)
{
    QVariantMap data{{"x", kPoint.x()}, {"y", kPoint.y()}};
    if (posi.isValid())
        data.insert("posi", posi);
    if (offX.isValid())
        data.insert("posiXoff", offX);
    if (offY.isValid())
        data.insert("posiYoff", offY);
    return data;
}

} // namespace

class CopyTransRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void filePaths_data();
    void filePaths();
    void fadeSchedule_data();
    void fadeSchedule();
    void untouchedTriggerBlinksThenHides();
    void triggerPlacement_data();
    void triggerPlacement();
    void windowsAgreeWithNativePlacement_data();
    void windowsAgreeWithNativePlacement();
    void detailWindowStaysOnItsScreen_data();
    void detailWindowStaysOnItsScreen();
};

void CopyTransRulesTest::filePaths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isPath");
    // The rows accept a single-word name with a known lower-case extension, a lower-case file:
    // address, or a path under /Users/ or /home/. Anything else is plain text, including case
    // variants, two extensions, spaces and other system folders.
    QTest::newRow("file name") << "report.pdf" << true;
    QTest::newRow("name with dash and underscore") << "my_notes-2.md" << true;
    QTest::newRow("extension in capitals") << "Report.PDF" << false;
    QTest::newRow("unknown extension") << "archive.rar" << false;
    QTest::newRow("two extensions") << "backup.tar.gz" << false;
    QTest::newRow("name with a space") << "my report.pdf" << false;
    QTest::newRow("sentence ending in a name") << "see report.pdf" << false;
    QTest::newRow("file address") << "file:///tmp/a.txt" << true;
    QTest::newRow("other desktop's home") << "/Users/ann/x" << true;
    QTest::newRow("Linux home") << "/home/ann/notes.txt" << true;
    QTest::newRow("home without slash after") << "/homeless people" << false;
    QTest::newRow("system folder") << "/usr/lib" << false;
    QTest::newRow("prefix in upper case") << "FILE:/x" << false;
    QTest::newRow("plain text") << "Hello world." << false;
}

void CopyTransRulesTest::filePaths()
{
    QFETCH(QString, text);
    QFETCH(bool, isPath);
    QCOMPARE(CopyTransRules::isFilePath(text), isPath);
}

void CopyTransRulesTest::fadeSchedule_data()
{
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<FadeStep>("expected");
    const FadeStep none;
    // The rows fit one rule. On odd hundreds of ms before 4000, the target alpha is 255 minus the
    // larger of 2·|dx| and 3·|dy| from kPoint, floored at 0. It is applied only when it is lower
    // than the current alpha. For example, (10, 20) off gives max(20, 60) = 60, so 195. The rows
    // keep 11 and hide at 9 and 0.
    QTest::newRow("resting on the point") << 100 << kPoint << 255 << none;
    QTest::newRow("even tick does nothing") << 200 << kPoint + QPoint(100, 0) << 255 << none;
    QTest::newRow("62 across") << 300 << kPoint + QPoint(62, 0) << 255 << step(131, false);
    QTest::newRow("62 across, to the left") << 300 << kPoint - QPoint(62, 0) << 255 << step(131, false);
    QTest::newRow("vertical weighs three") << 300 << kPoint + QPoint(10, 20) << 255 << step(195, false);
    QTest::newRow("coming back never brightens") << 500 << kPoint + QPoint(10, 0) << 131 << none;
    QTest::newRow("122 across keeps it") << 700 << kPoint + QPoint(122, 0) << 255 << step(11, false);
    QTest::newRow("123 across hides") << 700 << kPoint + QPoint(123, 0) << 255 << step(9, true);
    QTest::newRow("82 down hides") << 700 << kPoint + QPoint(0, 82) << 255 << step(9, true);
    QTest::newRow("far away floors at 0") << 900 << QPoint(0, 0) << 255 << step(0, true);
    QTest::newRow("last fading tick") << 3900 << kPoint + QPoint(1, 0) << 255 << step(253, false);
    // From 4100 the cursor no longer counts. Every 400 ms the alpha switches between 100 and 255,
    // and the ticks between do nothing, until 6100 hides it with alpha -1.
    QTest::newRow("blink dim 4100") << 4100 << kPoint << 255 << step(100, false);
    QTest::newRow("blink bright 4500") << 4500 << kPoint << 100 << step(255, false);
    QTest::newRow("blink ignores the cursor") << 4300 << QPoint(0, 0) << 255 << none;
    QTest::newRow("blink dim 4900") << 4900 << kPoint << 255 << step(100, false);
    QTest::newRow("blink bright 5300") << 5300 << kPoint << 100 << step(255, false);
    QTest::newRow("blink dim 5700") << 5700 << kPoint << 255 << step(100, false);
    QTest::newRow("6000 is even") << 6000 << kPoint << 100 << none;
    QTest::newRow("6100 hides") << 6100 << kPoint << 100 << step(-1, true);
}

void CopyTransRulesTest::fadeSchedule()
{
    QFETCH(int, elapsed);
    QFETCH(QPoint, cursor);
    QFETCH(int, alpha);
    QFETCH(FadeStep, expected);
    const FadeStep got = CopyTransRules::fadeStep(elapsed, cursor, kPoint, alpha);
    QCOMPARE(got.alpha, expected.alpha);
    QCOMPARE(got.hide, expected.hide);
}

// The whole schedule tick by tick, as the timer runs it, with the cursor still.
void CopyTransRulesTest::untouchedTriggerBlinksThenHides()
{
    int alpha = 255;
    QStringList changes;
    int hiddenAt = -1;
    // Stops at the first hide or at 7000 ms, so a hide that never comes leaves hiddenAt at -1. A
    // negative alpha means no change and is not recorded.
    for (int elapsed = 100; elapsed <= 7000 && hiddenAt < 0; elapsed += 100) {
        const FadeStep s = CopyTransRules::fadeStep(elapsed, kPoint, kPoint, alpha);
        if (s.alpha >= 0) {
            alpha = s.alpha;
            changes << QStringLiteral("%1:%2").arg(elapsed).arg(alpha);
        }
        if (s.hide)
            hiddenAt = elapsed;
    }
    // A still cursor keeps the target at 255 through the fading phase, so the first change is the
    // blink at 4100.
    QCOMPARE(changes, QStringList({"4100:100", "4500:255", "4900:100", "5300:255", "5700:100"}));
    QCOMPARE(hiddenAt, 6100);
}

void CopyTransRulesTest::triggerPlacement_data()
{
    QTest::addColumn<QVariantMap>("data");
    QTest::addColumn<QPoint>("topLeft");
    // With a 32-pixel trigger, right corners put its left at x + offset and left corners at x − 32
    // − offset. Top corners put its top at y − 32 − offset and bottom ones at y + offset. For
    // example, leftop 12 gives (500 − 44, 300 − 44) = (456, 256).
    QTest::newRow("righttop 8") << record("righttop", 8, 8) << QPoint(508, 260);
    QTest::newRow("rightbottom 8") << record("rightbottom", 8, 8) << QPoint(508, 308);
    QTest::newRow("leftop 12") << record("leftop", 12, 12) << QPoint(456, 256);
    QTest::newRow("lefbottom 12") << record("lefbottom", 12, 12) << QPoint(456, 312);
    // An unknown or missing corner falls back to righttop.
    QTest::newRow("unknown corner is righttop") << record("middle", 8, 8) << QPoint(508, 260);
    QTest::newRow("no corner is righttop") << record(QVariant(), 8, 8) << QPoint(508, 260);
    // One rule for both sides: a stored 0 is taken as it stands.
    QTest::newRow("offset 0") << record("righttop", 0, 0) << QPoint(500, 268);
    QTest::newRow("offset 0 left") << record("lefbottom", 0, 0) << QPoint(468, 300);
    // A missing or non-numeric offset falls back to 8, each axis on its own.
    QTest::newRow("offsets missing") << record("righttop", QVariant(), QVariant()) << QPoint(508, 260);
    QTest::newRow("offset not a number") << record("righttop", "x", 4) << QPoint(508, 264);
    QTest::newRow("negative offset") << record("righttop", -3, 8) << QPoint(497, 260);
}

void CopyTransRulesTest::triggerPlacement()
{
    QFETCH(QVariantMap, data);
    QFETCH(QPoint, topLeft);
    QCOMPARE(CopyTransRules::triggerTopLeft(data), topLeft);
}

void CopyTransRulesTest::windowsAgreeWithNativePlacement_data()
{
    // Reuses the placement rows so the script and the native rule face the same cases.
    triggerPlacement_data();
}

// The windows' own position script gives the same corner as the native rule.
void CopyTransRulesTest::windowsAgreeWithNativePlacement()
{
    QFETCH(QVariantMap, data);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The inline component imports the windows' own script from resources and gives it a 32 by 32
    // size, the size the native rows imply.
    component.setData("import QtQml 2.15\n"
                      "import \"qrc:/ui/copyTransWindow/CopyTransLogic.js\" as Logic\n"
                      "QtObject { function at(d) { var p = Logic.position(d, 32, 32); return Qt.point(p.x, p.y) } }",
                      QUrl("qrc:/placement.qml"));
    QScopedPointer<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    QVariant result;
    // The map is passed as a QVariant, so the script receives it as a JavaScript object with the
    // same keys.
    QVERIFY(QMetaObject::invokeMethod(object.data(), "at", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, data)));
    QCOMPARE(result.toPoint(), CopyTransRules::triggerTopLeft(data));
}

void CopyTransRulesTest::detailWindowStaysOnItsScreen_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QPoint>("expected");
    // The rows keep a 10-pixel margin inside the area. A window past the right edge moves to right
    // − 10 − width, for example 1600 − 10 − 450 = 1140. A window past the left or top edge moves
    // to left + 10 or top + 10.
    const QRect first(0, 0, 1600, 900);
    const QRect second(1600, 200, 1280, 1024);
    const QRect above(0, -1080, 1920, 1080);
    QTest::newRow("fits") << first << QRect(100, 100, 450, 300) << QPoint(100, 100);
    QTest::newRow("right edge") << first << QRect(1400, 100, 450, 300) << QPoint(1140, 100);
    QTest::newRow("bottom edge") << first << QRect(100, 800, 450, 300) << QPoint(100, 590);
    QTest::newRow("exactly 10 from the right") << first << QRect(1140, 100, 450, 300) << QPoint(1140, 100);
    QTest::newRow("second screen fits") << second << QRect(2000, 500, 450, 300) << QPoint(2000, 500);
    QTest::newRow("second screen right") << second << QRect(2800, 500, 450, 300) << QPoint(2420, 500);
    QTest::newRow("second screen bottom") << second << QRect(2000, 1100, 450, 300) << QPoint(2000, 914);
    QTest::newRow("second screen left edge") << second << QRect(1560, 500, 450, 300) << QPoint(1610, 500);
    QTest::newRow("second screen top edge") << second << QRect(2000, 180, 450, 300) << QPoint(2000, 210);
    // Areas may have negative coordinates and the same margins apply: 1920 − 460 = 1460 across and
    // 0 − 310 = −310 down.
    QTest::newRow("screen above") << above << QRect(1700, -200, 450, 300) << QPoint(1460, -310);
    QTest::newRow("left of the first screen") << first << QRect(-30, -5, 450, 300) << QPoint(10, 10);
    // The top margin wins over the bottom one, so a window taller than the area sits at top + 10.
    QTest::newRow("too tall keeps its top") << first << QRect(100, 300, 450, 1000) << QPoint(100, 10);
}

void CopyTransRulesTest::detailWindowStaysOnItsScreen()
{
    QFETCH(QRect, area);
    QFETCH(QRect, window);
    QFETCH(QPoint, expected);
    QCOMPARE(CopyTransRules::fitInside(area, window), expected);
}

QTEST_MAIN(CopyTransRulesTest)
#include "tst_copytransrules.moc"
