.pragma library

// Keyboard movement in a list of `count` rows: the row a key moves the current one to,
// or -1 when the key is not a movement (or there is no row). From no current row
// every movement lands on the first row, except End.
function target(key, current, count, pageRows) {
    if (count <= 0)
        return -1;
    var step = Math.max(1, pageRows);
    var next;
    if (key === Qt.Key_Down)
        next = current < 0 ? 0 : current + 1;
    else if (key === Qt.Key_Up)
        next = current < 0 ? 0 : current - 1;
    else if (key === Qt.Key_PageDown)
        next = current < 0 ? 0 : current + step;
    else if (key === Qt.Key_PageUp)
        next = current < 0 ? 0 : current - step;
    else if (key === Qt.Key_Home)
        next = 0;
    else if (key === Qt.Key_End)
        next = count - 1;
    else
        return -1;
    return Math.max(0, Math.min(count - 1, next));
}

// The scroll position that shows the span from `top`, `height` high, moving as little as
// it can; the top of a span taller than the view.
function scrollToSpan(top, height, contentY, viewHeight) {
    if (top < contentY)
        return top;
    if (top + height > contentY + viewHeight)
        return Math.min(top, top + height - viewHeight);
    return contentY;
}

// The scroll position that shows the whole of `row` (rows of equal height), moving as
// little as it can.
function scrollTo(row, rowHeight, contentY, viewHeight) {
    return scrollToSpan(row * rowHeight, rowHeight, contentY, viewHeight);
}

// The scroll position of `flickable` that shows the span of `item` from `y`, `height`
// high (in the item's own coordinates), with `margin` around it, moving as little as it
// can; never above the top.
function revealPosition(flickable, item, y, height, margin) {
    var top = item.mapToItem(flickable.contentItem, 0, y).y - margin;
    return Math.max(0, scrollToSpan(top, height + 2 * margin, flickable.contentY, flickable.height));
}

// `y` brought inside the scroll positions of `flickable`: from the top to where the end
// of its content meets the end of the view (the top when the content is shorter).
function withinContent(flickable, y) {
    return Math.max(0, Math.min(y, flickable.contentHeight - flickable.height));
}
