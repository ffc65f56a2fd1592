#pragma once

// Waits until a timer the code under test has already started has had its turn,
// without guessing at the machine's speed: a precise timer of ours, started after it
// and due after its latest firing (a coarse timer may fire up to 5% late), fires after
// it, since one thread's timers fire in the order they fall due.
class TimerFence
{
public:
    // True once past a timer of intervalMs started before this call; false when the
    // event loop did not get there within ceilingMs of the fence's own time.
    static bool pass(int intervalMs, int ceilingMs = 30000);
};
