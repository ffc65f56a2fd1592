#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariantMap>

// The arithmetic of selection translation, kept apart from timers and windows so that
// each rule can be checked alone: what counts as a file path, the trigger's fade, where
// the trigger and the detail window go.
class CopyTransRules
{
public:
    static constexpr int TriggerSize = 32;
    static constexpr int DefaultOffset = 8;
    static constexpr int FadeTickMs = 100;
    static constexpr int PollTickMs = 10;
    static constexpr int PollGiveUpMs = 100;
    static constexpr int DetailMargin = 10;

    // A copied file name or path, which is not a selection to translate.
    static bool isFilePath(const QString& text);

    // What one fade tick does, elapsed being the time since the trigger appeared
    // (already advanced by this tick). alpha is -1 when it stays as it is.
    struct FadeStep
    {
        int alpha = -1;
        bool hide = false;
        bool operator==(const FadeStep& other) const { return alpha == other.alpha && hide == other.hide; }
    };
    static FadeStep fadeStep(int elapsed, const QPoint& cursor, const QPoint& point, int currentAlpha);

    // The horizontal and vertical distance of the trigger from the cursor: the stored
    // number, 0 included; 8 when the value is missing or not a number.
    static int triggerOffset(const QVariant& value);
    // Top-left corner of a window of the given size placed at the stored corner ("posi")
    // of the cursor point ("x", "y") of the selection record.
    static QPoint triggerTopLeft(const QVariantMap& copyTransData, const QSize& size = QSize(TriggerSize, TriggerSize));

    // Where a window must go to lie inside the area, at least DetailMargin away from
    // every edge where it fits; a window too large for the area keeps its top-left
    // corner inside.
    static QPoint fitInside(const QRect& area, const QRect& window);
};
