.pragma library

// Which of a picture's stored sizes to decode for a given shown width in device pixels.
// `sizes` lists {width, source}, in any order. The narrowest one at least as wide as
// shown wins, so that the common sizes need no scaling on decode (which costs more than
// the decode itself); past the widest, the widest.
function choose(sizes, shownWidth) {
    var best = null
    var widest = null
    for (var i = 0; i < sizes.length; ++i) {
        var size = sizes[i]
        if (!widest || size.width > widest.width)
            widest = size
        if (size.width >= shownWidth && (!best || size.width < best.width))
            best = size
    }
    var chosen = best || widest
    return chosen ? chosen.source : ""
}
