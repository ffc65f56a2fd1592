.pragma library

// Keyboard use of the language picker. Its model: {"pre": [{key, value}],
// "py": [{py, datas: [{key, value}]}]}.

// The entries in the order they are shown (the preferred ones, then each group's):
// the order the keys move in.
function entries(model) {
    var list = [];
    if (!model)
        return list;
    var pre = model.pre || [];
    for (var i = 0; i < pre.length; ++i)
        list.push(pre[i]);
    var py = model.py || [];
    for (var g = 0; g < py.length; ++g) {
        var datas = py[g].datas || [];
        for (var j = 0; j < datas.length; ++j)
            list.push(datas[j]);
    }
    return list;
}

// Where each group's entries start in that order.
function groupStarts(model) {
    var starts = [];
    if (!model)
        return starts;
    var at = (model.pre || []).length;
    var py = model.py || [];
    for (var g = 0; g < py.length; ++g) {
        starts.push(at);
        at += (py[g].datas || []).length;
    }
    return starts;
}

// The entry the keys start from: the current choice, else the first (-1: none).
function startIndex(list, value) {
    for (var i = 0; i < list.length; ++i) {
        if (String(list[i].value) === String(value))
            return i;
    }
    return list.length > 0 ? 0 : -1;
}

// One step from index, going round at either end.
function step(index, delta, count) {
    if (count <= 0)
        return -1;
    if (index < 0)
        return delta > 0 ? 0 : count - 1;
    return ((index + delta) % count + count) % count;
}
