.pragma library

// The largest `key` (a size property, e.g. "width") among the shown items that have it:
// the column width the widest needs, or the narrowest a wrapping row can be.
function widest(items, key) {
    var w = 0;
    for (var i = 0; i < items.length; ++i) {
        var item = items[i];
        if (item && item.visible !== false && typeof item[key] === "number")
            w = Math.max(w, item[key]);
    }
    return w;
}
