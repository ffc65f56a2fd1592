/*
 * Draws the trigger panel, a white magnifying glass on a coloured square, into an image in
 * render(), and paintEvent() copies that image to the window. Whether the window is translucent is
 * fixed at construction from the platform's compositor answer. Without a compositor, placeAt()
 * grabs the screen under the target rectangle, and render() lays that picture under the background
 * so that a translucent colour blends with it.
 */
#include "platform/TriggerPanel.h"

#include "platform/Platform.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// The glass is drawn at 18 by 18 centred in the square.
constexpr double IconSize = 18.0;

// Centres the 18-unit glass in the given size. For a 32 by 32 panel the origin is (7, 7); the ring
// spans 1.5 to 12.5 and the handle runs from 11.2 to 16.5, both inside 18.
void drawGlass(QPainter& painter, const QSizeF& size)
{
    const QPointF origin((size.width() - IconSize) / 2.0, (size.height() - IconSize) / 2.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(origin);
    QPen pen(Qt::white, 2.2);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(1.5, 1.5, 11.0, 11.0));
    pen.setWidthF(2.8);
    painter.setPen(pen);
    painter.drawLine(QPointF(11.2, 11.2), QPointF(16.5, 16.5));
    painter.restore();
}
}

TriggerPanel::TriggerPanel()
    : m_background(0, 82, 217)
{
    m_translucent = Platform::instance()->hasCompositor();
    if (m_translucent) {
        // The alpha buffer goes on the format here, before makeFloatingPanel() and before the
        // window is shown.
        QSurfaceFormat format = this->format();
        format.setAlphaBufferSize(8);
        setFormat(format);
    }
    Platform::instance()->makeFloatingPanel(this);
}

TriggerPanel::~TriggerPanel() = default;

void TriggerPanel::placeAt(const QRect& frame)
{
    // The grab is taken before setGeometry(), so the panel is not yet at that spot.
    if (!m_translucent)
        m_below = Platform::instance()->grabScreen(frame);
    setGeometry(frame);
}

void TriggerPanel::setBackground(const QColor& color)
{
    // Returning early on an unchanged colour avoids a needless repaint.
    if (color == m_background)
        return;
    m_background = color;
    update();
}

QImage TriggerPanel::render() const
{
    const QSize size = this->size().isEmpty() ? QSize(32, 32) : this->size();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Only an opaque window needs an underlay: the grabbed screen if there is one, white
    // otherwise. The background fill then blends over it.
    if (!m_translucent && !m_below.isNull())
        painter.drawImage(QRect(QPoint(0, 0), size), m_below);
    else if (!m_translucent)
        painter.fillRect(image.rect(), Qt::white);
    painter.fillRect(image.rect(), m_background);
    drawGlass(painter, size);
    return image;
}

void TriggerPanel::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    // Source mode replaces the window's pixels, alpha included, instead of blending the image over
    // what was there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, render());
}
