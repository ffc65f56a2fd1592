.pragma library

// Popup width: 40 % of the parent, at least 250 and at most 500; wider only where the
// content needs it (`needed`: its longest word or its buttons), and never wider than
// its window less a margin of 20 on each side.
function popupWidth(parentWidth, needed, windowWidth) {
    var w = Math.max(250, Math.min(500, 0.4 * parentWidth));
    w = Math.max(w, Math.ceil(needed));
    return Math.max(0, Math.min(w, windowWidth - 40));
}

// The pieces of a dialog text that a line never breaks inside: the words between white
// space, where each CJK character stands alone (punctuation stays with what it follows,
// a Latin word after it starts anew). Markup goes; the styled-text entities count as
// their characters, and a no-break space joins.
var cjk = /[\u2e80-\u2fff\u3040-\u30ff\u3100-\u31ff\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff]/;

function unbreakable(styled) {
    var plain = String(styled === undefined || styled === null ? "" : styled)
        .replace(/<br\s*\/?>/gi, " ")
        .replace(/<[^<>]*>/g, "")
        .replace(/&nbsp;/g, "\u00a0").replace(/&lt;/g, "<").replace(/&gt;/g, ">")
        .replace(/&quot;/g, "\"").replace(/&amp;/g, "&");
    var out = [];
    var tokens = plain.split(/[ \t\r\n\u3000]+/);
    for (var i = 0; i < tokens.length; ++i) {
        var piece = "";
        for (var j = 0; j < tokens[i].length; ++j) {
            var c = tokens[i].charAt(j);
            var last = piece.charAt(piece.length - 1);
            if (piece !== "" && (cjk.test(c) || (cjk.test(last) && /[0-9A-Za-z\u00c0-\u024f]/.test(c)))) {
                out.push(piece);
                piece = "";
            }
            piece += c;
        }
        if (piece !== "")
            out.push(piece);
    }
    return out;
}

// The widest unbreakable piece of `styled` in `metrics` (a FontMetrics).
function longestWord(metrics, styled) {
    var words = unbreakable(styled);
    var w = 0;
    for (var i = 0; i < words.length; ++i)
        w = Math.max(w, Math.ceil(metrics.advanceWidth(words[i])));
    return w;
}

function iconSource(type) {
    if (type === "error" || type === "warning" || type === "info")
        return "qrc:/assets/" + type + ".png";
    return "qrc:/assets/question.png";
}

function liteColor(type) {
    if (type === "warning")
        return "#e6a23c";
    if (type === "error")
        return "#f56c6c";
    if (type === "info")
        return "#67c23a";
    return "#909399";
}

// What a watcher must do for the records of its window. `known` maps tag -> popup
// (null when none could be made). Returns {keep: [tags], add: [records], drop: [tags]}.
function plan(records, windowName, known) {
    var keep = [], add = [], drop = [];
    var seen = {};
    for (var i = 0; i < records.length; ++i) {
        var r = records[i];
        if (!r || r.window !== windowName)
            continue;
        var tag = String(r.tag);
        if (seen[tag])
            continue;
        seen[tag] = true;
        if (known.hasOwnProperty(tag))
            keep.push(tag);
        else
            add.push(r);
    }
    for (var k in known) {
        if (!seen[k])
            drop.push(k);
    }
    return { keep: keep, add: add, drop: drop };
}
