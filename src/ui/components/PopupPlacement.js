.pragma library

// Places a pop-up of size w by h beside its anchor so that it stays inside its window:
// below the anchor when it fits there, else above it when it fits there, else pushed up
// as far as needed; and shifted left so that it ends within the window's width. All
// values are in the window's coordinates: `x` is where the pop-up would start, `below`
// the top edge it takes under the anchor, `above` the bottom edge it takes over it.
function place(x, below, above, w, h, winW, winH) {
    var y;
    if (below + h <= winH)
        y = below;
    else if (above - h >= 0)
        y = above - h;
    else
        y = Math.max(0, winH - h);
    return { x: Math.max(0, Math.min(x, winW - w)), y: y };
}

// The same for an item placed in `parent`'s coordinates: the anchor and the result are
// in `parent`'s coordinates, `win` is the window's content item.
function placeIn(parent, win, x, below, above, w, h) {
    if (!parent || !win)
        return { x: x, y: below };
    var origin = parent.mapToItem(win, 0, 0);
    var p = place(origin.x + x, origin.y + below, origin.y + above, w, h, win.width, win.height);
    return { x: p.x - origin.x, y: p.y - origin.y };
}
