#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// How large a window may be and where it goes, its frame counted: the window manager
// draws the frame around the window, outside the window's own size and position.
class WindowPlacement
{
public:
    // The largest window whose frame fits the work area.
    static QSize room(const QRect& workArea, const QMargins& frame);
    // The window's own position: its frame centred on the screen, then moved into the
    // work area as far as it fits there (a larger one keeps its top-left corner in it).
    static QPoint centred(const QRect& screen, const QRect& workArea, const QSize& size, const QMargins& frame);
};
