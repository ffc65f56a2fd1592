/*
 * Waits for a precise single-shot timer slightly longer than the interval, and fails if it takes
 * more than the ceiling beyond that.
 */
#include "TimerFence.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

bool TimerFence::pass(int intervalMs, int ceilingMs)
{
    QTimer fence;
    fence.setSingleShot(true);
    fence.setTimerType(Qt::PreciseTimer);
    bool fired = false;
    QObject::connect(&fence, &QTimer::timeout, [&fired] { fired = true; });
    // Adds 5% plus 1 ms, so an interval of 100 gives 106.
    const int due = intervalMs + intervalMs / 20 + 1;
    fence.start(due);
    return QTest::qWaitFor([&fired] { return fired; }, due + ceilingMs);
}
