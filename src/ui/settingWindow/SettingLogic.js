.pragma library

var languages = [
    { text: "简体中文", value: "zh" },
    { text: "English", value: "en" },
    { text: "繁體中文", value: "zh-Hant" }
]

// Shown text, value (the modifiers of a display text) and the Control, Shift,
// Super and Alt flags of each choice; Super travels as the "cmd" flag.
var modifiers = [
    { text: "Ctrl", value: "Ctrl", ctrl: true, shift: false, cmd: false, alt: false },
    { text: "Alt", value: "Alt", ctrl: false, shift: false, cmd: false, alt: true },
    { text: "Super", value: "Super", ctrl: false, shift: false, cmd: true, alt: false },
    { text: "Ctrl + Alt", value: "Ctrl+Alt", ctrl: true, shift: false, cmd: false, alt: true },
    { text: "Ctrl + Shift", value: "Ctrl+Shift", ctrl: true, shift: true, cmd: false, alt: false },
    { text: "Ctrl + Super", value: "Ctrl+Super", ctrl: true, shift: false, cmd: true, alt: false }
]

var keys = (function () {
    var list = []
    var i
    for (i = 0; i < 26; ++i)
        list.push(String.fromCharCode(65 + i))
    for (i = 0; i < 10; ++i)
        list.push(String(i))
    for (i = 1; i <= 12; ++i)
        list.push("F" + i)
    return list
})()

var distances = [
    { value: "near", offset: 4 },
    { value: "far", offset: 8 },
    { value: "far2", offset: 12 }
]

var corners = ["righttop", "rightbottom", "leftop", "lefbottom"]

// Drop-down entries {text, value} of a value list and its names, index for index.
function choices(list, names) {
    return list.map(function(entry, i) {
        return { text: names[i], value: entry.value !== undefined ? entry.value : entry }
    })
}

function indexOfValue(list, value) {
    for (var i = 0; i < list.length; ++i) {
        if ((list[i].value !== undefined ? list[i].value : list[i]) === value)
            return i
    }
    return -1
}

// The display text of a modifier entry and a key, as the key in force is shown.
function hotkeyDisplay(modifierIndex, key) {
    return modifiers[modifierIndex].value + "+" + String(key).toUpperCase()
}

// The modifier and key entries a display text such as "Ctrl+Super+O" selects.
function hotkeySelection(display) {
    var parts = String(display || "").split("+")
    if (parts.length < 2)
        return { modifier: 0, key: 0 }
    var key = parts.pop()
    var modifier = indexOfValue(modifiers, parts.join("+"))
    var keyIndex = keys.indexOf(key)
    return { modifier: modifier < 0 ? 0 : modifier, key: keyIndex < 0 ? 0 : keyIndex }
}

// The distance entry for a stored horizontal offset (8 when none is stored).
function distanceIndex(offset) {
    var value = offset === undefined || offset === null || offset === "" ? 8 : Number(offset)
    for (var i = 0; i < distances.length; ++i) {
        if (distances[i].offset === value)
            return i
    }
    return 1
}

function cornerIndex(corner) {
    var i = corners.indexOf(corner)
    return i < 0 ? 0 : i
}

// The font-size slider starts at the stored level (0 when missing or not a number).
function fontLevel(fontSize) {
    var level = fontSize ? Number(fontSize["level"]) : 0
    return isNaN(level) ? 0 : level
}

// The width of the right-aligned label column: 80 + 100 * xScale, wider only where the
// longest label and the window's margin at its left need more.
function labelColumn(xScale, longestLabel) {
    return Math.max(80 + 100 * xScale, Math.ceil(longestLabel) + 20)
}

// What each tab's panel needs ({ width, height }), by tab and by what its size follows
// (`key`: language, font sizes, scale): kept for the run, so that a settings window
// builds the panel it does not show at most once to measure it, not at every opening.
var keptPanels = {}

function keepPanelNeeds(tab, key, size) {
    keptPanels[tab + "\n" + key] = { "width": size.width, "height": size.height }
}

function hasPanelNeeds(tab, key) {
    return keptPanels.hasOwnProperty(tab + "\n" + key)
}

// The size kept for `tab` under `key`; else the one `measure(tab)` gives, then kept.
function panelNeeds(tab, key, measure) {
    if (!hasPanelNeeds(tab, key))
        keepPanelNeeds(tab, key, measure(tab))
    return keptPanels[tab + "\n" + key]
}
