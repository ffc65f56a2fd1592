import QtQuick 2.15
import QtQuick.Window 2.15
import QtGraphicalEffects 1.15
import "../../components"
import "SmartEditorLogic.js" as Logic
import "../../components/PopupPlacement.js" as PopupPlacement

// Where the user rewrites the machine translation of the picked sentence: the
// suggested sentence above, the input with the completion tip behind it, and a window
// of word candidates at the caret.
Rectangle {
    id: root

    readonly property bool isEnglish: $state.language === "en"
    property real inputMinHeight: 100
    // The picked sentence; a new one empties the input.
    property int sentenceIndex: -1
    // Where the word being typed began.
    property int imeStartIndex: 0
    property int imePage: 0
    property int lastLength: 0
    property var slideCache: []
    property int slideIndex: 0
    property bool slideBlock: false
    property bool candidateBlock: false
    // Set while clearInput() empties the input.
    property bool quietClear: false
    property string exchangeText: ""
    property int exchangeCaret: -1
    // 1..9 while a candidate row is hovered, -1 for none.
    property int hoverRow: -1
    readonly property bool editorFocused: input.editorActiveFocus
    // Whose picked sentence the copy shortcut copies while set (TransHighlightTextArea).
    property alias copyRedirect: input.copyRedirect
    readonly property alias input: input
    readonly property alias candidateWindow: candidateWindow
    readonly property alias suggestion: suggestion
    readonly property string text: input.text
    readonly property int sentenceCount: $state.textTransResultIndexes.length

    signal msgSelectChange(string selectText, int selectStart, int selectEnd, double anchorX, double anchorY)
    signal inputChange(string input, int imeStart, int imeEnd)
    signal imeLoad(string input, int imeStart, int imeEnd, int imePage)
    signal confirmBtnPress(string text, int index, int nextIndex)
    signal nextBtnPress(int index)

    function getFocus() {
        var e = input.getEditor()
        e.forceActiveFocus()
    }

    function loseFocus() {
        input.getEditor().focus = false
    }

    function appendInput(text) {
        var e = input.getEditor()
        var add = Logic.appended(e.text, text)
        if (add === null)
            return
        imeStartIndex = e.length + add.length
        e.cursorPosition = e.length
        e.insert(e.length, add)
    }

    function emptyCandidates() {
        $state.textTransDynamicSugIME = []
    }

    // The tip and candidates go, with any suggestion still on its way that would bring
    // them back.
    function forgetSuggestion() {
        $dispatch.run($dispatch.Ctrl_TextTrans, "dropDynamicSuggestion", [])
        $state.textTransDynamicSugTips = ""
        emptyCandidates()
    }

    // Empties the input, its tip and its candidates without asking for a new
    // suggestion: the tip would come back behind the emptied input, and after a new
    // sentence was picked it would be the old sentence's.
    function clearInput() {
        quietClear = true
        input.replaceText("")
        quietClear = false
        lastLength = 0
        imeStartIndex = 0
        slideCache = []
        slideIndex = 0
        forgetSuggestion()
    }

    function inputTextChange(text, preeditText, cursorIndex) {
        if ($state.textTransDynamicSugStc === "" || quietClear)
            return
        if (slideBlock) {
            slideBlock = false
            return
        }
        slideCache = []
        slideIndex = 0
        if (preeditText !== "") {
            $state.textTransDynamicSugTips = ""
            emptyCandidates()
            return
        }
        var r = input.getEditor().cursorRectangle
        candidateWindow.offsetX = r.x + input.x + 5
        candidateWindow.offsetY = r.y + input.y + 18
        if (candidateWindow.visible && candidateBlock) {
            if (exchangeText !== "") {
                var t = exchangeText
                exchangeText = ""
                // Comes back here with the new text.
                input.replaceText(t)
                return
            } else if (exchangeCaret >= 0) {
                input.getEditor().cursorPosition = exchangeCaret
                cursorIndex = exchangeCaret
                imeStartIndex = exchangeCaret
                emptyCandidates()
                candidateBlock = false
                exchangeCaret = -1
            } else {
                return
            }
        }
        if (lastLength > text.length) {
            imeStartIndex = cursorIndex
            emptyCandidates()
        } else if (cursorIndex > 0 && text.charAt(cursorIndex - 1) === " ") {
            imeStartIndex = cursorIndex
        }
        lastLength = text.length
        if (editorFocused)
            inputChange(text, imeStartIndex, cursorIndex)
    }

    function inputFocusChange(focus, text, cursorIndex) {
        imeStartIndex = cursorIndex
        if (focus) {
            inputChange(text, imeStartIndex, cursorIndex)
        } else {
            forgetSuggestion()
            loseFocus()
        }
    }

    // Makes text the input as a step of the walk through the tip.
    function slideTo(text, left) {
        if (text === input.text)
            return
        slideBlock = true
        if (left)
            input.lockLeftBtnMoveCursor()
        input.replaceText(text)
        input.getEditor().cursorPosition = text.length
    }

    function inputKeyPress(key, cursorIndex) {
        var tip = $state.textTransDynamicSugTips
        var typed = input.text
        if (key === Qt.Key_Left || key === Qt.Key_Right) {
            emptyCandidates()
            var walked = false
            if (tip !== "" && tip.length >= typed.length) {
                if (key === Qt.Key_Right) {
                    if (slideCache.length === 0)
                        slideCache = Logic.slideCache(typed, tip)
                    slideIndex += 1
                } else {
                    slideIndex -= 1
                }
                if (slideCache.length === 0) {
                    slideIndex = 0
                    return
                }
                if (slideIndex < 0) {
                    var first = slideCache[0]
                    slideCache = []
                    slideIndex = 0
                    slideTo(first, false)
                } else if (slideIndex >= slideCache.length) {
                    slideCache = []
                    slideIndex = 0
                } else {
                    var reached = Logic.slideText(slideCache, slideIndex)
                    imeStartIndex = reached.length
                    walked = true
                    slideTo(reached, key === Qt.Key_Left)
                }
            }
            if (!walked)
                imeStartIndex = cursorIndex
        } else if (key === Qt.Key_Tab) {
            if (tip.length > typed.length) {
                imeStartIndex = tip.length
                input.replaceText(tip)
                input.getEditor().cursorPosition = tip.length
            }
        }
        candidateBlock = false
        exchangeCaret = -1
        exchangeText = ""
        candidateKey(key, false)
    }

    function candidateKey(key, replace) {
        if (!candidateWindow.visible)
            return
        var list = $state.textTransDynamicSugIME
        var n = list.length
        if (key === Qt.Key_PageDown) {
            var down = Logic.pageDown(imePage, n, $state.textTransDynamicSugIMEHasMore)
            imePage = down.page
            if (down.load)
                imeLoad(input.text, imeStartIndex, input.text.length, down.loadPages)
            return
        }
        if (key === Qt.Key_PageUp) {
            imePage = Logic.pageUp(imePage)
            return
        }
        if (key === Qt.Key_Escape) {
            emptyCandidates()
            return
        }
        if (key === Qt.Key_Up || key === Qt.Key_Down) {
            hoverRow = Logic.moveHover(hoverRow, key === Qt.Key_Up, n, imePage)
            return
        }
        if (key === Qt.Key_Return || key === Qt.Key_Enter) {
            candidateKey(0x30 + (hoverRow >= 1 ? hoverRow : 1), true)
            return
        }
        var k = Logic.numberOf(key)
        if (k === 0)
            return
        var e = input.getEditor()
        var ex = Logic.exchange(e.text, e.cursorPosition, Logic.candidateAt(list, imePage, k))
        if (ex === null)
            return
        if (ex.text === e.text && replace) {
            // Nothing to put in: the fragment already reads as the candidate.
            e.cursorPosition = ex.caret
            imeStartIndex = ex.caret
            emptyCandidates()
            return
        }
        candidateBlock = true
        exchangeText = ex.text
        exchangeCaret = ex.caret
        if (replace) {
            var t = exchangeText
            exchangeText = ""
            input.replaceText(t)
        }
    }

    onSentenceIndexChanged: {
        clearInput()
        loseFocus()
    }

    color: "#c8f8fafb"
    height: Math.max(titleRow.y + titleRow.height, suggestion.y + suggestion.height,
                     firstButtons.y + firstButtons.height, inputBox.y + inputBox.height,
                     secondButtons.y + secondButtons.height) + 10

    Item {
        id: titleRow
        x: 10
        y: 10
        width: root.width - 20
        // Taller only where a larger font needs more lines.
        height: root.isEnglish ? Math.max(30, titleEnglish.height) : Math.max(15, titleNote.height)

        Text {
            id: titleEnglish
            objectName: "titleEnglish"
            visible: root.isEnglish
            width: parent.width
            text: qsTr("机翻译文") + "\t" + qsTr("*根据输入推荐新的机翻译文 | 记住译文触发自学习并作用于后续句子")
            wrapMode: Text.WordWrap
            color: "#aaaaaa"
            font.family: $mainfont
            font.pixelSize: $state.windowFontSize["small"]
            lineHeightMode: Text.FixedHeight
            // 15 at the default font, more where a larger font needs it.
            lineHeight: Math.max(15, Math.ceil(font.pixelSize * 1.25))
        }
        Text {
            visible: !root.isEnglish
            width: 80
            text: "机翻译文"
            color: "#aaaaaa"
            font.family: $mainfont
            font.pixelSize: $state.windowFontSize["small"]
        }
        Text {
            id: titleNote
            visible: !root.isEnglish
            anchors.right: parent.right
            width: parent.width - 120
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.Wrap
            text: "*根据输入推荐新的机翻译文 | 记住译文触发自学习并作用于后续句子"
            color: "#aaaaaa"
            font.family: $mainfont
            font.pixelSize: $state.windowFontSize["small"]
        }
    }

    SmartSelectTextRow {
        id: suggestion
        objectName: "suggestion"
        x: 10
        y: titleRow.y + titleRow.height + 15
        width: root.width - 20
        // Marked by the controller, the text itself escaped.
        textFormat: TextEdit.RichText
        text: $state.textTransDynamicSugStc
        font.pixelSize: $state.windowFontSize["normal"]
        font.letterSpacing: 1
        font.wordSpacing: 1
        font.weight: Font.Medium
        color: "#787878"
        wrapMode: TextEdit.Wrap
        selectionColor: "#b8cff5"
        selectedTextColor: "white"
        onTextSelectChange: root.msgSelectChange(selectText, selectStart, selectEnd, anchorX + x, anchorY + y)
    }

    // "Clear" keeps to the right of the line; where the two do not fit side by side it
    // goes to a line of its own below.
    Item {
        id: firstButtons
        readonly property bool oneLine: adoptButton.width + clearButton.width + 10 <= width
        x: 10
        y: suggestion.y + suggestion.height + 15
        width: root.width - 20
        height: oneLine ? 26 : 2 * 26 + 4

        TitleButton {
            id: adoptButton
            objectName: "adoptButton"
            height: 26
            autoWidth: true
            title: qsTr("↓采用机翻")
            fontSize: $state.windowFontSize["small"]
            titleColor: "#0052d9"
            normalBgColor: "transparent"
            hoverBgColor: "#e0eafa"
            onClicked: {
                input.replaceText(suggestion.getText(0, suggestion.length))
                $state.textTransDynamicSugTips = ""
            }
        }
        TitleButton {
            id: clearButton
            objectName: "clearButton"
            anchors.right: parent.right
            y: firstButtons.oneLine ? 0 : 30
            width: Math.max(90, implicitWidth)
            height: 26
            title: qsTr("清空译文")
            fontSize: $state.windowFontSize["small"]
            titleColor: "#7f7f7f"
            normalBgColor: "transparent"
            hoverBgColor: "#e0eafa"
            onClicked: root.clearInput()
        }
    }

    Rectangle {
        id: inputBox
        x: 10
        y: firstButtons.y + firstButtons.height + 10
        width: root.width - 20
        height: input.height + 10
        color: "white"
        border.width: 1
        border.color: root.editorFocused ? "#0052d9" : "#d7d7d7"

        TransHighlightTextArea {
            id: input
            objectName: "smartEditor"
            x: 0
            y: 5
            width: parent.width
            minHeight: root.inputMinHeight
            textColor: "#d9000000"
            hlTextColor: "#787878"
            selectTextColor: "white"
            selectionColor: "#b8cff5"
            initHLText: $state.textTransDynamicSugTips
            textSize: $state.windowFontSize["normal"] + 1
            keyListenerEnabled: true
            canTab: false
            canEnter: $state.textTransDynamicSugIME.length === 0
            hideHLTextWhenIME: true
            rightMouseMenuEnabled: true
            alignMode: TextEdit.AlignLeft
            // The candidate window's keys move through it, not the caret.
            swallowKeys: candidateWindow.visible
                         ? [Qt.Key_Up, Qt.Key_Down, Qt.Key_PageUp, Qt.Key_PageDown, Qt.Key_Escape] : []

            onEditorTextChange: root.inputTextChange(text, preeditText, cursorIndex)
            onEditorFocusChange: root.inputFocusChange(focus, text, cursorIndex)
            onEditorKeyPress: root.inputKeyPress(keyCode, cursorIndex)
        }
    }

    Item {
        id: secondButtons
        x: 10
        y: inputBox.y + inputBox.height + 10
        width: root.width - 20
        height: 26

        Row {
            id: pager
            objectName: "pager"
            anchors.right: confirmButton.visible ? confirmButton.left : parent.right
            anchors.rightMargin: confirmButton.visible ? 10 : 0
            width: 53
            height: parent.height
            IconButton {
                objectName: "previousButton"
                width: 26
                height: 26
                size: 16
                icon: 0xe712
                enable: root.sentenceIndex > 0
                normalColor: "#0052d9"
                hoverColor: "#880052d9"
                disableColor: "#d7d7d7"
                onClicked: {
                    root.nextBtnPress(Math.max(root.sentenceIndex - 1, 0))
                    root.getFocus()
                }
            }
            Rectangle { width: 1; height: 16; anchors.verticalCenter: parent.verticalCenter; color: "#d7d7d7" }
            IconButton {
                objectName: "nextButton"
                width: 26
                height: 26
                size: 16
                icon: 0xe718
                enable: root.sentenceIndex < root.sentenceCount - 1
                normalColor: "#0052d9"
                hoverColor: "#880052d9"
                disableColor: "#d7d7d7"
                onClicked: {
                    root.nextBtnPress(Math.min(root.sentenceIndex + 1, root.sentenceCount - 1))
                    root.getFocus()
                }
            }
        }

        TitleButton {
            id: confirmButton
            objectName: "confirmButton"
            anchors.right: parent.right
            visible: root.text !== ""
            height: parent.height
            autoWidth: true
            title: qsTr("确认修改")
            fontSize: $state.windowFontSize["small"]
            titleColor: "white"
            normalBgColor: "#0052d9"
            hoverBgColor: "#880052d9"
            onClicked: {
                root.confirmBtnPress(input.text, root.sentenceIndex,
                                     Math.min(root.sentenceIndex + 1, root.sentenceCount - 1))
                root.getFocus()
            }
        }
    }

    // A press anywhere but on the candidates closes them.
    DismissArea {
        host: root
        active: candidateWindow.visible
        keep: [candidateWindow]
        onDismissed: root.emptyCandidates()
    }

    Item {
        id: candidateWindow
        objectName: "candidateWindow"
        property real offsetX: 0
        property real offsetY: 0
        readonly property var rows: {
            var list = $state.textTransDynamicSugIME
            return list.slice(root.imePage * Logic.pageSize, root.imePage * Logic.pageSize + Logic.pageSize)
        }
        readonly property real rowWidth: {
            var widest = 0
            for (var i = 0; i < rows.length; ++i)
                widest = Math.max(widest, metrics.advanceWidth((i + 1) + "." + rows[i].text))
            return Math.ceil(widest) + 25
        }
        // Under the caret's line, or above it where the window ends first; shifted left
        // where it would pass the window's right edge.
        function place() {
            if (!visible)
                return
            var p = PopupPlacement.placeIn(root, root.Window.contentItem, inputBox.x + offsetX,
                                           inputBox.y + offsetY, inputBox.y + offsetY - 20, width, height)
            x = p.x
            y = p.y
        }
        x: inputBox.x + offsetX
        y: inputBox.y + offsetY
        z: 10
        width: rowWidth
        height: rows.length * 32
        visible: $state.textTransDynamicSugIME.length > 0 && root.editorFocused
        onVisibleChanged: {
            root.hoverRow = visible ? 1 : -1
            if (!visible)
                root.imePage = 0
            place()
        }
        onOffsetXChanged: place()
        onOffsetYChanged: place()
        onWidthChanged: place()
        onHeightChanged: place()

        FontMetrics {
            id: metrics
            font.family: $mainfont
            font.pixelSize: $state.windowFontSize["normal"]
        }

        EffectLoader {
            anchors.fill: panel
            sourceComponent: DropShadow {
                source: panel
                horizontalOffset: 4
                verticalOffset: 8
                radius: 8
                samples: 17
                color: "#0a000000"
            }
        }

        Rectangle {
            id: panel
            anchors.fill: parent
            radius: 2
            color: "white"
            // Without shaders there is no shadow to lift it off the white page.
            border.width: GraphicsInfo.api === GraphicsInfo.Software ? 1 : 0
            border.color: "#e0e0e0"

            Column {
                Repeater {
                    model: candidateWindow.rows
                    delegate: Rectangle {
                        objectName: "candidate" + (index + 1)
                        width: candidateWindow.rowWidth
                        height: 32
                        color: root.hoverRow === index + 1 ? "#0052d9" : "transparent"
                        Text {
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            text: (index + 1) + ".  " + modelData.text
                            textFormat: Text.PlainText
                            color: root.hoverRow === index + 1 ? "white" : "#333333"
                            font.family: $mainfont
                            font.pixelSize: $state.windowFontSize["normal"]
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 1
                            color: "#eee"
                        }
                    }
                }
            }

            MouseArea {
                objectName: "candidateMouse"
                anchors.fill: parent
                hoverEnabled: true
                function rowAt(y) {
                    return y >= 0 && y < 288 ? Math.floor(y / 32) + 1 : -1
                }
                onPositionChanged: root.hoverRow = rowAt(mouse.y)
                onExited: root.hoverRow = -1
                onClicked: {
                    var row = rowAt(mouse.y)
                    if (row >= 1)
                        root.candidateKey(0x30 + row, true)
                }
            }
        }
    }
}
