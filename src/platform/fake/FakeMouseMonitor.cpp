/*
 * A test mouse monitor that is always active and emits whatever event it is handed.
 */
#include "platform/fake/FakeMouseMonitor.h"

FakeMouseMonitor::FakeMouseMonitor(QObject* parent)
    : GlobalMouseMonitor(parent)
{
}

FakeMouseMonitor::~FakeMouseMonitor() = default;

bool FakeMouseMonitor::isActive() const
{
    return true;
}

void FakeMouseMonitor::deliver(const GlobalMouseEvent& event)
{
    emit mouseEvent(event);
}
