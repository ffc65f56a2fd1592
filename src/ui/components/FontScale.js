.pragma library

// Sizes that a page fixes for the default font grow with the chosen font size, so that
// what fits at the default size still fits at a larger one; they never shrink below
// the fixed size. `fontMap` is the State map windowFontSize.

// The "normal" size of each level above the default level's.
var normalStep = { "-1": -2, "0": 0, "1": 2, "2": 4 };

function factor(fontMap) {
    if (!fontMap || !fontMap.normal)
        return 1;
    var step = normalStep[String(fontMap.level)] || 0;
    var base = fontMap.normal - step;
    return base > 0 ? Math.max(1, fontMap.normal / base) : 1;
}

// A fixed width, grown by the font's factor.
function grown(px, fontMap) {
    return Math.ceil(px * factor(fontMap));
}

// The widest of the given texts in `metrics` (a FontMetrics), at least `px`.
function widest(px, metrics, texts) {
    var w = px;
    for (var i = 0; i < texts.length; ++i)
        w = Math.max(w, Math.ceil(metrics.advanceWidth(String(texts[i]))) + 1);
    return w;
}
