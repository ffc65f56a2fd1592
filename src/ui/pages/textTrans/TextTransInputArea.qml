import QtQuick 2.15
import "../../components"
import "../../components/TextLimit.js" as TextLimit
import "TextTransLogic.js" as Logic

// The source or the result box: a text with its sentences, one of which can be picked
// (highlighted behind the text) and another hovered.
Rectangle {
    id: root

    property string initText: ""
    readonly property string text: d.text
    readonly property string selectText: area.selectedText
    readonly property string selectText2: area.hlSelectedText
    // The hovered sentence, marked apart from the editor's selection.
    readonly property string hoverText: area.hoveredText
    property int maxLength: 2000
    property var sentenceIndexes: []
    property bool hoverEnabled: false
    property bool readOnly: false
    property int lastHighlightIndex: -1
    property bool pasteFlag: false

    property real minimumHeight: 100
    property int fontSize: $state.windowFontSize["normal"]
    property string placeholder: ""
    property bool contextMenu: false
    property int alignMode: TextEdit.AlignJustify
    property color borderColor: "#aaa"
    readonly property real contentNeed: area.contentNeed + 50
    readonly property bool editorFocused: area.editorActiveFocus
    // With the pointer resting on a hover box, the copy shortcut copies its picked
    // sentence wherever the keyboard focus is: typing stays where it was.
    readonly property bool copiesPicked: hoverEnabled && area.editorHovered && area.hlSelectedText !== ""
    // Another box (or editor) whose picked sentence takes this editor's copy shortcut.
    property alias copyRedirect: area.copyRedirect

    signal hoverSentenceChange(int index)
    signal highSentenceChange(int index)
    signal clearText()

    function editor() { return area.getEditor() }
    function copyPicked() { area.getHLEditor().copy() }
    function applyLineFormat() { area.applyLineFormat() }

    function setText(text, focus) {
        area.replaceText(text)
        if (focus) {
            var e = area.getEditor()
            e.forceActiveFocus()
            e.cursorPosition = e.length
        }
    }

    function rangeAt(p) { return Logic.rangeAt(sentenceIndexes, p) }
    function rangeOf(i) { return Logic.rangeOf(sentenceIndexes, i) }

    function highlight(i) {
        lastHighlightIndex = i
        var m = area.getHLEditor()
        if (i === -1) {
            m.deselect()
            return
        }
        var r = rangeOf(i)
        if (!Logic.isValidRange(r))
            return
        if (hovers(r))
            area.clearHover()
        r = Logic.skipLeadingBreak(m.text, r)
        m.select(r.start, r.end)
    }

    function pick(range, notify) {
        if (!Logic.isValidRange(range))
            return
        var m = area.getHLEditor()
        var shown = Logic.skipLeadingBreak(m.text, range)
        if (range.index === lastHighlightIndex && m.selectionStart === shown.start
                && m.selectionEnd === shown.end && shown.start !== shown.end)
            return
        if (hovers(range)) {
            area.clearHover()
            if (notify)
                hoverSentenceChange(-1)
        }
        m.select(shown.start, shown.end)
        lastHighlightIndex = range.index
        if (notify)
            highSentenceChange(range.index)
    }

    function hovers(r) { return area.hoverStart !== area.hoverEnd && area.hoverStart === r.start && area.hoverEnd === r.end }

    // Marks sentence i as hovered (-1: none). The mark is not the editor's selection:
    // the caret, the user's selection and whatever is typed stay as they are.
    function hover(i) {
        if (i === -1) {
            area.clearHover()
            return
        }
        var r = rangeOf(i)
        if (Logic.isValidRange(r))
            area.showHover(r.start, r.end)
    }

    function replace(index, text) {
        if (!text)
            return
        var list = Logic.replacedIndexes(sentenceIndexes, index, text.length)
        if (list === null)
            return
        var r = rangeOf(index)
        var e = area.getEditor()
        e.remove(r.start, r.end)
        e.insert(r.start, text)
        sentenceIndexes = list
    }

    implicitHeight: Math.max(minimumHeight, area.height + 50)
    height: implicitHeight
    color: "white"
    border.width: 1
    // The result box is a Tab stop too (its text can be selected and copied by keys):
    // it shows the focus as the source box does.
    border.color: editorFocused ? "#1e90ff" : borderColor

    onInitTextChanged: area.replaceText(initText)

    QtObject {
        id: d
        property string text: ""
    }

    // Where the focus is on an item that does not take the copy shortcut itself; the
    // editors of the page take it through copyRedirect.
    Shortcut {
        sequences: [StandardKey.Copy]
        enabled: root.copiesPicked
        onActivated: root.copyPicked()
    }

    TransHighlightTextArea {
        id: area
        objectName: "main"
        x: 10
        y: 10
        width: root.width - (root.readOnly ? 20 : 40)
        minHeight: root.minimumHeight - 50
        textSize: root.fontSize
        placeholder: root.placeholder
        readOnly: root.readOnly
        alignMode: root.alignMode
        editorMouseEnabled: true
        editorHoverEnabled: root.hoverEnabled
        rightMouseMenuEnabled: root.contextMenu
        listenPaste: !root.readOnly

        onTextChanged: {
            // Runs again with the shortened text; the caret ends what is kept.
            if (!root.readOnly && TextLimit.cut(getEditor(), root.maxLength, true))
                return
            replaceHLText(text)
            d.text = text
        }

        onEditorPasted: if (Logic.pasteFillsBox(getEditor().selectionStart, getEditor().selectionEnd,
                                                getEditor().length))
                            root.pasteFlag = true

        // The pointer passing over the box takes no keyboard focus from where the user
        // types.
        onEditorMouseExited: {
            clearHover()
            root.hoverSentenceChange(-1)
            root.highlight(root.lastHighlightIndex)
        }
        onEditorMousePositionChange: {
            if (root.text === "")
                return
            if (Math.abs(mouse.x - hoverMoves.lastX) < 1 && Math.abs(mouse.y - hoverMoves.lastY) < 1)
                return
            hoverMoves.lastX = mouse.x
            hoverMoves.lastY = mouse.y
            var p = getEditor().positionAt(mouse.x, mouse.y)
            if (hoverStart !== hoverEnd && p >= hoverStart && p < hoverEnd)
                return
            var r = root.rangeAt(p)
            if (r.index === -1)
                return
            if (r.index === root.lastHighlightIndex) {
                clearHover()
                root.hoverSentenceChange(-1)
                return
            }
            showHover(r.start, r.end)
            root.hoverSentenceChange(r.index)
        }
        onEditorMouseClicked: {
            if (root.text === "")
                return
            root.pick(root.rangeAt(getEditor().positionAt(mouse.x, mouse.y)), true)
        }

        QtObject {
            id: hoverMoves
            property real lastX: -10
            property real lastY: -10
        }
    }

    Text {
        textFormat: Text.PlainText
        objectName: "counter"
        visible: !root.readOnly
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        text: root.text.length + "/" + root.maxLength
        color: "#ACAFB2"
        font.family: $mainfont
        font.pixelSize: $state.windowFontSize["small"]
    }

    IconButton {
        objectName: "clearButton"
        visible: !root.readOnly && root.text !== ""
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.top: parent.top
        anchors.topMargin: 12
        icon: 0xe68e
        size: 18
        onClicked: {
            var e = area.getEditor()
            e.remove(0, e.length)
            root.clearText()
        }
    }
}
