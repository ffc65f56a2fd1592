#pragma once

#include <functional>

class QObject;
class QWindow;

// Start-up work the window need not wait for: run on the event loop once a Qt Quick
// window has drawn its first frame (at once for any other window). Dropped when the
// context object goes first.
class AfterFirstFrame
{
public:
    static void run(QWindow* window, QObject* context, std::function<void()> work);
};
