/*
 * Base of the desktop hot-key grabbers; construction only sets the parent.
 */
#include "platform/HotkeyGrabber.h"

HotkeyGrabber::HotkeyGrabber(QObject* parent)
    : QObject(parent)
{
}

HotkeyGrabber::~HotkeyGrabber() = default;
