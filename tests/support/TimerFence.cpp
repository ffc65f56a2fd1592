#include "TimerFence.h"

#include <QTest>
#include <QTimer>

namespace TimerFence {

bool pass(int spanMs, int ceilingMs)
{
    bool fired = false;
    QTimer fence;
    fence.setSingleShot(true);
    fence.setTimerType(Qt::PreciseTimer);
    QObject::connect(&fence, &QTimer::timeout, [&fired] { fired = true; });
    fence.start(spanMs + spanMs / 20 + 1);
    return QTest::qWaitFor([&fired] { return fired; }, ceilingMs);
}

} // namespace TimerFence
