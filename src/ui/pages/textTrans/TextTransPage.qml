import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../components"
import "TextTransLogic.js" as Logic
import "../../components/RichText.js" as RichText
import "../../components/ListKeys.js" as ListKeys

// The text translation page: language selectors, the source and result boxes side by
// side, the history under them while the input is empty, and the reference panel of
// a picked sentence pair.
Item {
    id: page
    objectName: "textTransPage"

    readonly property real xs: $state.windowWidthScale
    readonly property real ys: $state.windowHeightScale
    readonly property bool isEnglish: $state.language === "en"
    readonly property bool blackWhite: $state.appThemeStyle === "blackwhite"
    readonly property color highlightColor: blackWhite ? "#000000" : "#0052d9"
    readonly property color hoverColor: blackWhite ? "#88000000" : "#880052d9"

    readonly property alias input: inputArea
    readonly property alias result: resultArea
    readonly property alias sourceSelect: sourceSelect
    readonly property alias targetSelect: targetSelect
    readonly property alias historyLoader: historyLoader
    readonly property alias detailLoader: detailLoader
    readonly property alias flick: flick

    property bool historyShown: true
    // The history asks the controller for rows as soon as it loads.
    property bool controllerReady: false
    property bool detailShown: false
    // Where the span-translation panel points, in the detail panel's coordinates.
    property real tipX: 0
    property real tipY: 0

    function onShow() {
        var e = inputArea.editor()
        e.forceActiveFocus()
    }
    function onHide() {}

    // Ctrl+Return translates wherever the focus is on the page (Return alone makes a
    // new line in the source box).
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: page.visible
        onActivated: page.translate(false, false)
    }

    function translate(typing, mergeBrokenLine) {
        $dispatch.run($dispatch.Ctrl_TextTrans, "translation",
                      [inputArea.text, sourceSelect.selectValue, targetSelect.selectValue, typing, mergeBrokenLine])
    }

    function setHistoryShown(shown) {
        historyShown = shown
        if (shown)
            detailShown = false
    }

    function inputTextChanged() {
        var text = inputArea.text
        var block = $state.textTransSourceRequestBlock
        if (block > 0) {
            var c = Logic.inputChange(text, block, $state.textTransSource)
            $state.textTransSourceRequestBlock = c.block
            if (c.absorbed)
                return
        }
        if ($state.textTransStreamed)
            translate(true, inputArea.pasteFlag)
        setHistoryShown(text === "")
        if (text === "")
            resultArea.highlight(-1)
        inputArea.pasteFlag = false
    }

    function resultPicked(i) {
        inputArea.highlight(i)
        var src = sourceSelect.selectValue, tgt = targetSelect.selectValue
        var show = i !== -1 && resultArea.text !== ""
                   && Logic.hasSuggestions($state.textTransSugLangData, src, tgt)
        detailShown = show
        if (!show)
            return
        historyShown = false
        $dispatch.run($dispatch.Ctrl_TextTrans, "searchSuggestions", [inputArea.text, src, tgt])
        // Shown as rich text until the controller's marked suggestion replaces it.
        $state.textTransDynamicSugStc = RichText.escapeHtml(resultArea.selectText2)
        $state.textTransDynamicSugIME = []
    }

    function resultSentencesChanged() {
        var list = $state.textTransResultIndexes
        resultArea.sentenceIndexes = list
        if (list.length > 0) {
            var i = resultArea.lastHighlightIndex
            if (i < 0 || i >= list.length)
                i = 0
            // The old highlight may sit where the new sentence is: drop it so that the
            // pick is announced again.
            resultArea.highlight(-1)
            resultArea.pick(resultArea.rangeOf(i), true)
        } else {
            resultArea.highlight(-1)
        }
    }

    function copyText(text) {
        $dispatch.run($dispatch.Ctrl_Global, "copyText", [text])
    }

    function selectSpan(sourceSentence, resultSentence, start, end, sourceLang, targetLang, x, y) {
        $dispatch.run($dispatch.Ctrl_TextTrans, "searchSelectSuggestions",
                      [sourceSentence, resultSentence, start, end, sourceLang, targetLang])
        tipX = x - 40
        tipY = y
    }

    // The smart editor of the detail panel, null while the panel is closed.
    function smartEditor() {
        return detailLoader.item ? detailLoader.item.editor : null
    }

    function insertIntoEditor(text) {
        $state.qmlTextEditSelectedId = ""
        var editor = smartEditor()
        if (editor)
            editor.appendInput(text)
    }

    function pickResult(index) {
        resultArea.pick(resultArea.rangeOf(index), true)
        $state.textTransDynamicSugIME = []
    }

    Component.onCompleted: {
        $state.textTransSource = ""
        inputArea.setText("", false)
        $dispatch.initController($dispatch.Ctrl_TextTrans)
        controllerReady = true
        // The boxes may have asked for their line height before the controller
        // existed.
        inputArea.applyLineFormat()
        resultArea.applyLineFormat()
        resultArea.sentenceIndexes = $state.textTransResultIndexes
    }
    Component.onDestruction: {
        $dispatch.releaseController($dispatch.Ctrl_TextTrans)
        $state.textTransResult = ""
    }

    Connections {
        target: $state
        function onTextTransSourceTriggerChange() {
            // Nothing changes when the input already holds the text, so there is no
            // replacement for the block counter to absorb.
            if (inputArea.text === $state.textTransSource)
                $state.textTransSourceRequestBlock = 0
            inputArea.setText($state.textTransSource, true)
        }
        function onTextTransResultIndexesChange() { page.resultSentencesChanged() }
    }

    Flickable {
        id: flick
        objectName: "pageFlick"
        y: 20 * page.ys
        width: page.width
        height: page.height - y
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        // Without a panel, at least the boxes and the tag under them: a long text can be
        // scrolled to its end.
        contentHeight: (page.historyShown ? historyLoader.y + historyLoader.height
                        : page.detailShown ? detailLoader.y + detailLoader.height
                        : Math.max(400, pageTag.y + pageTag.height)) + 20
        ScrollBar.vertical: ScrollBar { width: 12; policy: ScrollBar.AsNeeded }

        // When the content shrinks (a long text replaced by a short one) the view comes
        // back inside it, whatever moved it last.
        function keepInside() {
            if (!moving)
                contentY = ListKeys.withinContent(flick, contentY)
        }
        onContentHeightChanged: keepInside()
        onHeightChanged: keepInside()

        Item {
            id: content
            objectName: "pageContent"
            x: 100 * page.xs
            width: page.width - 200 * page.xs
            height: flick.contentHeight

            Row {
                id: transRow
                width: parent.width
                spacing: 20 * page.ys
                readonly property real columnWidth: width / 2 - 10 * page.ys
                readonly property real boxHeight: Math.max(330 * page.ys, inputArea.contentNeed, resultArea.contentNeed)
                // Where the target column is too narrow for its selector and buttons side
                // by side, the buttons go under the selector; both headers keep one height
                // so that the two boxes stay level.
                readonly property bool headerStacked: targetSelect.width + 10 + headerButtons.width > columnWidth
                readonly property real headerHeight: headerStacked ? 34 + 6 + headerButtons.height : 34

                Column {
                    width: transRow.columnWidth
                    spacing: 10

                    Item {
                        width: parent.width
                        height: transRow.headerHeight
                        TextTransTypeSelect {
                            id: sourceSelect
                            objectName: "sourceSelect"
                            y: (34 - height) / 2
                            title: qsTr("原文")
                            initSelectValue: $state.textTransSourceLang
                            popWidth: transRow.width
                            popHeight: 330 * page.ys
                            onSelectValueChanged: {
                                if (selectValue === "" || selectValue === $state.textTransSourceLang)
                                    return
                                $state.textTransSourceLang = selectValue
                                $state.textTransSourceLangAutoUpdate = false
                                if (inputArea.text !== "")
                                    page.translate(false, false)
                            }
                        }
                    }

                    TextTransInputArea {
                        id: inputArea
                        objectName: "inputArea"
                        width: parent.width
                        minimumHeight: transRow.boxHeight
                        fontSize: $state.windowFontSize["normal"] + 2
                        placeholder: qsTr("请输入要翻译的文字")
                        maxLength: Logic.sourceMaxLength
                        hoverEnabled: false
                        contextMenu: true
                        sentenceIndexes: $state.textTransSourceIndexes
                        alignMode: TextEdit.AlignLeft
                        copyRedirect: resultArea.copiesPicked ? resultArea : null
                        onTextChanged: page.inputTextChanged()
                    }
                }

                Column {
                    width: transRow.columnWidth
                    spacing: 10

                    Item {
                        width: parent.width
                        height: transRow.headerHeight
                        TextTransTypeSelect {
                            id: targetSelect
                            objectName: "targetSelect"
                            y: (34 - height) / 2
                            title: qsTr("译文")
                            isTarget: true
                            sourceLang: $state.textTransSourceLang
                            initSelectValue: $state.textTransTargetLang
                            popWidth: transRow.width
                            popHeight: 330 * page.ys
                            onSelectValueChanged: {
                                if (selectValue === "" || selectValue === $state.textTransTargetLang)
                                    return
                                $state.textTransTargetLang = selectValue
                                if (inputArea.text !== "")
                                    page.translate(false, false)
                            }
                        }

                        Row {
                            id: headerButtons
                            anchors.right: parent.right
                            y: transRow.headerStacked ? 40 : (34 - height) / 2
                            spacing: 10
                            TitleButton {
                                objectName: "instantButton"
                                anchors.verticalCenter: parent.verticalCenter
                                // The English title is wider than the box.
                                width: Math.max(110, implicitWidth)
                                height: 28
                                fontSize: $state.windowFontSize["small"]
                                title: $state.textTransStreamed ? qsTr("关闭即时翻译") : qsTr("开启即时翻译")
                                titleColor: page.highlightColor
                                hoverTitleColor: page.hoverColor
                                normalBgColor: "transparent"
                                hoverBgColor: "transparent"
                                borderColor: page.highlightColor
                                borderHoverColor: page.hoverColor
                                onClicked: $state.textTransStreamed = !$state.textTransStreamed
                            }
                            TitleButton {
                                objectName: "translateButton"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: !$state.textTransStreamed
                                width: 85
                                height: 30
                                fontSize: $state.windowFontSize["normal"]
                                title: qsTr("翻译")
                                titleColor: "white"
                                normalBgColor: page.highlightColor
                                hoverBgColor: page.hoverColor
                                onClicked: page.translate(false, false)
                            }
                        }
                    }

                    TextTransInputArea {
                        id: resultArea
                        objectName: "resultArea"
                        width: parent.width
                        minimumHeight: transRow.boxHeight
                        fontSize: $state.windowFontSize["normal"] + 2
                        readOnly: true
                        borderColor: "white"
                        hoverEnabled: true
                        maxLength: Logic.resultMaxLength
                        initText: $state.textTransResult
                        onHoverSentenceChange: inputArea.hover(index)
                        onHighSentenceChange: page.resultPicked(index)

                        RectLoading {
                            objectName: "translatingMark"
                            anchors.centerIn: parent
                            width: 200
                            height: 120
                            title: qsTr("正在翻译")
                            running: $state.textTransStatus === 1
                        }

                        IconTextButton {
                            objectName: "copyAllButton"
                            anchors.left: parent.left
                            anchors.leftMargin: 10
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 8
                            width: page.isEnglish ? 120 : 68
                            icon: 0xe739
                            iconSize: 16
                            size: $state.windowFontSize["small"]
                            text: qsTr("复制全部")
                            normalColor: "#7f7f7f"
                            hoverColor: page.highlightColor
                            selectColor: page.highlightColor
                            onClicked: page.copyText(resultArea.text)
                        }

                        IconTextButton {
                            objectName: "copySelectedButton"
                            anchors.right: parent.right
                            anchors.rightMargin: 10
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 8
                            visible: resultArea.lastHighlightIndex !== -1 && resultArea.text !== ""
                            icon: 0xe609
                            iconSize: 16
                            size: $state.windowFontSize["small"]
                            text: qsTr("复制选中")
                            normalColor: "#7f7f7f"
                            hoverColor: page.highlightColor
                            selectColor: page.highlightColor
                            onClicked: page.copyText(resultArea.selectText2)
                        }
                    }
                }
            }

            Text {
                id: pageTag
                objectName: "pageTag"
                y: transRow.y + transRow.height + 15 * page.ys
                text: qsTr("文本翻译")
                color: page.blackWhite ? "#000000" : "#1e90ff"
                font.family: $mainfont
                font.pixelSize: $state.windowFontSize["small"]
            }

            Loader {
                id: historyLoader
                objectName: "historyLoader"
                // Under the tag also where the window is too low for the tag to fit in the
                // gap above the panel (a large font on a small screen).
                y: Math.max(transRow.y + transRow.height + 50 * page.ys, pageTag.y + pageTag.height)
                width: transRow.width
                height: page.height - 28 - 440 * page.ys
                active: page.historyShown && page.controllerReady
                source: "TextTransHistory.qml"
                onLoaded: $dispatch.run($dispatch.Ctrl_TextTrans, "refreshTransHistory", [true])
            }

            Connections {
                target: historyLoader.item
                function onDoubleClickHistory(text, sourceType, targetType) {
                    $state.textTransSourceLang = sourceType
                    $state.textTransTargetLang = targetType
                    inputArea.setText(text, true)
                }
            }

            Loader {
                id: detailLoader
                objectName: "detailLoader"
                y: historyLoader.y
                width: transRow.width
                active: page.detailShown && !page.historyShown
                sourceComponent: detailComponent
            }

            TextTransTipPanel {
                id: tipPanel
                objectName: "tipPanel"
                x: detailLoader.x + page.tipX
                y: detailLoader.y + page.tipY - height
                z: 20
                visible: detailLoader.active && $state.textTransSelectPartSugStcs.length > 0
                onInsertBtnTap: {
                    $state.textTransSelectPartSugStcs = []
                    page.insertIntoEditor(text)
                }
            }
        }
    }

    Component {
        id: detailComponent
        Row {
            readonly property alias editor: smartEditor
            spacing: 20 * page.ys
            height: Math.max(referenceColumn.height, editColumn.height)

            Column {
                id: referenceColumn
                width: transRow.columnWidth
                spacing: 15

                Text {
                    text: qsTr("参考释义")
                    color: "#333333"
                    font.family: $mainfont
                    font.pixelSize: $state.windowFontSize["normal"]
                    font.bold: true
                }

                TextTransSourceArea {
                    id: sourceArea
                    objectName: "detailSourceArea"
                    width: parent.width
                    sentence: inputArea.selectText2
                    // A collapsed selection is passed on too: it closes the span list.
                    onMsgSelectChange: page.selectSpan(inputArea.selectText2, resultArea.selectText2, selectStart,
                                                       selectEnd, sourceSelect.selectValue, targetSelect.selectValue,
                                                       anchorX + x, anchorY + y)
                }

                TextTransExampleArea {
                    objectName: "exampleArea"
                    width: parent.width
                    visible: $state.textTransSelectSugStcs.length > 0
                    onInsertBtnTap: page.insertIntoEditor(text)
                }

                TextTransTermList {
                    objectName: "termList"
                    width: parent.width
                    visible: $state.textTransSelectSugTerms.length > 0
                    onInsertBtnTap: page.insertIntoEditor(text)
                }
            }

            Column {
                id: editColumn
                width: transRow.columnWidth
                spacing: 15

                Text {
                    text: qsTr("修改译文")
                    color: "#333333"
                    font.family: $mainfont
                    font.pixelSize: $state.windowFontSize["normal"]
                    font.bold: true
                }

                TextTransSmartEditor {
                    id: smartEditor
                    objectName: "smartEditorPanel"
                    width: parent.width
                    inputMinHeight: 100 * page.ys
                    sentenceIndex: resultArea.lastHighlightIndex
                    copyRedirect: resultArea.copiesPicked ? resultArea : null
                    onMsgSelectChange: page.selectSpan(resultArea.selectText2, inputArea.selectText2, selectStart,
                                                       selectEnd, targetSelect.selectValue, sourceSelect.selectValue,
                                                       anchorX + editColumn.x + x, anchorY + editColumn.y + y)
                    onInputChange: $dispatch.run($dispatch.Ctrl_TextTrans, "dynamicTransSuggestion",
                                                 [inputArea.selectText2, sourceSelect.selectValue,
                                                  resultArea.selectText2, targetSelect.selectValue,
                                                  input, imeStart, imeEnd])
                    onImeLoad: $dispatch.run($dispatch.Ctrl_TextTrans, "dynamicTransIme",
                                             [inputArea.selectText2, sourceSelect.selectValue,
                                              resultArea.selectText2, targetSelect.selectValue,
                                              input, imeStart, imeEnd, imePage])
                    onConfirmBtnPress: {
                        resultArea.replace(index, text)
                        $state.textTransResultHumanModified = true
                        page.pickResult(nextIndex)
                    }
                    onNextBtnPress: page.pickResult(index)
                }
            }
        }
    }

    // The caret of the source box and of the smart editor stays in view as they grow.
    CaretInView {
        flickable: flick
        editor: inputArea.editor()
    }
    CaretInView {
        flickable: flick
        editor: page.smartEditor() ? page.smartEditor().input.getEditor() : null
    }

    IconButton {
        objectName: "scrollButton"
        readonly property bool atTop: flick.contentY <= 0
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 20 + 20 * page.ys
        height: width
        size: width
        visible: detailLoader.active
        icon: atTop ? 0x5411 : 0xedd4
        onClicked: flick.contentY = atTop ? Math.max(0, flick.contentHeight - flick.height) : 0
    }
}
