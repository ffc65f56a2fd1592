#include <QtTest>

#include <limits>

#include "util/WindowPlacement.h"

Q_DECLARE_METATYPE(QMargins)

// A window's room and place with the frame a window manager draws around it.
class WindowPlacementTest : public QObject
{
    Q_OBJECT

private slots:
    void room_data();
    void room();
    void centred_data();
    void centred();
    void keptInside_data();
    void keptInside();
    void likelyFrame_data();
    void likelyFrame();
    void reportedFrame_data();
    void reportedFrame();
};

void WindowPlacementTest::room_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("room");
    const QRect small(0, 0, 768, 472);
    const QMargins frame(1, 20, 1, 5);
    QTest::newRow("no frame") << QRect(0, 0, 960, 600) << QRect(0, 0, 960, 600) << QMargins() << QSize(960, 600);
    QTest::newRow("title bar and borders") << small << small << frame << QSize(766, 447);
    QTest::newRow("panel at the top") << QRect(0, 0, 960, 600) << QRect(0, 30, 960, 570) << frame << QSize(958, 545);
    QTest::newRow("dock at the bottom") << small << QRect(0, 0, 768, 322) << frame << QSize(766, 297);
    QTest::newRow("second screen") << QRect(1600, 0, 960, 600) << QRect(1600, 0, 960, 560) << frame
                                   << QSize(958, 535);
    // A work area that reaches past the screen (one for the whole desktop): the screen's part.
    QTest::newRow("work area past the screen") << small << QRect(0, 0, 1600, 900) << frame << QSize(766, 447);
    // No measure of the room: the whole screen instead.
    QTest::newRow("empty work area") << small << QRect() << frame << QSize(766, 447);
    QTest::newRow("work area of no size") << small << QRect(0, 0, 0, 0) << frame << QSize(766, 447);
    QTest::newRow("work area off the screen") << QRect(1600, 0, 960, 600) << QRect(0, 0, 1600, 900) << frame
                                              << QSize(958, 575);
    QTest::newRow("a sliver of the screen") << small << QRect(0, 0, 768, 100) << frame << QSize(766, 447);
    // A tiny screen still gives a window room to show its controls.
    QTest::newRow("tiny screen") << QRect(0, 0, 300, 200) << QRect(0, 0, 300, 200) << frame
                                 << WindowPlacement::LeastRoom;
}

void WindowPlacementTest::room()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, workArea);
    QFETCH(QMargins, frame);
    QFETCH(QSize, room);
    QCOMPARE(WindowPlacement::room(screen, workArea, frame), room);
}

void WindowPlacementTest::centred_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QPoint>("position");
    const QRect small(0, 0, 768, 472);
    const QMargins frame(1, 20, 1, 5);
    QTest::newRow("no frame") << QRect(0, 0, 960, 600) << QRect(0, 0, 960, 600) << QSize(760, 473) << QMargins()
                              << QPoint(100, 63);
    // The bare window centred: the frame fits around it there, so it stays.
    QTest::newRow("framed, fits") << small << small << QSize(700, 418) << frame << QPoint(34, 27);
    // Centred, the title bar would be above the screen: down only until it is on it.
    QTest::newRow("as tall as the room") << small << small << QSize(700, 447) << frame << QPoint(34, 20);
    // Centred on the screen, the frame reaches under a panel at the top.
    QTest::newRow("under a panel") << QRect(0, 0, 960, 600) << QRect(0, 40, 960, 560) << QSize(600, 530) << frame
                                   << QPoint(180, 60);
    // A dock at the bottom: up until the frame's bottom meets the dock.
    QTest::newRow("above a dock") << small << QRect(0, 0, 768, 432) << QSize(700, 400) << frame << QPoint(34, 27);
    QTest::newRow("clear of a dock") << small << QRect(0, 0, 768, 432) << QSize(700, 300) << frame
                                     << QPoint(34, 86);
    // A panel at the left: right until the frame's left meets the panel.
    QTest::newRow("beside a panel") << small << QRect(100, 0, 668, 472) << QSize(600, 300) << frame
                                    << QPoint(101, 86);
    // Larger than the work area: its frame's top-left corner stays in it.
    QTest::newRow("too large") << small << small << QSize(900, 600) << frame << QPoint(1, 20);
    // A second screen to the right: the place is on that screen.
    QTest::newRow("second screen") << QRect(1600, 0, 960, 600) << QRect(1600, 0, 960, 600) << QSize(400, 300)
                                   << frame << QPoint(1880, 150);
    // A work area of no size: the screen is the measure, not a corner of it.
    QTest::newRow("empty work area") << small << QRect(0, 0, 0, 0) << QSize(700, 418) << frame << QPoint(34, 27);
}

void WindowPlacementTest::centred()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, workArea);
    QFETCH(QSize, size);
    QFETCH(QMargins, frame);
    QFETCH(QPoint, position);
    QCOMPARE(WindowPlacement::centred(screen, workArea, size, frame), position);
}

// Where start-up centred the main window in the work area: it stays there while its
// frame fits, and moves only as far as the frame needs to come in.
void WindowPlacementTest::keptInside_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QPoint>("position");
    const QRect small(0, 0, 768, 472);
    const QRect aboveDock(0, 0, 768, 432);
    const QMargins frame(1, 20, 1, 5);
    // The main window's least size there, centred in the work area above a 40-px dock:
    // its title bar would start 5 px above the screen although the frame fits (427 of
    // 432 px).
    QTest::newRow("main window above a dock") << small << aboveDock << QPoint(34, 15) << QSize(700, 402) << frame
                                              << QPoint(34, 20);
    QTest::newRow("fits where it is") << small << small << QPoint(34, 27) << QSize(700, 417) << frame
                                      << QPoint(34, 27);
    QTest::newRow("no frame") << small << aboveDock << QPoint(34, 15) << QSize(700, 402) << QMargins()
                              << QPoint(34, 15);
    // A saved size as large as the work area: the frame cannot fit; its top-left
    // corner stays on the work area.
    QTest::newRow("as large as the work area") << small << aboveDock << QPoint(0, 0) << QSize(768, 432) << frame
                                               << QPoint(1, 20);
    QTest::newRow("past the right and bottom") << small << small << QPoint(300, 200) << QSize(500, 300) << frame
                                               << QPoint(267, 167);
    QTest::newRow("panel at the top") << QRect(0, 0, 960, 600) << QRect(0, 30, 960, 570) << QPoint(100, 35)
                                      << QSize(700, 400) << frame << QPoint(100, 50);
    QTest::newRow("work area of no size") << small << QRect(0, 0, 0, 0) << QPoint(-350, -200) << QSize(700, 417)
                                          << frame << QPoint(1, 20);
}

void WindowPlacementTest::keptInside()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, workArea);
    QFETCH(QPoint, at);
    QFETCH(QSize, size);
    QFETCH(QMargins, frame);
    QFETCH(QPoint, position);
    QCOMPARE(WindowPlacement::keptInside(screen, workArea, at, size, frame), position);
}

// What a window manager says of a frame, taken or not.
void WindowPlacementTest::likelyFrame_data()
{
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("likely");
    const QSize small(768, 472);
    QTest::newRow("title bar and borders") << QMargins(1, 20, 1, 5) << small << true;
    QTest::newRow("no frame") << QMargins() << small << true;
    // A quarter of the screen along each side is the most it may be.
    QTest::newRow("a quarter of the screen") << QMargins(192, 118, 192, 118) << small << true;
    QTest::newRow("wider than a quarter") << QMargins(193, 20, 1, 5) << small << false;
    QTest::newRow("right wider than a quarter") << QMargins(1, 20, 193, 5) << small << false;
    QTest::newRow("taller than a quarter") << QMargins(1, 300, 1, 5) << small << false;
    QTest::newRow("bottom taller than a quarter") << QMargins(1, 20, 1, 119) << small << false;
    // A value past the range of int, as X gives it, reads as negative.
    QTest::newRow("negative left") << QMargins(-40, 20, 1, 5) << small << false;
    QTest::newRow("negative top") << QMargins(1, -30, 1, 5) << small << false;
    QTest::newRow("negative bottom") << QMargins(1, 20, 1, -1) << small << false;
    // The same frame on a larger screen.
    QTest::newRow("large on a large screen") << QMargins(1, 300, 1, 5) << QSize(2560, 1440) << true;
}

void WindowPlacementTest::likelyFrame()
{
    QFETCH(QMargins, frame);
    QFETCH(QSize, screen);
    QFETCH(bool, likely);
    QCOMPARE(WindowPlacement::isLikelyFrame(frame, screen), likely);
}

// A frame as X gives it (unsigned, in device pixels) at each ratio of device pixels to the
// window's own: checked against the screen in device pixels before it is scaled, then
// scaled and rounded up, without ever leaving the range of int.
void WindowPlacementTest::reportedFrame_data()
{
    QTest::addColumn<QVector<quint32>>("sides"); // left, top, right, bottom
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("isFrame");
    QTest::addColumn<QMargins>("frame");
    const QSize small(768, 472);
    const QVector<quint32> drawn{5, 25, 5, 7};
    QTest::newRow("a frame") << drawn << small << 1.0 << true << QMargins(5, 25, 5, 7);
    QTest::newRow("a frame at 2, rounded up") << drawn << small << 2.0 << true << QMargins(3, 13, 3, 4);
    QTest::newRow("a frame at 0.5") << drawn << small << 0.5 << true << QMargins(10, 50, 10, 14);
    QTest::newRow("a frame at 1.5, rounded up") << drawn << small << 1.5 << true << QMargins(4, 17, 4, 5);
    QTest::newRow("no frame at 2") << QVector<quint32>{0, 0, 0, 0} << small << 2.0 << true << QMargins();
    // A quarter of the screen in device pixels is the most a side may be.
    QTest::newRow("a quarter at 2") << QVector<quint32>{384, 236, 384, 236} << small << 2.0 << true
                                    << QMargins(192, 118, 192, 118);
    QTest::newRow("left past a quarter at 2") << QVector<quint32>{385, 0, 0, 0} << small << 2.0 << false << QMargins();
    QTest::newRow("bottom past a quarter at 2") << QVector<quint32>{0, 0, 0, 237} << small << 2.0 << false
                                                << QMargins();
    QTest::newRow("a quarter at 0.5") << QVector<quint32>{0, 59, 0, 0} << small << 0.5 << true
                                      << QMargins(0, 118, 0, 0);
    QTest::newRow("top past a quarter at 0.5") << QVector<quint32>{0, 60, 0, 0} << small << 0.5 << false << QMargins();
    // Values below zero as a window manager writes them: scaled first, -1 would be 0.
    QTest::newRow("-1 at 2") << QVector<quint32>{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF} << small << 2.0
                             << false << QMargins();
    QTest::newRow("-1 on one side at 1.5") << QVector<quint32>{5, 25, 0xFFFFFFFF, 7} << small << 1.5 << false
                                           << QMargins();
    QTest::newRow("-1 at 1") << QVector<quint32>{0, 0xFFFFFFFF, 0, 0} << small << 1.0 << false << QMargins();
    QTest::newRow("the least int at 1") << QVector<quint32>{0x80000000, 0, 0, 0} << small << 1.0 << false
                                        << QMargins();
    // Scaled first, these would leave the range of int.
    QTest::newRow("0x7FFFFFFF at 0.5") << QVector<quint32>{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF} << small
                                       << 0.5 << false << QMargins();
    QTest::newRow("0xFFFFFFFF at 0.25") << QVector<quint32>{0xFFFFFFFF, 0, 0, 0} << small << 0.25 << false
                                        << QMargins();
    // The largest screen there can be, at a quarter of a device pixel to one of the
    // window's own: its largest frame still has a size in int.
    const QSize vast(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    QTest::newRow("a quarter of a vast screen at 0.25") << QVector<quint32>{134217728, 0, 0, 0} << vast << 0.25 << true
                                                        << QMargins(536870912, 0, 0, 0);
    QTest::newRow("past a quarter of a vast screen") << QVector<quint32>{134217729, 0, 0, 0} << vast << 0.25 << false
                                                     << QMargins();
    // A ratio no screen has leaves the pixels as they are.
    for (const qreal ratio : {0.0, -2.0, qQNaN(), qInf()})
        QTest::addRow("ratio %g", ratio) << drawn << small << ratio << true << QMargins(5, 25, 5, 7);
}

void WindowPlacementTest::reportedFrame()
{
    QFETCH(QVector<quint32>, sides);
    QFETCH(QSize, screen);
    QFETCH(qreal, ratio);
    QFETCH(bool, isFrame);
    QFETCH(QMargins, frame);
    const std::optional<QMargins> reported =
        WindowPlacement::reportedFrame(sides[0], sides[1], sides[2], sides[3], screen, ratio);
    QCOMPARE(reported.has_value(), isFrame);
    if (isFrame)
        QCOMPARE(*reported, frame);
}

QTEST_GUILESS_MAIN(WindowPlacementTest)
#include "tst_windowplacement.moc"
