#pragma once

#include <QColor>
#include <QImage>
#include <QRasterWindow>

// The trigger's own floating square: a white magnifying glass on a coloured ground.
// Translucent grounds are drawn over what the screen showed below when no
// compositor can blend them.
class TriggerPanel : public QRasterWindow
{
    Q_OBJECT
public:
    TriggerPanel();
    ~TriggerPanel() override;

    // Takes what lies below this rectangle, for blending, and moves there.
    void placeAt(const QRect& frame);
    void setBackground(const QColor& color);
    // The panel's picture at its current size.
    QImage render() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background;
    QImage m_below;
    bool m_translucent = false;
};
