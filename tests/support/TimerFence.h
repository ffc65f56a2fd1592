#pragma once

// Proves that the timers of this thread that fall due within a span have fired, without
// waiting a fixed time: Qt fires the timers that are due in the order they fall due, so
// once a timer started now for longer than the span has fired, every earlier one has
// too, however slow the machine. For "nothing happens" checks whose unwanted effect
// would come from such a timer (a debounce, a time-out, a deferred call).
namespace TimerFence {
// Coarse timers may fire up to 5% late: the fence allows for that. False only when the
// fence itself did not fire within the ceiling.
bool pass(int spanMs, int ceilingMs = 30000);
}
