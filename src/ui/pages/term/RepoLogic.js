.pragma library
.import "../textTrans/LanguageList.js" as LanguageList

// The current base as the window shows it: the base entry plus its source and target
// names, the entries of the page shown and its page count; an empty record when the
// current id names no base.
function repoDetail(bases, curId, page) {
    var base = bases ? bases[curId] : undefined
    if (!base || curId === "$end") {
        return { id: "", name: "", sentences: [], reverse: false, sentenceCount: 0,
                 exchange: "", source: "", target: "", pageCount: 0 }
    }
    var detail = {}
    for (var key in base)
        detail[key] = base[key]
    var parts = String(base.exchange === undefined ? "" : base.exchange).split("\u2192")
    detail.source = parts.length === 2 ? parts[0] : ""
    detail.target = parts.length === 2 ? parts[1] : ""
    var pages = base.sentences || {}
    var list = pages[String(page)]
    detail.sentences = list ? list : []
    detail.pageCount = base.pageCount ? base.pageCount : 0
    return detail
}

// Items placed one by one: one with a priority of 0 or more goes before the first
// placed item of lower priority (else at the end); a negative priority goes last.
function ordered(items) {
    var out = []
    for (var i = 0; i < items.length; ++i) {
        var item = items[i]
        var at = out.length
        if (item.prio >= 0) {
            for (var j = 0; j < out.length; ++j) {
                if (out[j].prio < item.prio) {
                    at = j
                    break
                }
            }
        }
        out.splice(at, 0, item)
    }
    return out
}

function item(langs, code, english, prio) {
    var record = langs[code]
    return { text: LanguageList.entryName(record, code, english), value: code,
             prio: prio === undefined ? Number(record.prio || 0) : prio }
}

// Every language of the map but "auto".
function sourceList(langs, english) {
    var items = []
    for (var code in langs) {
        if (code !== "auto")
            items.push(item(langs, code, english))
    }
    return ordered(items)
}

// For "auto" every language; otherwise the source itself first in rank (a base may
// have one language on both sides), then the source's own targets.
function targetList(langs, source, english) {
    if (!langs || !langs[source] || source === "auto")
        return sourceList(langs || {}, english)
    var items = [item(langs, source, english, 1)]
    var targets = langs[source].target || []
    for (var i = 0; i < targets.length; ++i) {
        var code = targets[i]
        if (code !== "auto" && code !== source && langs[code])
            items.push(item(langs, code, english))
    }
    return ordered(items)
}

// Every space drawn as a dot while white space is shown.
function shown(text, renderWhiteSpace) {
    var s = text === undefined || text === null ? "" : String(text)
    return renderWhiteSpace ? s.replace(/ /g, ".") : s
}

// Where the picture and words of an empty entry table go, in a table `tableHeight`
// high whose header ends at `headerBottom`: 70 below the table's top with the whole
// picture (92 x 76) where there is room; higher up, down to just under the header,
// where the table is lower; then with a smaller picture; without it below half its
// height, the words alone in the middle; nothing where even the words do not fit.
var emptyPicture = { width: 92, height: 76 }

function emptyPlaceholder(tableHeight, headerBottom, textHeight) {
    var top = 70, spacing = 8, margin = 4
    var bottom = tableHeight - 1 - margin
    var highest = headerBottom + margin
    var whole = emptyPicture.height
    var y = Math.min(top, bottom - whole - spacing - textHeight)
    if (y >= highest)
        return { visible: true, y: y, picture: whole }
    var shrunk = bottom - highest - spacing - textHeight
    if (shrunk >= whole / 2)
        return { visible: true, y: highest, picture: Math.floor(shrunk) }
    var room = tableHeight - 1 - headerBottom
    return { visible: room >= textHeight, y: headerBottom + Math.max(0, Math.floor((room - textHeight) / 2)),
             picture: 0 }
}
