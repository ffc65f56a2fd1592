.pragma library

function isHighSurrogate(code) { return code >= 0xD800 && code <= 0xDBFF }
function isLowSurrogate(code) { return code >= 0xDC00 && code <= 0xDFFF }

// Where `text` is cut to keep at most max UTF-16 units: before a character that would
// otherwise lose half of its surrogate pair.
function cutPoint(text, max) {
    if (text.length <= max)
        return text.length
    if (max > 0 && isHighSurrogate(text.charCodeAt(max - 1)) && isLowSurrogate(text.charCodeAt(max)))
        return max - 1
    return Math.max(0, max)
}

// Cuts the text of an editor (a TextEdit or TextArea) beyond max characters, never
// inside a surrogate pair. The caret stays where it was, or ends what is kept when it
// lay in the part cut; with caretAtCut it ends what is kept in any case. Returns whether
// anything was cut.
function cut(editor, max, caretAtCut) {
    if (editor.length <= max)
        return false
    var at = cutPoint(editor.text, max)
    var caret = caretAtCut ? at : Math.min(editor.cursorPosition, at)
    editor.remove(at, editor.length)
    editor.cursorPosition = caret
    return true
}
