/*
 * A scripted hotkey grabber. It keeps each id's combination and mirrors every grab and release
 * into FakePlatform's grabbed list, refusing combinations that the platform marks as taken.
 */
#include "platform/fake/FakeHotkeyGrabber.h"

#include "platform/fake/FakePlatform.h"

FakeHotkeyGrabber::FakeHotkeyGrabber(FakePlatform* platform)
    : m_platform(platform)
{
}

FakeHotkeyGrabber::~FakeHotkeyGrabber()
{
    // Keys are copied first because release() removes entries. Releasing them all clears this
    // grabber's combinations from the platform.
    const QList<int> ids = m_grabs.keys();
    for (int id : ids)
        release(id);
}

int FakeHotkeyGrabber::grab(int id, int keyCode, int modifiers)
{
    // Releasing first makes a re-grab replace the old combination. If the new one is taken, the id
    // is left with no grab at all.
    release(id);
    const QPair<int, int> combination { keyCode, modifiers };
    if (m_platform->isCombinationTaken(keyCode, modifiers))
        return StatusTaken;
    m_grabs.insert(id, combination);
    m_platform->setCombinationGrabbed(keyCode, modifiers, true);
    return 0;
}

void FakeHotkeyGrabber::release(int id)
{
    if (!m_grabs.contains(id))
        return;
    const QPair<int, int> combination = m_grabs.take(id);
    m_platform->setCombinationGrabbed(combination.first, combination.second, false);
}

void FakeHotkeyGrabber::deliver(int keyCode, int modifiers)
{
    // "Taken" only covers other applications, so two ids may hold one combination, and each of
    // them gets a pressed signal.
    for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it) {
        if (it.value() == qMakePair(keyCode, modifiers))
            emit pressed(it.key());
    }
}

QMap<int, QPair<int, int>> FakeHotkeyGrabber::grabs() const
{
    return m_grabs;
}
