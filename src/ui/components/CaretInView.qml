import QtQuick 2.15
import "ListKeys.js" as ListKeys

// Scrolls `flickable` so that the caret of `editor`, somewhere in its content, stays in
// view while the editor has the focus: after a paste, while typing and when the caret
// moves. An editor that is a flickable's own TextArea.flickable needs none.
QtObject {
    id: root

    property Item editor: null
    property Flickable flickable: null
    // Room kept around the caret.
    property real margin: 10

    function follow() {
        if (!editor || !flickable || !editor.activeFocus)
            return
        // Not bounded by the content's height: that may follow the text a moment later.
        flickable.contentY = ListKeys.revealPosition(flickable, editor, editor.cursorRectangle.y,
                                                     editor.cursorRectangle.height, margin)
    }

    // After the layout has settled: the boxes and the content grow with the text.
    property Connections watch: Connections {
        target: root.editor
        function onCursorRectangleChanged() { Qt.callLater(root.follow) }
    }
}
