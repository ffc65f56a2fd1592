#pragma once

#include <QObject>

#include <memory>

class Debounce;
class GlobalMouseMonitor;
struct GlobalMouseEvent;

// Watches the mouse anywhere outside this program and announces when the user has
// just selected text elsewhere: after a drag or a double click it waits 80 ms, then
// emits startCopy() and captures the selection made by that gesture.
class SelectionListener : public QObject
{
    Q_OBJECT
public:
    static constexpr int DebounceMs = 80;
    static constexpr double DragThreshold = 5.0;

    SelectionListener();
    ~SelectionListener() override;

    // What the copy keystroke does: the current selection, however old, is captured
    // (an empty selection captures nothing). Touches no listener state.
    static void postCopyKeystroke();

signals:
    void mouseWheel();
    void mouseUp();
    void mouseDown();
    void mouseDrag();
    void startCopy();

private:
    void onMouseEvent(const GlobalMouseEvent& event);
    void onLeftDown(const GlobalMouseEvent& event);
    void onLeftDragged(const GlobalMouseEvent& event);
    void onLeftUp(const GlobalMouseEvent& event);
    void copyStep();

    Debounce* m_debounce = nullptr;
    // One monitor carries the four kinds of event (press, release, drag, wheel).
    std::unique_ptr<GlobalMouseMonitor> m_monitor;
    bool m_dragged = false;
    bool m_leftDown = false;
    quint32 m_windowNumber = 0;
    double m_sumDeltaX = 0.0;
    double m_sumDeltaY = 0.0;
};
