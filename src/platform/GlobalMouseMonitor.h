#pragma once

#include <QObject>
#include <QPoint>

// One mouse event seen anywhere on the desktop outside this program's windows.
struct GlobalMouseEvent
{
    enum Type { LeftDown, LeftUp, LeftDragged, ScrollWheel };

    Type type = LeftDown;
    // The top-level window under the pointer (0 for none).
    quint32 windowNumber = 0;
    // Presses and releases: 1 for a single click, 2 for the second of a double click...
    int clickCount = 0;
    // Drags: movement since the previous event of the gesture, right and down positive.
    double deltaX = 0.0;
    double deltaY = 0.0;
    // Global position in Qt coordinates.
    QPoint pos;
    // Presses and releases: the server time in ms (0 when unknown).
    quint32 time = 0;
};
Q_DECLARE_METATYPE(GlobalMouseEvent)

// Global mouse monitor: reports left-button presses, releases and drags and wheel
// events addressed to other applications, on the user-interface thread, from
// creation until destruction.
class GlobalMouseMonitor : public QObject
{
    Q_OBJECT
public:
    ~GlobalMouseMonitor() override;

    // False when the desktop cannot deliver global events; nothing is then reported.
    virtual bool isActive() const = 0;

signals:
    void mouseEvent(const GlobalMouseEvent& event);

protected:
    explicit GlobalMouseMonitor(QObject* parent = nullptr);
};
