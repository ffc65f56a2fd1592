import QtQuick 2.15
import "ListKeys.js" as ListKeys

// Scrolls `flickable` so that the caret of `editor`, somewhere in its content, stays in
// view while the editor has the focus: after a paste, while typing and when the caret
// moves. The layout settles after the caret has moved (the boxes and the content grow
// with the text; a suggestion above the editor takes more lines once its reply is in),
// so the view follows again whenever the editor moves in the content or the content or
// the view change size, until the user scrolls. An editor that is a flickable's own
// TextArea.flickable needs none.
QtObject {
    id: root

    property Item editor: null
    property Flickable flickable: null
    // Room kept around the caret.
    property real margin: 10
    // Set by a caret move, cleared when the user scrolls: moves of the layout alone take
    // the view back to the caret only while it is set.
    property bool following: false

    function follow() {
        if (!editor || !flickable || !editor.activeFocus)
            return
        var to = ListKeys.revealPosition(flickable, editor, editor.cursorRectangle.y,
                                         editor.cursorRectangle.height, margin)
        // Where the content is not yet as long as the caret needs, the view waits at its
        // end: the content's growth brings it here again.
        flickable.contentY = ListKeys.withinContent(flickable, to)
    }

    function layoutMoved() {
        if (following)
            Qt.callLater(follow)
    }

    // The editor and the items around it up to the content: a move of any of them moves
    // the caret in the content.
    property var movers: []
    function watchMovers() {
        for (var i = 0; i < movers.length; ++i) {
            if (movers[i] && movers[i].yChanged)
                movers[i].yChanged.disconnect(layoutMoved)
        }
        var list = []
        for (var p = editor; p && flickable && p !== flickable.contentItem; p = p.parent) {
            p.yChanged.connect(layoutMoved)
            list.push(p)
        }
        movers = list
        following = false
    }
    onEditorChanged: watchMovers()
    onFlickableChanged: watchMovers()

    property Connections caret: Connections {
        target: root.editor
        function onCursorRectangleChanged() {
            root.following = true
            Qt.callLater(root.follow)
        }
        function onActiveFocusChanged() {
            if (!root.editor.activeFocus)
                root.following = false
        }
    }

    property Connections view: Connections {
        target: root.flickable
        function onContentHeightChanged() { root.layoutMoved() }
        function onHeightChanged() { root.layoutMoved() }
        function onMovementStarted() { root.following = false }
    }
}
