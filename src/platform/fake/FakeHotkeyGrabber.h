#pragma once

#include "platform/HotkeyGrabber.h"

#include <QMap>
#include <QPair>

class FakePlatform;

// The fake platform's grabber: combinations that the script marks as taken fail,
// presses scripted through FakePlatform::pressHotkey are reported.
class FakeHotkeyGrabber : public HotkeyGrabber
{
    Q_OBJECT
public:
    explicit FakeHotkeyGrabber(FakePlatform* platform);
    ~FakeHotkeyGrabber() override;

    int grab(int id, int keyCode, int modifiers) override;
    void release(int id) override;

    // Reports a press when the combination is grabbed here.
    void deliver(int keyCode, int modifiers);
    // id -> (key code, modifiers)
    QMap<int, QPair<int, int>> grabs() const;

private:
    FakePlatform* m_platform;
    QMap<int, QPair<int, int>> m_grabs;
};
