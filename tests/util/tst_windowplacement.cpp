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
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("room");
    QTest::newRow("no frame") << QRect(0, 0, 960, 600) << QMargins() << QSize(960, 600);
    QTest::newRow("title bar and borders") << QRect(0, 0, 768, 472) << QMargins(1, 20, 1, 5) << QSize(766, 447);
    QTest::newRow("panel at the top") << QRect(0, 30, 960, 570) << QMargins(1, 20, 1, 5) << QSize(958, 545);
}

void WindowPlacementTest::room()
{
    QFETCH(QRect, workArea);
    QFETCH(QMargins, frame);
    QFETCH(QSize, room);
    QCOMPARE(WindowPlacement::room(workArea, frame), room);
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
    // Without a frame, centred on the screen as before.
    QTest::newRow("no frame") << QRect(0, 0, 960, 600) << QRect(0, 0, 960, 600) << QSize(760, 473) << QMargins()
                              << QPoint(100, 63);
    // The frame is centred: the window sits lower by the title bar less the bottom border.
    QTest::newRow("framed") << small << small << QSize(700, 418) << frame << QPoint(34, 34);
    // As tall as the room: the title bar at the top of the screen, not above it.
    QTest::newRow("as tall as the room") << small << small << QSize(700, 447) << frame << QPoint(34, 20);
    // A panel along the top: centred on the screen would put the title bar under it.
    QTest::newRow("under a panel") << QRect(0, 0, 960, 600) << QRect(0, 40, 960, 560) << QSize(600, 530) << frame
                                   << QPoint(180, 60);
    // Larger than the work area: its top-left corner stays in it.
    QTest::newRow("too large") << small << small << QSize(900, 600) << frame << QPoint(1, 20);
    // A second screen to the right: the place is on that screen.
    QTest::newRow("second screen") << QRect(1600, 0, 960, 600) << QRect(1600, 0, 960, 600) << QSize(400, 300)
                                   << frame << QPoint(1880, 157);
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
