/*
 * Derives the main window's minimum and preferred size from the work area it opens in, scaled
 * against a 1600 by 900 reference, and chooses between that preferred size and a saved frame.
 * fromWorkArea computes everything once and keeps the work area, which the saved-frame check and
 * centredPosition compare against later.
 */
#include "app/StartupSizing.h"

#include <QStringList>

#include <cmath>

namespace {

constexpr double kReferenceWidth = 1600;
constexpr double kReferenceHeight = 900;

// A scale below 1 is truncated to a multiple of 1/200.
double layoutScale(int side, double reference)
{
    // A side at or above the reference gives 1; for 1366 against 1600, 1366/1600*200 = 170.75
    // truncates to 170, so 0.85.
    if (side >= reference)
        return 1;
    return std::trunc(side / reference * 200) / 200;
}

} // namespace

StartupSizing StartupSizing::fromWorkArea(const QRect& workArea)
{
    StartupSizing s;
    s.m_workArea = workArea;
    const int W = workArea.width();
    const int H = workArea.height();
    s.m_widthScale = layoutScale(W, kReferenceWidth);
    s.m_heightScale = layoutScale(H, kReferenceHeight);
    // For a 1366 by 768 area both scales are 0.85, giving a minimum of 885 by 543.
    s.m_minWidth = 460 + 500 * s.m_widthScale;
    s.m_minHeight = 220 + 380 * s.m_heightScale;

    // The shrink factors are single-precision values, kept so for identical sizes.
    const double k = W > 2000 ? double(0.8f) : 1.0;
    int width = int(std::trunc(W * 0.8 * k));
    int height = int(std::trunc(W * 0.45 * k));
    // A work area too low for the width-based size switches to one based on its height: for 1600
    // by 700 the height 720 is not below 700, so the size becomes 1120 by 630.
    if (height >= H) {
        const double k2 = H > 2000 ? double(0.85f) : 1.0;
        width = int(std::trunc(H * 1.6 * k2));
        height = int(std::trunc(H * 0.9 * k2));
    }
    // The minimum wins over either choice; a fractional minimum is truncated.
    if (width < s.m_minWidth)
        width = int(std::trunc(s.m_minWidth));
    if (height < s.m_minHeight)
        height = int(std::trunc(s.m_minHeight));
    s.m_preferred = QSize(width, height);
    return s;
}

QVariantMap StartupSizing::mainWindowSize() const
{
    return QVariantMap{{"width", m_preferred.width()},
                       {"height", m_preferred.height()},
                       {"minWidth", m_minWidth},
                       {"minHeight", m_minHeight}};
}

QSize StartupSizing::sizeWithSavedFrame(const QString& winFrameTemp) const
{
    if (winFrameTemp.isEmpty())
        return m_preferred;
    const QStringList parts = winFrameTemp.split('|');
    if (parts.size() != 4)
        return m_preferred;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).toInt(&ok);
        if (!ok)
            return m_preferred;
    }
    // "1366|768|1000|600" on a 1366 by 768 area gives 1000 by 600; a frame saved on any other
    // work-area size falls back.
    if (numbers[0] != m_workArea.width() || numbers[1] != m_workArea.height())
        return m_preferred;
    // A frame that cannot fit the work area it was saved on is not one we wrote.
    const QSize saved(numbers[2], numbers[3]);
    if (saved.width() <= 0 || saved.height() <= 0 || saved.width() > m_workArea.width()
        || saved.height() > m_workArea.height())
        return m_preferred;
    return saved;
}

QPoint StartupSizing::centredIn(const QRect& area, const QSize& size)
{
    // Halves are truncated toward zero: an 800-wide area and a 1000-wide window give x = -100.
    const int x = int(std::trunc(area.left() + (area.width() - size.width()) / 2.0));
    const int y = int(std::trunc(area.top() + (area.height() - size.height()) / 2.0));
    return QPoint(x, y);
}
