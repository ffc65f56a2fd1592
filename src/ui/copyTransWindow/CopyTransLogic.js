.pragma library

// Shared by the trigger and the detail window: where they go and what their language
// lists hold.

var triggerSize = 32
var defaultOffset = 8

// The stored distance from the cursor: the number as it stands (0 included), 8 when
// missing or not a number. The native panel reads it the same way.
function offset(value) {
    if (value === undefined || value === null || value === "")
        return defaultOffset
    var n = Number(value)
    return isNaN(n) ? defaultOffset : Math.trunc(n)
}

// Top-left corner of a window placed at the stored corner of the cursor point.
function position(data, width, height) {
    var d = data || {}
    var w = width === undefined ? triggerSize : width
    var h = height === undefined ? triggerSize : height
    var posi = d.posi ? String(d.posi) : "righttop"
    var offX = offset(d.posiXoff)
    var offY = offset(d.posiYoff)
    switch (posi) {
    case "rightbottom":
        offY = -offY
        break
    case "leftop":
        offX = -offX - w
        offY = offY + h
        break
    case "lefbottom":
        offX = -offX - w
        offY = -offY
        break
    default:
        offY = offY + h
    }
    return { x: (Number(d.x) || 0) + offX, y: (Number(d.y) || 0) - offY }
}

// The entries of a language selector: [{key: name shown, value: code, pri}].
// Preferred languages (priority >= 0) come first by descending priority, the others
// follow in code order. "auto" heads the source list when asked for.
function makeTransModel(langData, isTarget, withAuto, sourceValue, english, autoLabel) {
    var data = langData || {}
    var list = []
    var allowed = null
    if (isTarget && sourceValue !== "auto") {
        allowed = {}
        var record = data[sourceValue]
        var targets = record && record.target ? record.target : []
        for (var t = 0; t < targets.length; ++t)
            allowed[String(targets[t])] = true
    }
    var codes = Object.keys(data).sort()
    for (var i = 0; i < codes.length; ++i) {
        var code = codes[i]
        if (code === "auto" || (allowed !== null && !allowed[code]))
            continue
        var entry = data[code] || {}
        var name = english && entry.enName ? entry.enName : (entry.name ? entry.name : code)
        var pri = Number(entry.prio)
        if (isNaN(pri))
            pri = -1
        var item = { key: String(name), value: code, pri: pri }
        var at = list.length
        if (pri >= 0) {
            for (var k = 0; k < list.length; ++k) {
                if (list[k].pri < pri) {
                    at = k
                    break
                }
            }
        }
        list.splice(at, 0, item)
    }
    if (!isTarget && withAuto)
        list.unshift({ key: String(autoLabel), value: "auto", pri: 1000000 })
    return list
}

// Index of the entry holding the code, -1 when none does.
function indexOf(list, value) {
    for (var i = 0; i < list.length; ++i)
        if (list[i].value === value)
            return i
    return -1
}

// The most each of the two text areas shows: `most`, or less where two areas that high
// and the rest of the window (`chrome`) would not fit in `room`; never under one `line`.
function textMaxHeight(most, room, chrome, line) {
    return Math.max(line, Math.min(most, Math.floor((room - chrome) / 2)))
}
