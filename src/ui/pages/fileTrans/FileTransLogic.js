.pragma library

// Glyph of a document type ("logo" of the history model).
function logoGlyph(logo) {
    switch (logo) {
    case "doc": return 0xe734
    case "excel": return 0xe72e
    case "image": return 0xe730
    case "md": return 0xe72f
    case "ppt": return 0xe731
    case "pdf": return 0xe732
    default: return 0xe735
    }
}

// Glyph and colour of a row's state: -1 failed, 0 translating, 1 done, 2 human
// translation running, 3 human translation done, 4 queued.
function statusGlyph(status) {
    switch (status) {
    case 1:
    case 3: return { "glyph": 0xe617, "color": "#53b53f" }
    case 2: return { "glyph": 0xe602, "color": "#1296db" }
    case -1: return { "glyph": 0xe68e, "color": "#ef5350" }
    default: return { "glyph": 0xe60b, "color": "#1296db" }
    }
}

// Which buttons a row offers.
function buttons(status) {
    return {
        "download": status === 1 || status === 3,
        "remove": status === 1 || status === 3 || status === -1,
        "cancel": status === 4
    }
}

// The dropped URLs that name local files, in drop order, as text.
function localFileUrls(urls) {
    var out = []
    for (var i = 0; i < urls.length; ++i) {
        var text = String(urls[i])
        if (text.indexOf("file://") === 0)
            out.push(text)
    }
    return out
}

function languageName(record, code, english) {
    if (!record)
        return code
    var name = english ? record.enName : record.name
    return name ? String(name) : code
}

// The source choices of the quick popup: every language but "auto", by name.
function sourceChoices(langData, english) {
    var out = []
    for (var code in langData) {
        if (code === "auto")
            continue
        out.push({ "text": languageName(langData[code], code, english), "value": code })
    }
    out.sort(function(a, b) { return a.text < b.text ? -1 : (a.text > b.text ? 1 : 0) })
    return out
}

// The target choices for a source: every language for "auto" (or nothing chosen),
// otherwise the source's own target codes.
function targetChoices(langData, source, english) {
    var out = []
    if (!source || source === "auto" || !langData[source])
        return sourceChoices(langData, english)
    var targets = langData[source].target || []
    for (var i = 0; i < targets.length; ++i) {
        var code = targets[i]
        if (code === "auto")
            continue
        out.push({ "text": languageName(langData[code], code, english), "value": code })
    }
    return out
}

// The upload area's height: 340 * yScale, taller where its content (`content` high, with
// a margin of 16 * yScale above and below) needs more.
function uploadHeight(yScale, content) {
    return Math.max(340 * yScale, Math.ceil(content + 2 * 16 * yScale));
}

// The widths of a document row's columns in a row `width` wide that ends with buttons
// `buttons` wide; each column starts 10 after the one before, the file 10 from the left.
// The file takes a quarter of the row, the direction and the status a fifth each, and
// the buttons the rest. The direction and the status are wider only where their words
// need it, the file where its icon and time need it (`fileLeast`); that room comes from
// the buttons' share, then from the file down to its least. Where the row is too narrow
// even so, the direction (one word) keeps its need up to half of what is left and the
// status (which can take a second line) the remainder; what still does not fit is elided.
function columns(width, buttons, fileLeast, directionNeeds, statusNeeds) {
    var gap = 10;
    var file = Math.max(width / 4 - gap, fileLeast);
    var direction = Math.max(width / 5 - gap, directionNeeds);
    var status = Math.max(width / 5 - gap, statusNeeds);
    var room = Math.max(0, width - 5 * gap - buttons);
    if (file + direction + status <= room)
        return { file: file, direction: direction, status: status };
    file = Math.max(fileLeast, room - direction - status);
    if (file + direction + status <= room)
        return { file: file, direction: direction, status: status };
    var rest = Math.max(0, room - fileLeast);
    direction = Math.min(directionNeeds, Math.floor(rest / 2));
    return { file: fileLeast, direction: direction, status: rest - direction };
}
