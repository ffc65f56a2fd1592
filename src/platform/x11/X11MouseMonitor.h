#pragma once

#include "platform/GlobalMouseMonitor.h"

#include <QSet>
#include <QVector>

class QSocketNotifier;
class QTimer;

// Global mouse events on X11: the RECORD extension on connections of our own, read
// on the user-interface thread. Click counts and drag deltas are built from the
// event stream; events over this program's windows are not reported. X11 types stay
// in the .cpp.
class X11MouseMonitor : public GlobalMouseMonitor
{
    Q_OBJECT
public:
    explicit X11MouseMonitor(QObject* parent = nullptr);
    ~X11MouseMonitor() override;

    bool isActive() const override;

    // Called from the record callback with one recorded device event.
    void handleRecorded(int type, int button, int rootX, int rootY, quint32 time);

private:
    struct Recorded
    {
        int type;
        int button;
        QPoint pos;
        quint32 time;
    };
    void onReadable();
    // Returns false when a receiver deleted this monitor.
    bool process(const Recorded& recorded);
    void flush();
    quint32 topLevelAt(const QPoint& pos) const;
    QSet<quint32> ownTopLevels() const;

    void* m_control = nullptr; // Display*: creates, flushes and disables the context
    void* m_data = nullptr;    // Display*: carries the recorded events
    unsigned long m_context = 0;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_flushTimer = nullptr;
    // Filled by the record callback, handled once the record library has returned, so
    // that a receiver may delete the monitor.
    QVector<Recorded> m_recorded;

    // Click counting from successive presses of the left button.
    int m_clickCount = 0;
    quint32 m_lastPressTime = 0;
    QPoint m_lastPressPos;
    bool m_hasLastPress = false;
    bool m_leftHeld = false;
    QPoint m_lastDragPos;
    // The top-level window under the press and whether it is ours, for the gesture.
    quint32 m_heldWindow = 0;
    bool m_heldOverOwn = false;
};
