#pragma once

#include "platform/GlobalMouseMonitor.h"

// The fake platform's monitor: reports the events the test scripts through
// FakePlatform::postMouseEvent.
class FakeMouseMonitor : public GlobalMouseMonitor
{
    Q_OBJECT
public:
    explicit FakeMouseMonitor(QObject* parent = nullptr);
    ~FakeMouseMonitor() override;

    bool isActive() const override;
    void deliver(const GlobalMouseEvent& event);
};
