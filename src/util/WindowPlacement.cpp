#include "util/WindowPlacement.h"

#include <QtGlobal>

namespace {

// The start of a span of `length` that would start at `centredAt`, pulled inside
// [start, start + room) as far as it fits.
int fit(int centredAt, int start, int room, int length)
{
    return qMax(start, qMin(centredAt, start + room - length));
}

} // namespace

QSize WindowPlacement::room(const QRect& workArea, const QMargins& frame)
{
    return workArea.size().shrunkBy(frame).expandedTo(QSize(0, 0));
}

QPoint WindowPlacement::centred(const QRect& screen, const QRect& workArea, const QSize& size, const QMargins& frame)
{
    const QSize outer = size.grownBy(frame);
    const int x = screen.left() + (screen.width() - outer.width()) / 2;
    const int y = screen.top() + (screen.height() - outer.height()) / 2;
    return QPoint(fit(x, workArea.left(), workArea.width(), outer.width()) + frame.left(),
                  fit(y, workArea.top(), workArea.height(), outer.height()) + frame.top());
}
