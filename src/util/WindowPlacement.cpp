#include "util/WindowPlacement.h"

#include <cmath>
#include <limits>

namespace {

// The start of a span of `length` that would start at `at`, moved inside
// [start, start + room) only as far as it needs.
int fit(int at, int start, int room, int length)
{
    return qMax(start, qMin(at, start + room - length));
}

// Whether a side of a frame can be one along a screen `length` long: not below zero, and
// no wider than a quarter of it.
bool likelySide(double side, double length)
{
    return side >= 0 && 4 * side <= length;
}

// A side of a frame in device pixels, in the window's own pixels; however small the
// ratio, never past the range of int.
int inWindowPixels(quint32 side, double ratio)
{
    const double scaled = std::ceil(side / ratio);
    return scaled < double(std::numeric_limits<int>::max()) ? int(scaled) : std::numeric_limits<int>::max();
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
    return likelySide(frame.left(), screen.width()) && likelySide(frame.right(), screen.width())
           && likelySide(frame.top(), screen.height()) && likelySide(frame.bottom(), screen.height());
}

std::optional<QMargins> WindowPlacement::reportedFrame(quint32 left, quint32 top, quint32 right, quint32 bottom,
                                                       const QSize& screen, qreal ratio)
{
    // No screen has a ratio of zero, below or past every number: the pixels stay as they are.
    if (!(ratio > 0) || !std::isfinite(ratio))
        ratio = 1;
    const double across = std::round(screen.width() * ratio);
    const double down = std::round(screen.height() * ratio);
    if (!likelySide(left, across) || !likelySide(right, across) || !likelySide(top, down)
        || !likelySide(bottom, down))
        return std::nullopt;
    return QMargins(inWindowPixels(left, ratio), inWindowPixels(top, ratio), inWindowPixels(right, ratio),
                    inWindowPixels(bottom, ratio));
}
