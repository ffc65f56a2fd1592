.pragma library

function makeUuid(nowMs, random) {
    return String(nowMs) + "_" + Math.floor(random * 10000);
}

// Anchor of a selection from the rectangles of its two ends: the middle of the two,
// or, when the start lies right of the end (several lines), the middle between the
// start and the right edge.
function anchor(startRect, endRect, itemWidth) {
    var x = startRect.x > endRect.x ? (startRect.x + itemWidth) / 2 : (startRect.x + endRect.x) / 2;
    return { x: x, y: startRect.y };
}
