.pragma library

// Popup width: what its text needs on one line, kept between 250 and 500 pixels (longer
// text wraps), and never wider than its window less a margin of 20 on each side.
function popupWidth(needed, windowWidth) {
    var w = Math.max(250, Math.min(500, Math.ceil(needed)));
    return Math.max(0, Math.min(w, windowWidth - 40));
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
