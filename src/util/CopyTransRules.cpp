/*
 * Pure helpers for selection translation: each takes plain values and returns a decision or a
 * position, and none holds any state.
 */
#include "util/CopyTransRules.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

// The whole text must be one name from letters, digits, "_" and "-" with one of the listed
// extensions: "report.pdf" matches, "my report.pdf" does not because of its space.
bool CopyTransRules::isFilePath(const QString& text)
{
    static const QRegularExpression fileName(QStringLiteral(
        "^[A-Za-z0-9_\\-]+\\.(jpeg|png|pdf|txt|docx|doc|ppt|pptx|zip|dmg|webp|mp4|mp3|wav|exe|gif|flv|svg|"
        "html|h|cpp|mm|java|py|gz|jpg|js|md|json|css|xml){1}$"));
    if (fileName.match(text).hasMatch())
        return true;
    // "/home/" is where user files live on Linux, as "/Users/" is on the other desktop.
    return text.startsWith(QLatin1String("file:/")) || text.startsWith(QLatin1String("/Users/"))
           || text.startsWith(QLatin1String("/home/"));
}

CopyTransRules::FadeStep CopyTransRules::fadeStep(int elapsed, const QPoint& cursor, const QPoint& point,
                                                  int currentAlpha)
{
    FadeStep step;
    // Ticks land on multiples of FadeTickMs, so only the odd hundreds (100, 300, ...) act; even
    // ones leave the trigger as it is.
    if (elapsed % 200 == 0)
        return step;
    if (elapsed <= 4000) {
        if (cursor == point)
            return step;
        // Vertical distance weighs more than horizontal: a cursor 10 px right and 5 px down gives
        // max(20, 15) = 20 and alpha 235. A distance above 245 drops alpha below 10, which hides
        // the trigger.
        const int distance = std::max(2 * std::abs(cursor.x() - point.x()), 3 * std::abs(cursor.y() - point.y()));
        const int alpha = std::max(0, 255 - distance);
        // Coming back towards the point never brightens the trigger again.
        if (alpha < currentAlpha) {
            step.alpha = alpha;
            step.hide = alpha < 10;
        }
        return step;
    }
    if (elapsed > 6000) {
        step.hide = true;
        return step;
    }
    // After 4 s the trigger blinks between 100 and 255; the other odd ticks keep their alpha.
    // Because even ticks return early, the hide takes effect at 6100.
    if (elapsed == 4100 || elapsed == 4900 || elapsed == 5700)
        step.alpha = 100;
    else if (elapsed == 4500 || elapsed == 5300)
        step.alpha = 255;
    return step;
}

int CopyTransRules::triggerOffset(const QVariant& value)
{
    bool ok = false;
    const int offset = value.toInt(&ok);
    // Examples: "12" gives 12, "0" gives 0, and "abc" or a missing key gives DefaultOffset.
    return value.isValid() && ok ? offset : DefaultOffset;
}

QPoint CopyTransRules::triggerTopLeft(const QVariantMap& data, const QSize& size)
{
    const QString posi = data.value(QStringLiteral("posi")).toString();
    const int offX = triggerOffset(data.value(QStringLiteral("posiXoff")));
    const int offY = triggerOffset(data.value(QStringLiteral("posiYoff")));
    const bool left = posi == QLatin1String("leftop") || posi == QLatin1String("lefbottom");
    const bool bottom = posi == QLatin1String("rightbottom") || posi == QLatin1String("lefbottom");
    // A "posi" other than the two left values counts as right, and one other than the two bottom
    // values counts as top. Example: x 100, y 200, "leftop", offsets 8, size 32 gives (60, 160).
    const int x = data.value(QStringLiteral("x")).toInt() + (left ? -offX - size.width() : offX);
    const int y = data.value(QStringLiteral("y")).toInt() - (bottom ? -offY : offY + size.height());
    return QPoint(x, y);
}

QPoint CopyTransRules::fitInside(const QRect& area, const QRect& window)
{
    if (area.isEmpty())
        return window.topLeft();
    int x = window.x();
    int y = window.y();
    const int right = area.x() + area.width() - DetailMargin;
    const int bottom = area.y() + area.height() - DetailMargin;
    // Example: in area (0,0,1000,800), a window 200 wide at x 950 passes right = 990, so x becomes
    // 790. A window 1200 wide gets -210, which the clamp below raises to 10.
    if (x + window.width() > right)
        x = right - window.width();
    if (y + window.height() > bottom)
        y = bottom - window.height();
    // The near edges win: the close button and the title strip stay reachable.
    x = std::max(x, area.x() + DetailMargin);
    y = std::max(y, area.y() + DetailMargin);
    return QPoint(x, y);
}
