/*
 * Base constructor registers GlobalMouseEvent for queued mouseEvent signal delivery.
 */
#include "platform/GlobalMouseMonitor.h"

GlobalMouseMonitor::GlobalMouseMonitor(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<GlobalMouseEvent>();
}

GlobalMouseMonitor::~GlobalMouseMonitor() = default;
