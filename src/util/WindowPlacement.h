#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>

#include <optional>

// How large a window may be and where it goes, its frame counted: the window manager
// draws the frame around the window, outside the window's own size and position.
class WindowPlacement
{
public:
    // The least room a window is given, however little the screen leaves: below it no
    // window shows its controls.
    static const QSize LeastRoom;

    // The part of the screen windows may take: its work area, or the whole screen where
    // the work area is no measure (empty, off the screen, or less than a quarter of the
    // screen either way, as while a desktop's panels are changing).
    static QRect usableArea(const QRect& screen, const QRect& workArea);
    // The largest window whose frame fits that area, and never less than LeastRoom.
    static QSize room(const QRect& screen, const QRect& workArea, const QMargins& frame);
    // The window's own position: the bare window centred on the whole screen where its
    // frame then lies in the usable area; else moved only as far as the frame needs to
    // come in (a larger one keeps its frame's top-left corner in it).
    static QPoint centred(const QRect& screen, const QRect& workArea, const QSize& size, const QMargins& frame);
    // A window meant to open at `at`, moved only as far as its frame needs to come into
    // the usable area (a larger one keeps its frame's top-left corner in it).
    static QPoint keptInside(const QRect& screen, const QRect& workArea, const QPoint& at, const QSize& size,
                             const QMargins& frame);
    // Whether a frame a window manager reports can be one: no side below zero or wider
    // than a quarter of the screen along it. Another is no measure of any window.
    static bool isLikelyFrame(const QMargins& frame, const QSize& screen);
    // A frame as a window manager reports it: each side the unsigned 32-bit number X
    // gives, in device pixels, checked as isLikelyFrame checks a frame, against the
    // screen's size in device pixels (`screen`, in the window's own pixels, times
    // `ratio`), before anything else is done with it; then in the window's own pixels at
    // `ratio` device pixels to one of its own, rounded up so that the frame is never
    // thought smaller. None where it can be no frame.
    static std::optional<QMargins> reportedFrame(quint32 left, quint32 top, quint32 right, quint32 bottom,
                                                 const QSize& screen, qreal ratio);
};
