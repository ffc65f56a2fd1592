#pragma once

#include <QObject>
#include <QStringList>

// Lets QML tests wait for a window's next frame, and see whether what a window shows is
// finished before they picture or check it: no picture or loader still loading, no
// pop-up still running its enter or exit transition. Pop-ups made at run time belong to
// the item they were made for, not to any list QML can walk, so the walk runs over the
// objects themselves.
class TestFrames : public QObject
{
    Q_OBJECT

public:
    explicit TestFrames(QObject* parent = nullptr);

    // One line per unfinished object in the window that shows `target` (an item or a
    // window); empty when everything is finished.
    Q_INVOKABLE QStringList unfinished(QObject* target) const;

    // Asks the window that shows `target` for a frame and waits until it is drawn, up to
    // `timeout` ms. Unlike waitForRendering, a window with nothing new to draw draws
    // again at once.
    Q_INVOKABLE bool drawn(QObject* target, int timeout) const;
};
