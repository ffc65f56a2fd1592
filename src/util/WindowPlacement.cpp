#include "util/WindowPlacement.h"

#include <QtGlobal>

namespace {

// The start of a span of `length` that would start at `at`, moved inside
// [start, start + room) only as far as it needs.
int fit(int at, int start, int room, int length)
{
    return qMax(start, qMin(at, start + room - length));
}

} // namespace

const QSize WindowPlacement::LeastRoom(320, 240);

QRect WindowPlacement::usableArea(const QRect& screen, const QRect& workArea)
{
    const QRect area = workArea.intersected(screen);
    if (area.isEmpty() || area.width() < screen.width() / 4 || area.height() < screen.height() / 4)
        return screen;
    return area;
}

QSize WindowPlacement::room(const QRect& screen, const QRect& workArea, const QMargins& frame)
{
    return usableArea(screen, workArea).size().shrunkBy(frame).expandedTo(LeastRoom);
}

QPoint WindowPlacement::centred(const QRect& screen, const QRect& workArea, const QSize& size, const QMargins& frame)
{
    const QPoint at(screen.left() + (screen.width() - size.width()) / 2,
                    screen.top() + (screen.height() - size.height()) / 2);
    return keptInside(screen, workArea, at, size, frame);
}

QPoint WindowPlacement::keptInside(const QRect& screen, const QRect& workArea, const QPoint& at, const QSize& size,
                                   const QMargins& frame)
{
    const QRect area = usableArea(screen, workArea);
    const QSize outer = size.grownBy(frame);
    return QPoint(fit(at.x() - frame.left(), area.left(), area.width(), outer.width()) + frame.left(),
                  fit(at.y() - frame.top(), area.top(), area.height(), outer.height()) + frame.top());
}

bool WindowPlacement::isLikelyFrame(const QMargins& frame, const QSize& screen)
{
    const int across = screen.width() / 4;
    const int down = screen.height() / 4;
    return frame.left() >= 0 && frame.right() >= 0 && frame.top() >= 0 && frame.bottom() >= 0
           && frame.left() <= across && frame.right() <= across && frame.top() <= down && frame.bottom() <= down;
}
