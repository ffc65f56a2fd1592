#include <QtTest>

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

QTEST_GUILESS_MAIN(WindowPlacementTest)
#include "tst_windowplacement.moc"
