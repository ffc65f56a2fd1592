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
    const QRect area = usableArea(screen, workArea);
    const QSize outer = size.grownBy(frame);
    const int x = screen.left() + (screen.width() - size.width()) / 2;
    const int y = screen.top() + (screen.height() - size.height()) / 2;
    return QPoint(fit(x - frame.left(), area.left(), area.width(), outer.width()) + frame.left(),
                  fit(y - frame.top(), area.top(), area.height(), outer.height()) + frame.top());
}
