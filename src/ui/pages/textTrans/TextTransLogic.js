.pragma library

// Decisions of the text page and its boxes, kept apart from the items so that they
// can be checked alone. Positions are UTF-16 indexes, as the controller sends them.

var sourceMaxLength = 5000;
var resultMaxLength = 99999;

function indexCount(indexes) {
    return indexes ? indexes.length : 0;
}

// The sentence containing position p, as {start, end, index}; all -1 when none does.
function rangeAt(indexes, p) {
    var n = indexCount(indexes);
    for (var i = 0; i < n; ++i) {
        var s = Number(indexes[i].start), len = Number(indexes[i].len);
        if (s <= p && p < s + len)
            return { start: s, end: s + len, index: i };
    }
    return { start: -1, end: -1, index: -1 };
}

// Sentence i as {start, end, index}; start and end -1 for an index outside the list.
function rangeOf(indexes, i) {
    if (i >= 0 && i < indexCount(indexes)) {
        var s = Number(indexes[i].start);
        return { start: s, end: s + Number(indexes[i].len), index: i };
    }
    return { start: -1, end: -1, index: i };
}

function isValidRange(range) {
    return range && range.start >= 0 && range.end >= range.start;
}

// A picked sentence that follows a line break is shown without it.
function skipLeadingBreak(text, range) {
    var start = range.start;
    if (start < range.end && text.charAt(start) === "\n")
        start += 1;
    return { start: start, end: range.end, index: range.index };
}

// The sentence list after sentence `index` was replaced by a text of newLength units:
// later sentences move by the change in length. Null when nothing is to be replaced.
function replacedIndexes(indexes, index, newLength) {
    var n = indexCount(indexes);
    if (newLength <= 0 || index < 0 || index >= n)
        return null;
    var out = [];
    var delta = newLength - Number(indexes[index].len);
    for (var i = 0; i < n; ++i) {
        var s = Number(indexes[i].start), len = Number(indexes[i].len);
        if (i === index)
            out.push({ start: s, len: newLength });
        else if (i > index)
            out.push({ start: s + delta, len: len });
        else
            out.push({ start: s, len: len });
    }
    return out;
}

// How the page takes a change of its input text: whether the change is only the
// controller putting its joined text in place (absorbed by the block counter), and
// what the counter becomes.
function inputChange(text, block, joinedSource) {
    if (block > 0) {
        if (text === "" || text === joinedSource)
            return { absorbed: true, block: block - 1 };
        return { absorbed: false, block: 0 };
    }
    return { absorbed: false, block: block };
}

// A paste sets the line-merge flag when it fills the whole box: the box was empty or
// all of its text was selected.
function pasteFillsBox(selectionStart, selectionEnd, length) {
    return length === 0 || (selectionStart === 0 && selectionEnd === length);
}

// The detail panel needs editor suggestions for this language pair.
function hasSuggestions(sugLangData, source, target) {
    if (!sugLangData || !source)
        return false;
    var entry = sugLangData[source];
    if (!entry || !entry.target)
        return false;
    for (var i = 0; i < entry.target.length; ++i)
        if (String(entry.target[i]) === String(target))
            return true;
    return false;
}

// Which of the three row buttons of the history lies under x (0 copy source, 1 copy
// target, 2 delete), -1 for none.
function historyButtonAt(x, tableWidth, english) {
    var w = english ? 90 : 70;
    var left = tableWidth - 40 - 3 * w;
    if (x >= left && x <= left + w)
        return 0;
    if (x >= left + w + 10 && x <= left + 2 * w + 10)
        return 1;
    if (x >= left + 2 * w + 20 && x <= left + 2 * w + 90)
        return 2;
    return -1;
}
