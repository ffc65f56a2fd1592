.pragma library

// Pager entries for a 0-based page of `count` pages. Each entry:
// {kind: "prev"|"next"|"page"|"moreBack"|"moreForward", label, page, enabled, current}
// where `page` is the 0-based target of a click.

function clamp(page, count) {
    if (count <= 0)
        return 0;
    return Math.max(0, Math.min(count - 1, page));
}

function pageEntry(p, current) {
    return { kind: "page", label: String(p + 1), page: p, enabled: true, current: p === current };
}

function moreEntry(back, current) {
    return { kind: back ? "moreBack" : "moreForward", label: "", page: current + (back ? -5 : 5),
             enabled: true, current: false };
}

function entries(count, page) {
    if (count <= 0) {
        return [{ kind: "prev", label: "", page: 0, enabled: false, current: false },
                { kind: "next", label: "", page: 0, enabled: false, current: false }];
    }
    var p = clamp(page, count);
    var list = [{ kind: "prev", label: "", page: p - 1, enabled: p > 0, current: false }];
    var i;
    if (count <= 9) {
        for (i = 0; i < count; ++i)
            list.push(pageEntry(i, p));
    } else if (p < 6) {
        for (i = 0; i < 7; ++i)
            list.push(pageEntry(i, p));
        list.push(moreEntry(false, p));
        list.push(pageEntry(count - 1, p));
    } else if (p > count - 7) {
        list.push(pageEntry(0, p));
        list.push(moreEntry(true, p));
        for (i = count - 7; i < count; ++i)
            list.push(pageEntry(i, p));
    } else {
        list.push(pageEntry(0, p));
        list.push(moreEntry(true, p));
        // 1-based p-1 .. p+3 keeps the current page (1-based p+1) in the middle.
        for (i = p - 2; i <= p + 2; ++i)
            list.push(pageEntry(i, p));
        list.push(moreEntry(false, p));
        list.push(pageEntry(count - 1, p));
    }
    list.push({ kind: "next", label: "", page: p + 1, enabled: p < count - 1, current: false });
    return list;
}

// The page shown after `pageCount` changes: the current one while it is still valid.
function pageAfterCountChange(current, count) {
    return (count > 0 && current > 0 && current < count) ? current : 0;
}

// Entry width by label length.
function entryWidth(label) {
    var n = label.length;
    return n >= 6 ? 50 : (n >= 4 ? 45 : 40);
}
