import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../components"

// An editable plain-text area over two read-only twins laid out the same way: the
// mirror's selection shows the picked sentence behind the editor's text, the hover
// layer's the hovered one. The editor's own selection stays the user's: no input, copy
// or selection touches either mark.
Item {
    id: root

    property string initText: ""
    property string initHLText: ""
    property alias cursorPosition: editor.cursorPosition
    property string placeholder: ""
    property string textFont: $mainfont
    property int textSize: 16
    property color textColor: "#333333"
    property color hlTextColor: "transparent"
    property bool canTab: true
    property bool canEnter: true
    property int minHeight: 100
    property int wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
    property int alignMode: TextEdit.AlignJustify
    property color selectTextColor: "#333333"
    property color selectionColor: "#e0eafa"
    property color hlSelectTextColor: "transparent"
    property color hlSelectionColor: "#b8cff5"
    property bool readOnly: false
    property bool editorMouseEnabled: false
    property bool editorHoverEnabled: false
    property bool keyListenerEnabled: false
    property bool hideHLTextWhenIME: false
    property bool rightMouseMenuEnabled: false
    property bool listenPaste: false
    // Keys that are reported but not passed on to the editor.
    property var swallowKeys: []
    // While set, the copy shortcut in this editor calls its copyPicked() instead of
    // copying the editor's own selection.
    property var copyRedirect: null

    readonly property alias text: editor.text
    readonly property alias hlText: mirror.text
    readonly property alias selectedText: editor.selectedText
    readonly property alias hlSelectedText: mirror.selectedText
    // The hovered range (start equals end for none) and its text.
    readonly property alias hoverStart: hoverLayer.selectionStart
    readonly property alias hoverEnd: hoverLayer.selectionEnd
    readonly property alias hoveredText: hoverLayer.selectedText
    readonly property alias editorActiveFocus: editor.activeFocus
    readonly property alias editorHovered: hover.hovered
    // Height the two texts need, whatever the minimum.
    readonly property real contentNeed: Math.max(editor.contentHeight, mirror.contentHeight)
                                        + editor.topPadding + editor.bottomPadding

    signal editorTextChange(string text, string preeditText, int cursorIndex)
    signal hlEditorTextChange(string text, int selectionStart, int selectionEnd)
    signal editorMouseEnter()
    signal editorMouseExited()
    signal editorMousePositionChange(var mouse)
    signal editorMouseClicked(var mouse)
    signal editorFocusChange(bool focus, string text, int cursorIndex)
    signal editorKeyPress(int keyCode, int cursorIndex)
    signal editorPasted(bool isSelectAll)

    function getEditor() { return editor }
    function getHLEditor() { return mirror }
    function lockLeftBtnMoveCursor() { d.leftMoveLock = true }

    function replaceText(text) {
        if (editor.text === text)
            return
        // Hides the empty step between the two texts; emptying itself is a change.
        if (editor.length > 0 && text !== "")
            d.removalLock = true
        var s = editor.selectionStart, e = editor.selectionEnd
        editor.remove(0, editor.length)
        editor.insert(0, text)
        if (s !== e)
            editor.select(Math.min(s, editor.length), Math.min(e, editor.length))
    }

    // Replaces a twin's text so that its document keeps its line-height format.
    function replaceTwinText(twin, text) {
        if (twin.text === text)
            return
        var s = twin.selectionStart, e = twin.selectionEnd
        twin.remove(0, twin.length)
        twin.insert(0, text)
        if (s !== e)
            twin.select(Math.min(s, twin.length), Math.min(e, twin.length))
    }

    function replaceHLText(text) { replaceTwinText(mirror, text) }

    // Marks the editor's text from start to end as hovered. The layer takes the text
    // only here: nothing is kept in step while no sentence is hovered. While an input
    // method composes, the editor shows text the layer cannot lay out: no mark then.
    function showHover(start, end) {
        hoverLayer.deselect()
        if (editor.preeditText !== "")
            return
        replaceTwinText(hoverLayer, editor.text)
        hoverLayer.select(Math.min(start, hoverLayer.length), Math.min(end, hoverLayer.length))
    }

    function clearHover() { hoverLayer.deselect() }

    function formatLines(area, name) {
        $dispatch.run($dispatch.Ctrl_TextTrans, "handleUIForEditor", [area.textDocument, name])
    }

    // Asks the controller for the fixed line height of both texts.
    function applyLineFormat() {
        formatLines(mirror, "mirror")
        formatLines(hoverLayer, "hover")
        formatLines(editor, root.objectName)
    }

    implicitHeight: Math.max(minHeight, contentNeed)
    height: implicitHeight

    onInitTextChanged: replaceText(initText)
    onInitHLTextChanged: replaceHLText(initHLText)
    onTextSizeChanged: applyLineFormat()

    QtObject {
        id: d
        property int lastLength: 0
        property string lastText: ""
        property int lastCursor: 0
        property int tabCount: 0
        property int enterCount: 0
        property bool leftMoveLock: false
        property bool removalLock: false
        property bool blinkOn: true
    }

    TextArea {
        id: mirror
        objectName: "mirror"
        width: root.width
        height: editor.height
        readOnly: true
        // Only draws the highlight behind the editor: not a stop for Tab.
        activeFocusOnTab: false
        selectByMouse: false
        selectByKeyboard: true
        persistentSelection: true
        textFormat: TextEdit.PlainText
        tabStopDistance: 0
        leftPadding: editor.leftPadding
        rightPadding: editor.rightPadding
        topPadding: editor.topPadding
        bottomPadding: editor.bottomPadding
        font.family: root.textFont
        font.pixelSize: root.textSize
        font.weight: Font.Medium
        wrapMode: root.wrapMode
        horizontalAlignment: root.alignMode
        color: root.hideHLTextWhenIME && editor.preeditText !== "" ? "transparent" : root.hlTextColor
        selectedTextColor: root.hlSelectTextColor
        selectionColor: root.hlSelectionColor
        background: null
        onTextChanged: root.hlEditorTextChange(text, selectionStart, selectionEnd)
        Component.onCompleted: root.formatLines(mirror, "mirror")
    }

    TextArea {
        id: hoverLayer
        objectName: "hoverLayer"
        width: root.width
        height: editor.height
        // Drawn only while a sentence is hovered.
        visible: selectionStart !== selectionEnd
        readOnly: true
        activeFocusOnTab: false
        selectByMouse: false
        selectByKeyboard: false
        persistentSelection: true
        textFormat: TextEdit.PlainText
        tabStopDistance: 0
        leftPadding: editor.leftPadding
        rightPadding: editor.rightPadding
        topPadding: editor.topPadding
        bottomPadding: editor.bottomPadding
        font: mirror.font
        wrapMode: root.wrapMode
        horizontalAlignment: root.alignMode
        color: "transparent"
        selectedTextColor: "transparent"
        selectionColor: root.selectionColor
        background: null
        Component.onCompleted: root.formatLines(hoverLayer, "hover")
    }

    PTextArea {
        id: editor
        // Where the editor takes Tab for itself (canTab false), it stays.
        tabMovesFocus: root.canTab
        objectName: "editor"
        width: root.width
        height: Math.max(root.minHeight, root.height + 20)
        readOnly: root.readOnly
        selectByMouse: true
        selectByKeyboard: true
        persistentSelection: true
        textFormat: TextEdit.PlainText
        tabStopDistance: 0
        leftPadding: 14
        rightPadding: 14
        topPadding: 10
        bottomPadding: 10
        font.family: root.textFont
        font.pixelSize: root.textSize
        font.weight: mirror.font.weight
        wrapMode: root.wrapMode
        horizontalAlignment: root.alignMode
        color: root.textColor
        selectedTextColor: root.selectTextColor
        selectionColor: root.selectionColor
        rightMouseMenuEnabled: root.rightMouseMenuEnabled
        background: null

        cursorDelegate: Rectangle {
            objectName: "caret"
            width: 1
            height: 26
            color: "black"
            visible: editor.cursorVisible && d.blinkOn
        }

        // Blinks while the application's carets do: they stand still after a spell
        // without input.
        Timer {
            objectName: "caretBlink"
            interval: 600
            repeat: true
            running: editor.cursorVisible && Qt.styleHints.cursorFlashTime > 0
            onRunningChanged: d.blinkOn = true
            onTriggered: d.blinkOn = !d.blinkOn
        }

        onTextChanged: {
            // Input of any kind ends the hover: the mark would no longer fit the text.
            root.clearHover()
            if (preeditText !== "")
                return
            if (d.removalLock && text === "") {
                d.removalLock = false
                return
            }
            d.removalLock = false
            if (!root.canTab && d.tabCount > 0) {
                d.tabCount -= 1
                if (d.tabCount === 1)
                    remove(cursorPosition - 1, cursorPosition)
                else if (d.tabCount === 0)
                    root.editorKeyPress(Qt.Key_Tab, cursorPosition)
                return
            }
            if (!root.canEnter && d.enterCount > 0) {
                d.enterCount -= 1
                if (d.enterCount === 1)
                    remove(cursorPosition - 1, cursorPosition)
                else if (d.enterCount === 0)
                    root.editorKeyPress(Qt.Key_Enter, cursorPosition)
                return
            }
            // A programmatic insert notifies twice; report each text once.
            if (text === d.lastText)
                return
            d.lastText = text
            d.lastLength = length
            root.editorTextChange(text, preeditText, cursorPosition)
        }

        onCursorPositionChanged: {
            if (d.leftMoveLock && cursorPosition === d.lastCursor - 1) {
                d.leftMoveLock = false
                cursorPosition = d.lastCursor
                return
            }
            d.lastCursor = cursorPosition
        }

        onPreeditTextChanged: if (preeditText !== "") root.clearHover()
        onActiveFocusChanged: root.editorFocusChange(activeFocus, text, cursorPosition)
        onPasted: if (root.listenPaste) root.editorPasted(selectionStart === 0 && selectionEnd === d.lastLength)

        Keys.onPressed: {
            if (root.copyRedirect && event.matches(StandardKey.Copy)) {
                root.copyRedirect.copyPicked()
                event.accepted = true
                return
            }
            if (!root.keyListenerEnabled && !root.listenPaste)
                return
            if (root.listenPaste && event.matches(StandardKey.Paste)) {
                root.editorPasted(selectionStart === 0 && selectionEnd === length)
                return
            }
            if (!root.keyListenerEnabled)
                return
            if (event.key === Qt.Key_Tab && !root.canTab) {
                d.tabCount += 2
                return
            }
            if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && !root.canEnter) {
                d.enterCount += 2
                return
            }
            var swallow = root.swallowKeys.indexOf(event.key) >= 0
            root.editorKeyPress(event.key, cursorPosition)
            if (swallow)
                event.accepted = true
        }

        Component.onCompleted: root.formatLines(editor, root.objectName)

        HoverHandler {
            id: hover
            enabled: root.editorMouseEnabled && root.editorHoverEnabled
            cursorShape: Qt.PointingHandCursor
            onHoveredChanged: hovered ? root.editorMouseEnter() : root.editorMouseExited()
            onPointChanged: if (hovered) root.editorMousePositionChange({ "x": point.position.x, "y": point.position.y })
        }

        TapHandler {
            enabled: root.editorMouseEnabled
            acceptedButtons: Qt.LeftButton
            gesturePolicy: TapHandler.DragThreshold
            onTapped: root.editorMouseClicked({ "x": eventPoint.position.x, "y": eventPoint.position.y })
        }
    }

    Text {
        textFormat: Text.PlainText
        objectName: "placeholder"
        // Inside the editor's padding; a hint longer than the box wraps.
        x: editor.leftPadding
        y: editor.topPadding
        width: Math.max(0, root.width - editor.leftPadding - editor.rightPadding)
        height: Math.max(26, implicitHeight)
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        visible: editor.length === 0 && editor.preeditText === ""
        text: root.placeholder
        color: "#aaa"
        font.family: root.textFont
        font.pixelSize: root.textSize
    }
}
