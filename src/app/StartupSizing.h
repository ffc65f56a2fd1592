#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariantMap>

// The main window's size and place, computed from the work area of the screen it
// opens on. The layout is designed for a 1600 by 900 work area.
class StartupSizing
{
public:
    static StartupSizing fromWorkArea(const QRect& workArea);

    double widthScale() const { return m_widthScale; }
    double heightScale() const { return m_heightScale; }
    double minWidth() const { return m_minWidth; }
    double minHeight() const { return m_minHeight; }
    QSize preferredSize() const { return m_preferred; }
    // The value State keeps as mainWindowSize.
    QVariantMap mainWindowSize() const;

    // The saved frame ("workW|workH|width|height") wins when it was saved on a work
    // area of the same size and fits it; otherwise the preferred size.
    QSize sizeWithSavedFrame(const QString& winFrameTemp) const;
    // Centred in the work area, origin included.
    QPoint centredPosition(const QSize& size) const { return centredIn(m_workArea, size); }
    // Centred in an area of the desktop; a window larger than the area overhangs it evenly.
    static QPoint centredIn(const QRect& area, const QSize& size);

private:
    QRect m_workArea;
    double m_widthScale = 1;
    double m_heightScale = 1;
    double m_minWidth = 0;
    double m_minHeight = 0;
    QSize m_preferred;
};
