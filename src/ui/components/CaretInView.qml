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
        var r = editor.cursorRectangle
        var p = editor.mapToItem(flickable.contentItem, r.x, r.y)
        flickable.contentY = Math.max(0, ListKeys.scrollToSpan(p.y - margin, r.height + 2 * margin,
                                                               flickable.contentY, flickable.height))
    }

    // After the layout has settled: the boxes and the content grow with the text.
    property Connections watch: Connections {
        target: root.editor
        function onCursorRectangleChanged() { Qt.callLater(root.follow) }
    }
}
