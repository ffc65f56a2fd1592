.pragma library

// The choices of a language selector, in the form the pinyin drop-down takes:
// {"pre": [{key, value}], "py": [{py, datas: [{key, value}]}]}, key being the name
// shown and value the language code.

function entryName(record, code, english) {
    if (english && record.enName)
        return String(record.enName);
    if (record.name)
        return String(record.name);
    return String(code);
}

function prioOf(record) {
    var p = Number(record.prio);
    return isNaN(p) ? -1 : p;
}

// The group of a language: in the English interface the initial of the English name
// shown, so that German stands under G; otherwise the "group" the service gives, the
// pinyin initial of the Chinese name.
function groupKey(record, shownName, english) {
    if (english && record.enName) {
        var initial = String(shownName).charAt(0).toLowerCase();
        return /[a-z]/.test(initial) ? initial : "#";
    }
    return String(record.group);
}

// Within an English group the preferred entries keep their place at the front; the
// others follow in the order of their names.
function byName(members) {
    var preferred = [], others = [];
    for (var i = 0; i < members.length; ++i)
        (members[i].prio >= 0 ? preferred : others).push(members[i]);
    others.sort(function(a, b) { return a.key < b.key ? -1 : a.key > b.key ? 1 : 0; });
    return preferred.concat(others);
}

// opts: isTarget, auto, hasEmpty, sourceLang, english, autoLabel.
function build(langData, opts) {
    var data = langData || {};
    var pre = [];
    var groups = {};
    var codes = Object.keys(data).sort();

    var allowed = null;
    if (opts.isTarget) {
        var src = opts.sourceLang === undefined || opts.sourceLang === null ? "" : String(opts.sourceLang);
        if (!(src === "auto" || (src === "" && opts.hasEmpty))) {
            allowed = {};
            var srcRecord = data[src];
            var targets = srcRecord && srcRecord.target ? srcRecord.target : [];
            for (var t = 0; t < targets.length; ++t)
                allowed[String(targets[t])] = true;
        }
    }

    if (!opts.isTarget && opts.auto)
        pre.push({ key: String(opts.autoLabel), value: "auto" });

    for (var i = 0; i < codes.length; ++i) {
        var code = codes[i];
        var record = data[code] || {};
        if (code === "auto" || !record.group)
            continue;
        if (allowed !== null && !allowed[code])
            continue;
        var entry = { key: entryName(record, code, opts.english), value: code, prio: prioOf(record) };
        var key = groupKey(record, entry.key, opts.english);
        if (!groups[key])
            groups[key] = [];
        var members = groups[key];
        if (entry.prio >= 0) {
            pre.push({ key: entry.key, value: code });
            var at = members.length;
            for (var m = 0; m < members.length; ++m) {
                if (members[m].prio < entry.prio) {
                    at = m;
                    break;
                }
            }
            members.splice(at, 0, entry);
        } else {
            members.push(entry);
        }
    }

    var py = [];
    var keys = Object.keys(groups).sort();
    for (var g = 0; g < keys.length; ++g) {
        if (opts.english)
            groups[keys[g]] = byName(groups[keys[g]]);
        var datas = [];
        for (var d = 0; d < groups[keys[g]].length; ++d)
            datas.push({ key: groups[keys[g]][d].key, value: groups[keys[g]][d].value });
        py.push({ py: keys[g].toUpperCase(), datas: datas });
    }
    return { pre: pre, py: py };
}

// The entry of a code in the choices, or null.
function find(modal, value) {
    var v = String(value);
    for (var i = 0; i < modal.pre.length; ++i)
        if (String(modal.pre[i].value) === v)
            return modal.pre[i];
    for (var g = 0; g < modal.py.length; ++g)
        for (var d = 0; d < modal.py[g].datas.length; ++d)
            if (String(modal.py[g].datas[d].value) === v)
                return modal.py[g].datas[d];
    return null;
}

// Whether a choice still stands in the choices ("auto" is in them while offered, the
// empty choice while hasEmpty).
function holds(modal, value, hasEmpty) {
    if (value === "" || value === undefined || value === null)
        return !!hasEmpty;
    return find(modal, value) !== null;
}

// The choice taken when the current one is gone: the first preferred entry, else the
// empty choice when allowed, else the first listed language (null for an empty list).
function fallback(modal, hasEmpty) {
    if (modal.pre.length > 0)
        return modal.pre[0];
    if (hasEmpty)
        return { key: "", value: "" };
    for (var g = 0; g < modal.py.length; ++g)
        if (modal.py[g].datas.length > 0)
            return modal.py[g].datas[0];
    return null;
}
