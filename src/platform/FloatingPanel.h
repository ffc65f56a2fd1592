#pragma once

#include "util/CopyTransRules.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWindow>

#include <functional>

class TriggerPanel;

// Makes a selection-translation window a floating panel: above other windows, never
// taking the keyboard focus, out of the task bar. The trigger becomes a small blue
// square of its own next to the cursor; the detail window can be dragged by its top
// strip.
class FloatingPanel : public QObject
{
    Q_OBJECT
public:
    static constexpr int HoverTickMs = 100;
    static constexpr int HoverOpenMs = 200;

    // Counts the user's presses anywhere; the detail window opened by resting on the
    // trigger stays closed when a press came in between.
    using PressCounter = std::function<quint64()>;

    // window: the QML window, or null. Without a press counter the detail always opens.
    FloatingPanel(QWindow* window, bool isTrigger, PressCounter pressCount = {});
    ~FloatingPanel() override;

    // Trigger: whether the cursor rests on it; repaints it in the matching colour.
    bool updateHover();
    // Called every 100 ms while the trigger shows.
    void hoverTick();
    // Moves the panel so that its top-left corner lies at (x, y).
    void moveTo(int x, int y);

    // The panel's frame in Qt global coordinates (empty without a panel).
    QRect frame() const;
    bool isTrigger() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeTrigger(QWindow* window, const QPoint& p);
    void placeDetail(QWindow* window, const QPoint& p);
    void paintTrigger(bool hovered);
    void onPress(QWindow* window, QMouseEvent* event);

    bool m_isTrigger = false;
    PressCounter m_pressCount;
    // Trigger: bottom-left corner of the panel in Qt coordinates.
    QPoint m_pos;
    // Detail: the QML window itself is the panel.
    QPointer<QWindow> m_qtWindow;
    // Trigger: the panel of our own.
    TriggerPanel* m_panel = nullptr;
    int m_hoverMs = 0;
    int m_width = CopyTransRules::TriggerSize;
    int m_height = CopyTransRules::TriggerSize;
    // Detail drag by the top strip: the press point relative to the window, or none.
    bool m_dragging = false;
    QPoint m_dragOffset;
};
