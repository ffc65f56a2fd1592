#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>

#include <xcb/xcb.h>


// Sees, through X events, when a program's window is mapped and when its first frame
// is drawn into it (the first damage reported on it). A poll through xdotool costs some
// 30 ms a round, coarser than what is measured; a window of ours is never drawn before
// it is mapped, and mapping it draws nothing (it has no background), so its first damage
// is its first frame.
class WindowWatcher
{
public:
    WindowWatcher();
    ~WindowWatcher();

    bool ok() const { return m_root != 0 && m_damageEvent != 0; }

    // Forgets the windows seen so far; call before starting the program.
    void reset();

    struct Times
    {
        double mappedMs = -1;
        double drawnMs = -1;
        xcb_window_t window = 0;
    };
    // Waits up to `timeoutMs` (on `clock`) for the window of `pid` titled `title` to be
    // mapped and then drawn; `onMapped` runs the moment it is mapped.
    template <typename OnMapped>
    Times wait(qint64 pid, const QByteArray& title, const QElapsedTimer& clock, qint64 timeoutMs, OnMapped onMapped);

    // What `window` shows now.
    QImage grab(xcb_window_t window);

    // After the first frame of `window`: grabs what it shows at once and again after
    // each frame drawn into it, until `onFrame(image, ms)` returns true or the time is
    // up. The first grab shows the first frame unless the next one came first.
    template <typename OnFrame>
    bool watchFrames(xcb_window_t window, const QElapsedTimer& clock, qint64 timeoutMs, OnFrame onFrame);

private:
    // What an X event was about: a window mapped, or a watched window drawn into.
    struct Event
    {
        xcb_window_t mapped = 0;
        xcb_window_t damaged = 0;
    };
    // False when the time is up.
    bool next(const QElapsedTimer& clock, qint64 timeoutMs, Event* event);
    // Clears what `window` reported drawn, so that its next frame is reported.
    void takeDamage(xcb_window_t window);
    xcb_atom_t atom(const char* name);
    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type);
    bool belongsTo(xcb_window_t window, qint64 pid, const QByteArray& title);

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    uint8_t m_damageEvent = 0;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
    xcb_atom_t m_nameAtom = XCB_ATOM_NONE;
    xcb_atom_t m_utf8Atom = XCB_ATOM_NONE;
    // Top-level windows created since reset(), with their damage objects.
    QHash<xcb_window_t, uint32_t> m_damages;
};

template <typename OnMapped>
WindowWatcher::Times WindowWatcher::wait(qint64 pid, const QByteArray& title, const QElapsedTimer& clock,
                                         qint64 timeoutMs, OnMapped onMapped)
{
    Times times;
    xcb_window_t target = 0;
    Event event;
    while (times.drawnMs < 0 && next(clock, timeoutMs, &event)) {
        const double now = clock.nsecsElapsed() / 1e6;
        if (!target && event.mapped && belongsTo(event.mapped, pid, title)) {
            target = event.mapped;
            times.mappedMs = now;
            onMapped();
        } else if (target && event.damaged == target) {
            times.drawnMs = now;
            times.window = target;
        }
    }
    return times;
}

template <typename OnFrame>
bool WindowWatcher::watchFrames(xcb_window_t window, const QElapsedTimer& clock, qint64 timeoutMs, OnFrame onFrame)
{
    // A damage object reports once until its damage is taken away: take it before each
    // grab, so a frame drawn after the grab is reported again.
    takeDamage(window);
    if (onFrame(grab(window), clock.nsecsElapsed() / 1e6))
        return true;
    Event event;
    while (next(clock, timeoutMs, &event)) {
        if (event.damaged != window)
            continue;
        const double now = clock.nsecsElapsed() / 1e6;
        takeDamage(window);
        if (onFrame(grab(window), now))
            return true;
    }
    return false;
}
