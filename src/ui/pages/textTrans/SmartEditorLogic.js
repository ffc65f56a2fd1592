.pragma library

// Decisions of the smart editor, apart from its items: walking into the completion tip
// word by word, applying a word candidate, paging and moving through the candidates,
// and appending an inserted text. Positions are UTF-16 indexes.

var pageSize = 9;

// The walk through the tip: the typed text, then the tip's remainder cut at spaces.
function slideCache(typed, tip) {
    return [typed].concat(tip.substring(typed.length).split(" "));
}

// The text the walk has reached at index: cache[0] and cache[1] joined directly (the
// remainder continues the typed text), every further piece after one space.
function slideText(cache, index) {
    var text = cache[0];
    if (index >= 1)
        text += cache[1];
    for (var i = 2; i <= index && i < cache.length; ++i)
        text += " " + cache[i];
    return text;
}

// Candidate k (1..9) of the page, or null when the page has no such row.
function candidateAt(candidates, page, k) {
    var n = candidates ? candidates.length : 0;
    if (k < 1 || k > 9 || k > Math.min(n - page * pageSize, pageSize))
        return null;
    return candidates[page * pageSize + k - 1];
}

// The input with the candidate put in place of the fragment it completes, which must
// end at the caret (compared without case): {text, caret}; null when it does not.
function exchange(input, caret, candidate) {
    if (!candidate)
        return null;
    var target = String(candidate.target === undefined ? "" : candidate.target);
    var replace = String(candidate.replace === undefined ? "" : candidate.replace);
    var from = caret - target.length;
    if (from < 0 || caret > input.length)
        return null;
    if (input.substring(from, caret).toLowerCase() !== target.toLowerCase())
        return null;
    var before = input.substring(0, from) + replace;
    return { text: before + input.substring(caret), caret: before.length };
}

function pageCount(n) {
    return Math.ceil(n / pageSize);
}

// PageDown: the next page, never past the last; load more when the last page was
// just reached and the server may hold more ({page, load, loadPages}).
function pageDown(page, n, hasMore) {
    var pages = pageCount(n);
    var next = Math.min(page + 1, Math.max(pages - 1, 0));
    var load = next !== page && next === pages - 1 && hasMore;
    return { page: next, load: load, loadPages: pages + 2 };
}

function pageUp(page) {
    return Math.max(page - 1, 0);
}

// Up and Down move the hovered row (1..m) round the rows of the page.
function moveHover(hover, up, n, page) {
    var m = Math.min(n - page * pageSize, pageSize);
    if (m <= 0)
        return -1;
    if (up)
        return hover <= 1 ? m : hover - 1;
    return hover < 1 || hover >= m ? 1 : hover + 1;
}

// The number key's row (1..9), 0 for any other key.
function numberOf(key) {
    var k = key - 0x30;
    return k >= 1 && k <= 9 ? k : 0;
}

// What an insert button appends: one space between the input and the text unless one
// is there already; nothing in front of an empty input. Null for an empty text.
function appended(input, text) {
    if (!text)
        return null;
    if (input === "" || input.charAt(input.length - 1) === " " || text.charAt(0) === " ")
        return text;
    return " " + text;
}
