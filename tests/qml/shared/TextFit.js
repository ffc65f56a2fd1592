.pragma library

// Finds text that does not fit. Walks the visible item tree under `root` and returns
// one line per Text item that is elided, whose drawn text is wider than its parent, or
// that reaches past `root` (a window's content item, or a page standing for one) or is
// cut by a clipping item, and per two texts drawn over each other. Text scrolled out of
// a flickable's view is not a fault, nor text of a pop-up or a raised panel (z above 0)
// over the page's. Open popups are found when `root` is a window's content item: they
// live in its overlay.

var tolerance = 1.5;

function isText(item) {
    return item !== null && typeof item.truncated === "boolean" && typeof item.elide === "number"
            && typeof item.contentWidth === "number" && item.text !== undefined;
}

function shown(item) {
    return item.visible && item.opacity > 0.01 && item.width >= 0;
}

// The rectangle the text is drawn in, in the item's own coordinates.
function drawnRect(t) {
    var w = t.contentWidth;
    var h = t.contentHeight;
    var left = t.leftPadding || 0, right = t.rightPadding || 0;
    var top = t.topPadding || 0, bottom = t.bottomPadding || 0;
    var x = left;
    var ha = t.effectiveHorizontalAlignment;
    if (ha === 2)           // AlignRight
        x = t.width - right - w;
    else if (ha === 4)      // AlignHCenter
        x = left + (t.width - left - right - w) / 2;
    var y = top;
    var va = t.verticalAlignment;
    if (va === 0x40)        // AlignBottom
        y = t.height - bottom - h;
    else if (va === 0x80)   // AlignVCenter
        y = top + (t.height - top - bottom - h) / 2;
    return { x: x, y: y, width: w, height: h };
}

function mapped(item, rect, to) {
    var p = item.mapToItem(to, rect.x, rect.y);
    return { x: p.x, y: p.y, width: rect.width, height: rect.height };
}

function outside(inner, outer) {
    return inner.x < outer.x - tolerance || inner.y < outer.y - tolerance
            || inner.x + inner.width > outer.x + outer.width + tolerance
            || inner.y + inner.height > outer.y + outer.height + tolerance;
}

function name(t) {
    var shownText = String(t.text).replace(/<[^>]*>/g, "").replace(/\s+/g, " ");
    if (shownText.length > 40)
        shownText = shownText.substring(0, 40) + "...";
    return (t.objectName ? t.objectName + " " : "") + "\"" + shownText + "\"";
}

function fmt(r) {
    return "(" + Math.round(r.x) + "," + Math.round(r.y) + " " + Math.round(r.width) + "x" + Math.round(r.height) + ")";
}

function scrolls(item) {
    return typeof item.contentY === "number" && typeof item.flickableDirection === "number";
}

function check(t, root, clippers, faults, outsideText, shownTexts, layer) {
    if (String(t.text) === "")
        return;
    if (t.truncated && outsideText.indexOf(t.objectName) < 0) {
        faults.push(name(t) + " is elided: " + Math.round(t.width) + " wide, needs "
                    + Math.ceil(t.implicitWidth));
        return;
    }
    var drawn = mapped(t, drawnRect(t), root);
    shownTexts.push({ item: t, rect: drawn, layer: layer });
    // Every clipping item around the text, the innermost last.
    for (var c = clippers.length - 1; c >= 0; --c) {
        var clipper = clippers[c];
        var view = mapped(clipper, { x: 0, y: 0, width: clipper.width, height: clipper.height }, root);
        if (outside(drawn, view)) {
            if (!scrolls(clipper))
                faults.push(name(t) + " " + fmt(drawn) + " is cut by " + (clipper.objectName || "a clipping item")
                            + " " + fmt(view));
            return;
        }
    }
    var p = t.parent;
    if (p && p !== root && p.width > 0 && p.height > 0) {
        var box = mapped(p, { x: 0, y: 0, width: p.width, height: p.height }, root);
        if (drawn.x < box.x - tolerance || drawn.x + drawn.width > box.x + box.width + tolerance) {
            faults.push(name(t) + " " + fmt(drawn) + " is wider than its parent " + fmt(box));
            return;
        }
    }
    if (outside(drawn, { x: 0, y: 0, width: root.width, height: root.height }))
        faults.push(name(t) + " " + fmt(drawn) + " reaches past the window (" + Math.round(root.width)
                    + "x" + Math.round(root.height) + ")");
}

function walk(item, root, clippers, faults, outsideText, shownTexts, layer) {
    if (!shown(item))
        return;
    if (isText(item))
        check(item, root, clippers, faults, outsideText, shownTexts, layer);
    var inner = item.clip && item !== root ? clippers.concat([item]) : clippers;
    var kids = item.children;
    for (var i = 0; i < kids.length; ++i)
        walk(kids[i], root, inner, faults, outsideText, shownTexts,
             item === root || kids[i].z > 0 ? kids[i] : layer);
}

// `outsideText`: object names of items that show text from outside (file names, names
// users gave) of any length, which may be elided where it does not fit.
function overlaps(a, b) {
    var w = Math.min(a.x + a.width, b.x + b.width) - Math.max(a.x, b.x);
    var h = Math.min(a.y + a.height, b.y + b.height) - Math.max(a.y, b.y);
    return w > 2 && h > 2;
}

function faults(root, outsideText) {
    var found = [];
    var texts = [];
    walk(root, root, [], found, outsideText || [], texts, null);
    // Two texts of the same layer (the page, or one pop-up) drawn over each other.
    for (var i = 0; i < texts.length; ++i)
        for (var j = i + 1; j < texts.length; ++j)
            if (texts[i].layer === texts[j].layer && overlaps(texts[i].rect, texts[j].rect))
                found.push(name(texts[i].item) + " " + fmt(texts[i].rect) + " and " + name(texts[j].item) + " "
                           + fmt(texts[j].rect) + " are drawn over each other");
    return found;
}
