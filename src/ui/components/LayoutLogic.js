.pragma library

// The largest `key` (a size property, e.g. "width") among the shown items that have it
// (among all that have it with `hiddenToo`, for items laid out out of sight): the column
// width the widest needs, or the narrowest a wrapping row can be.
function widest(items, key, hiddenToo) {
    var w = 0;
    for (var i = 0; i < items.length; ++i) {
        var item = items[i];
        if (item && (hiddenToo || item.visible !== false) && typeof item[key] === "number")
            w = Math.max(w, item[key]);
    }
    return w;
}

// The height a left-to-right Flow of `width` and `spacing` takes with these items, as
// it lays them out: each line as high as its highest item, an item that does not fit
// beside the others starting a new line, items without a size left out. Known before
// the Flow itself has laid them out (it does so only when its window draws), and for
// items not shown yet.
function flowHeight(items, width, spacing) {
    var x = 0;
    var lineHeight = 0;
    var height = 0;
    var lines = 0;
    for (var i = 0; i < items.length; ++i) {
        var item = items[i];
        if (!item || !(item.width > 0) || !(item.height > 0))
            continue;
        if (lines === 0) {
            lines = 1;
        } else if (x > 0 && x + item.width > width) {
            height += lineHeight + spacing;
            x = 0;
            lineHeight = 0;
        }
        x += item.width + spacing;
        lineHeight = Math.max(lineHeight, item.height);
    }
    return height + lineHeight;
}
