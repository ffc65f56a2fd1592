.pragma library

// Marks each required field that is empty (its `error` flag, which shows the field's
// hint) and clears the flag on the others. Returns the first empty field, or null
// when all are filled, so that the form can move the focus there instead of
// silently doing nothing.
function checkRequired(fields) {
    var first = null;
    for (var i = 0; i < fields.length; ++i) {
        var empty = fields[i].value === "";
        fields[i].error = empty;
        if (empty && first === null)
            first = fields[i];
    }
    return first;
}
