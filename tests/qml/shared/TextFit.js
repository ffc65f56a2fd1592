.pragma library

// Finds text and controls that do not fit. Walks the visible item tree under `root` and
// returns one line per text item that is elided (unless a hover tip shows it whole),
// whose drawn text is wider than its parent, that breaks a word of a language written
// with spaces across two lines, that reaches past the window or is cut by a clipping
// item (a scrolled view smaller than one of its lines included); per two texts drawn
// over each other; and per control (a mouse area, a Quick control, an input) or picture
// whose rectangle lies partly outside the window or is cut by a clipping item, where no
// scrolling brings it into view. Every shown item is walked, named or not. The window
// is `root` (a window's content item, or a page standing for one) unless a `view` size
// is given. Text scrolled out of a flickable's view is not a fault (cut at a side of a
// view that scrolls only up and down it is), nor text of a pop-up or a raised panel
// (z above 0) over the page's. Open popups are found when `root` is a window's content item: they
// live in its overlay.

var tolerance = 1.5;

function isText(item) {
    return item !== null && typeof item.truncated === "boolean" && typeof item.elide === "number"
            && typeof item.contentWidth === "number" && item.text !== undefined;
}

function isTextEdit(item) {
    return item !== null && typeof item.textDocument === "object" && typeof item.contentHeight === "number"
            && item.text !== undefined;
}

// Disabled controls count too: they are drawn, and read, all the same.
function isControl(item) {
    if (item === null || item.width <= 0 || item.height <= 0)
        return false;
    return typeof item.pressAndHoldInterval === "number"     // MouseArea
            || typeof item.focusPolicy === "number"          // a Quick control
            || typeof item.cursorPosition === "number";      // a text input
}

// A picture: cut at the window's edge it is as wrong as a control there.
function isPicture(item) {
    return item !== null && item.width > 0 && item.height > 0 && typeof item.fillMode === "number"
            && typeof item.sourceSize === "object" && typeof item.paintedWidth === "number";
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

function flickable(item) {
    return item !== null && item !== undefined && typeof item.contentY === "number"
            && typeof item.flickableDirection === "number";
}

// A flickable, or a scroll view around one.
function scrolls(item) {
    return flickable(item) || (typeof item.contentItem === "object" && flickable(item.contentItem));
}

// Whether the view (a flickable or a scroll view) can bring what lies past its left or
// right edge into view: it flicks sideways and its content is wider than it.
function scrollsSideways(item) {
    var f = flickable(item) ? item : item.contentItem;
    if (f.flickableDirection === 2)     // Flickable.VerticalFlick
        return false;
    return f.contentWidth > f.width + tolerance;
}

// The part of `inner` past the left or right edge of `outer`.
function outsideSideways(inner, outer) {
    return inner.x < outer.x - tolerance || inner.x + inner.width > outer.x + outer.width + tolerance;
}

// What a clipping item does to a rectangle that is not whole inside it: "" where the
// user can scroll it into view, else why not.
function cutBy(r, view, clipper) {
    if (!scrolls(clipper))
        return "is cut by " + (clipper.objectName || typeName(clipper)) + " " + fmt(view);
    // A view that scrolls only up and down never shows what its sides cut.
    if (outsideSideways(r, view) && !scrollsSideways(clipper))
        return "is cut sideways by " + (clipper.objectName || typeName(clipper)) + " " + fmt(view)
                + ", which does not scroll sideways";
    return "";
}

function typeName(item) {
    return String(item).replace(/_QMLTYPE_\d+|_QML_\d+|\(0x[0-9a-f]+\)|\(.*\)/g, "");
}

var context = { window: null, probe: null };

// Words that the line breaking may cut: runs without spaces and without CJK characters,
// which break between any two characters anyway.
var cjk = /[\u2e80-\u9fff\uf900-\ufaff\uff00-\uffef\u3000-\u303f]/;

function brokenWord(t) {
    if ((t.wrapMode !== 3 && t.wrapMode !== 4) || t.lineCount < 2 || !context.probe)
        return "";
    var room = t.width - (t.leftPadding || 0) - (t.rightPadding || 0) + tolerance;
    var words = String(t.text).replace(/<[^>]*>/g, " ").split(/\s+/);
    context.probe.font = t.font;
    for (var i = 0; i < words.length; ++i) {
        if (words[i] === "" || cjk.test(words[i]))
            continue;
        context.probe.text = words[i];
        if (context.probe.advanceWidth > room)
            return words[i];
    }
    return "";
}

// The height of one line of the text.
function lineHeight(t) {
    return t.contentHeight / Math.max(1, t.lineCount || 1);
}

function controlName(item) {
    return (isPicture(item) ? "picture " : "control ") + (item.objectName ? item.objectName + " " : "") + typeName(item);
}

function checkControl(item, root, clippers, faults) {
    var r = mapped(item, { x: 0, y: 0, width: item.width, height: item.height }, root);
    for (var c = clippers.length - 1; c >= 0; --c) {
        var clipper = clippers[c];
        var view = mapped(clipper, { x: 0, y: 0, width: clipper.width, height: clipper.height }, root);
        if (outside(r, view)) {
            var cut = cutBy(r, view, clipper);
            if (cut !== "")
                faults.push(controlName(item) + " " + fmt(r) + " " + cut);
            return;
        }
    }
    if (outside(r, context.window))
        faults.push(controlName(item) + " " + fmt(r) + " lies outside the window ("
                    + Math.round(context.window.width) + "x" + Math.round(context.window.height) + ")");
}

// An elided text that shows its whole text in a hover tip (a child with "hovered" and
// the same text) hides nothing.
function tipped(t) {
    var kids = t.children;
    for (var i = 0; i < kids.length; ++i)
        if (typeof kids[i].hovered === "boolean" && String(kids[i].text) === String(t.text))
            return true;
    return false;
}

function check(t, root, clippers, faults, outsideText, shownTexts, layer) {
    if (String(t.text) === "")
        return;
    var broken = brokenWord(t);
    if (broken !== "") {
        faults.push(name(t) + " breaks the word \"" + broken + "\" across lines: " + Math.round(t.width) + " wide");
        return;
    }
    if (t.truncated && outsideText.indexOf(t.objectName) < 0 && !tipped(t)) {
        faults.push(name(t) + " is elided: " + Math.round(t.width) + " wide, needs "
                    + Math.ceil(t.implicitWidth));
        return;
    }
    var drawn = mapped(t, drawnRect(t), root);
    // Every clipping item around the text, the innermost last.
    for (var c = clippers.length - 1; c >= 0; --c) {
        var clipper = clippers[c];
        var view = mapped(clipper, { x: 0, y: 0, width: clipper.width, height: clipper.height }, root);
        if (outside(drawn, view)) {
            var cut = cutBy(drawn, view, clipper);
            if (cut !== "")
                faults.push(name(t) + " " + fmt(drawn) + " " + cut);
            else if (view.height < lineHeight(t) - tolerance)
                faults.push(name(t) + " shows in a view " + Math.round(view.height) + " high, less than one line ("
                            + Math.ceil(lineHeight(t)) + ")");
            return;
        }
    }
    // Text scrolled out of its view is not drawn over anything.
    shownTexts.push({ item: t, rect: drawn, layer: layer });
    var p = t.parent;
    if (p && p !== root && p.width > 0 && p.height > 0) {
        var box = mapped(p, { x: 0, y: 0, width: p.width, height: p.height }, root);
        if (drawn.x < box.x - tolerance || drawn.x + drawn.width > box.x + box.width + tolerance) {
            faults.push(name(t) + " " + fmt(drawn) + " is wider than its parent " + fmt(box));
            return;
        }
    }
    if (outside(drawn, context.window))
        faults.push(name(t) + " " + fmt(drawn) + " reaches past the window (" + Math.round(context.window.width)
                    + "x" + Math.round(context.window.height) + ")");
}

function walk(item, root, clippers, faults, outsideText, shown_, layer) {
    if (!shown(item))
        return;
    if (isText(item) || isTextEdit(item))
        check(item, root, clippers, faults, outsideText, shown_.texts, layer);
    if (item !== root && (isControl(item) || isPicture(item)))
        checkControl(item, root, clippers, faults);
    var inner = item.clip && item !== root ? clippers.concat([item]) : clippers;
    var kids = item.children;
    for (var i = 0; i < kids.length; ++i)
        walk(kids[i], root, inner, faults, outsideText, shown_,
             item === root || kids[i].z > 0 ? kids[i] : layer);
}

// `outsideText`: object names of items that show text from outside (file names, names
// users gave) of any length, which may be elided where it does not fit.
function overlaps(a, b) {
    var w = Math.min(a.x + a.width, b.x + b.width) - Math.max(a.x, b.x);
    var h = Math.min(a.y + a.height, b.y + b.height) - Math.max(a.y, b.y);
    return w > 2 && h > 2;
}

// The same text drawn twice in the same place (a copy that draws a highlight under an
// editor) is one drawing.
function twins(a, b) {
    return String(a.item.text) === String(b.item.text) && Math.abs(a.rect.x - b.rect.x) < tolerance
            && Math.abs(a.rect.y - b.rect.y) < tolerance && Math.abs(a.rect.width - b.rect.width) < tolerance;
}

// `view`: the window's size where it is not `root`'s, e.g. {width: 768, height: 472}.
function faults(root, outsideText, view) {
    var found = [];
    var drawn = { texts: [] };
    context.window = { x: 0, y: 0, width: view ? view.width : root.width, height: view ? view.height : root.height };
    context.probe = Qt.createQmlObject("import QtQuick 2.15; TextMetrics {}", root, "TextFitProbe");
    walk(root, root, [], found, outsideText || [], drawn, null);
    var texts = drawn.texts;
    context.probe.destroy();
    context.probe = null;
    // Two texts of the same layer (the page, or one pop-up) drawn over each other.
    for (var i = 0; i < texts.length; ++i)
        for (var j = i + 1; j < texts.length; ++j)
            if (texts[i].layer === texts[j].layer && overlaps(texts[i].rect, texts[j].rect)
                    && !twins(texts[i], texts[j]))
                found.push(name(texts[i].item) + " " + fmt(texts[i].rect) + " and " + name(texts[j].item) + " "
                           + fmt(texts[j].rect) + " are drawn over each other");
    return found;
}
