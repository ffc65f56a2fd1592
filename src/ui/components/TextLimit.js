.pragma library

// Cuts the text of an editor (a TextEdit or TextArea) beyond max characters. The caret
// stays where it was, or ends what is kept when it lay in the part cut. Returns
// whether anything was cut.
function cut(editor, max) {
    if (editor.length <= max)
        return false
    var caret = Math.min(editor.cursorPosition, max)
    editor.remove(max, editor.length)
    editor.cursorPosition = caret
    return true
}
