/*
 * Tests StartupSizing, which turns a screen's work area into the main window's scales, minimum
 * size, preferred size and centred position, and which reads a saved frame string. Table rows pin
 * the expected values for reference, scaled-down, height-bound, portrait, small and very large
 * work areas. mainWindowSize must carry the same numbers, with an integer width and height and
 * floating-point minimums. The saved-frame rows cover which strings are accepted and which fall
 * back to the preferred size.
 */
#include <QtTest>

#include "app/StartupSizing.h"

class StartupSizingTest : public QObject
{
    Q_OBJECT

private slots:
    void sizesFromWorkArea_data();
    void sizesFromWorkArea();
    void placesInsideWorkArea();
    void savedFrame_data();
    void savedFrame();
};

void StartupSizingTest::sizesFromWorkArea_data()
{
    QTest::addColumn<QSize>("workArea");
    QTest::addColumn<double>("widthScale");
    QTest::addColumn<double>("heightScale");
    QTest::addColumn<double>("minWidth");
    QTest::addColumn<double>("minHeight");
    QTest::addColumn<QSize>("size");

    // The 1600x900 reference gives 1280x720: 0.8 of its width, with the height at 16:9.
    QTest::newRow("reference") << QSize(1600, 900) << 1.0 << 1.0 << 960.0 << 600.0 << QSize(1280, 720);
    // The width scale is 1440/1600 = 0.9 and the height scale is expected as 0.97 rather than
    // 0.972. The size is the reference 1280x720 times the smaller scale, 1152x648.
    QTest::newRow("1440x875 scales down") << QSize(1440, 875) << 0.9 << 0.97 << 910.0 << 588.6
                                          << QSize(1152, 648);
    // Above 2000 wide an extra factor applies: 2560 × 0.8 × 0.8 = 1638.4 gives 1638, and 1638 ×
    // 9/16 gives 921.
    QTest::newRow("2560x1415 uses factor 0.8") << QSize(2560, 1415) << 1.0 << 1.0 << 960.0 << 600.0
                                               << QSize(1638, 921);
    // The boundary pair: 2000 × 0.8 = 1600 with no factor, while at 2001 the factor gives 2001 ×
    // 0.64 = 1280.64, truncated to 1280.
    QTest::newRow("2000 wide: no factor") << QSize(2000, 1000) << 1.0 << 1.0 << 960.0 << 600.0
                                          << QSize(1600, 900);
    QTest::newRow("2001 wide: factor") << QSize(2001, 1000) << 1.0 << 1.0 << 960.0 << 600.0
                                       << QSize(1280, 720);
    // Here height limits the size: 630 is 0.9 of 700, and 630 × 16/9 = 1120 wide.
    QTest::newRow("short: height-driven") << QSize(1600, 700) << 1.0 << 0.775 << 960.0 << 514.5
                                          << QSize(1120, 630);
    // A width of 0.8 × 1080 = 864 would give 486 at 16:9, below the 600 minimum height, so the
    // minimum height is used.
    QTest::newRow("portrait: minimum height") << QSize(1080, 1895) << 0.675 << 1.0 << 797.5 << 600.0
                                              << QSize(864, 600);
    // Both minimums bind, and the fractional minimum height 472.7 becomes 472 in the integer size.
    QTest::newRow("small: minimum size") << QSize(800, 600) << 0.5 << 0.665 << 710.0 << 472.7
                                         << QSize(710, 472);
    // The factor here is a float widened to double, so the expected size uses double(0.85f) to
    // match its rounding exactly. The size is height-driven: 1.6 and 0.9 times 2100.
    QTest::newRow("very wide and tall: factor 0.85") << QSize(6000, 2100) << 1.0 << 1.0 << 960.0 << 600.0
                                          << QSize(int(2100 * 1.6 * double(0.85f)),
                                                   int(2100 * 0.9 * double(0.85f)));
}

void StartupSizingTest::sizesFromWorkArea()
{
    QFETCH(QSize, workArea);
    QFETCH(double, widthScale);
    QFETCH(double, heightScale);
    QFETCH(double, minWidth);
    QFETCH(double, minHeight);
    QFETCH(QSize, size);

    // The work area starts at y = 25; the expected sizes match those of the origin-0 rows in
    // savedFrame, so the origin does not change them.
    const StartupSizing s = StartupSizing::fromWorkArea(QRect(QPoint(0, 25), workArea));
    QCOMPARE(s.widthScale(), widthScale);
    QCOMPARE(s.heightScale(), heightScale);
    QCOMPARE(s.minWidth(), minWidth);
    QCOMPARE(s.minHeight(), minHeight);
    QCOMPARE(s.preferredSize(), size);

    // The map given to the main window must match the typed accessors.
    const QVariantMap state = s.mainWindowSize();
    QCOMPARE(state.value("width").toInt(), size.width());
    QCOMPARE(state.value("height").toInt(), size.height());
    QCOMPARE(state.value("minWidth").toDouble(), minWidth);
    QCOMPARE(state.value("minHeight").toDouble(), minHeight);
    // Width must arrive as an int and minimum height as a double, so fractional minimums survive.
    QCOMPARE(state.value("width").type(), QVariant::Int);
    QCOMPARE(state.value("minHeight").type(), QVariant::Double);
}

void StartupSizingTest::placesInsideWorkArea()
{
    const StartupSizing s = StartupSizing::fromWorkArea(QRect(0, 25, 1440, 875));
    // x = (1440 - 1152) / 2 = 144; y = 25 + (875 - 648) / 2 = 138.5, truncated to 138.
    QCOMPARE(s.centredPosition(s.preferredSize()), QPoint(144, 138));

    // A second screen to the right: the origin counts.
    const StartupSizing right = StartupSizing::fromWorkArea(QRect(1600, 0, 1440, 875));
    // On the second screen x is offset by the origin's 1600, and y = (875 - 648) / 2 = 113 with a
    // top at 0.
    QCOMPARE(right.centredPosition(QSize(1152, 648)), QPoint(1600 + 144, 113));
}

void StartupSizingTest::savedFrame_data()
{
    QTest::addColumn<QSize>("workArea");
    // A frame reads work width|work height|window width|window height.
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QSize>("size");

    // A frame is used only when its first two parts equal the current work area, and its size is
    // then not raised to any minimum.
    QTest::newRow("same work area: saved size, no minimum")
        << QSize(1440, 875) << "1440|875|1200|700" << QSize(1200, 700);
    QTest::newRow("saved below the minimum is kept") << QSize(1440, 875) << "1440|875|300|200"
                                                     << QSize(300, 200);
    // A different work area ignores the frame: 1512 × 0.8 = 1209.6 gives 1209 wide and 680 high at
    // 16:9.
    QTest::newRow("other work area: preferred") << QSize(1512, 944) << "1440|875|1200|700"
                                                << QSize(1209, 680);
    // Exactly four parts are needed; three or five fall back to the preferred 1152x648.
    QTest::newRow("three parts: preferred") << QSize(1440, 875) << "1440|875|1200"
                                            << QSize(1152, 648);
    QTest::newRow("five parts: preferred") << QSize(1440, 875) << "1440|875|1200|700|1"
                                           << QSize(1152, 648);
    QTest::newRow("empty: preferred") << QSize(1440, 875) << "" << QSize(1152, 648);
    // Sizes that cannot fit the work area, or are no numbers, are ignored as well.
    QTest::newRow("as large as the work area is kept") << QSize(1440, 875) << "1440|875|1440|875"
                                                       << QSize(1440, 875);
    // The saved size must be positive and fit the work area; 1441 exceeds 1440 by one.
    QTest::newRow("wider than the work area") << QSize(1440, 875) << "1440|875|1441|700" << QSize(1152, 648);
    QTest::newRow("taller than the work area") << QSize(1440, 875) << "1440|875|1200|876" << QSize(1152, 648);
    // The lowest int height is rejected rather than taken as a size.
    QTest::newRow("lowest int height") << QSize(1440, 875) << "1440|875|1200|-2147483648" << QSize(1152, 648);
    QTest::newRow("zero width") << QSize(1440, 875) << "1440|875|0|700" << QSize(1152, 648);
    // 4294968496 is 2^32 + 1200, so a parse that wrapped to 32 bits would read 1200; the row
    // expects it to be rejected instead.
    QTest::newRow("beyond int") << QSize(1440, 875) << "1440|875|4294968496|700" << QSize(1152, 648);
    QTest::newRow("no number") << QSize(1440, 875) << "1440|875|wide|700" << QSize(1152, 648);
}

void StartupSizingTest::savedFrame()
{
    QFETCH(QSize, workArea);
    QFETCH(QString, frame);
    QFETCH(QSize, size);
    const StartupSizing s = StartupSizing::fromWorkArea(QRect(QPoint(0, 0), workArea));
    // With the work area at the origin, sizeWithSavedFrame returns either the saved size or the
    // preferred one.
    QCOMPARE(s.sizeWithSavedFrame(frame), size);
}

QTEST_GUILESS_MAIN(StartupSizingTest)
#include "tst_startupsizing.moc"
