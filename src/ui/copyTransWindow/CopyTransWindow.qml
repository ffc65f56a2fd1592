import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import "../components"
import "CopyTransLogic.js" as Logic

// The translation of the selection, with its languages, next to where the trigger was.
Window {
    id: window
    objectName: "copyTransWindow"

    readonly property bool isEnglish: $state.language === "en"
    property var sourceModel: []
    property var targetModel: []
    readonly property string sourceLang: $state.copyTransData["sourceLang"] || ""
    readonly property string targetLang: $state.copyTransData["targetLang"] || ""
    readonly property real xScale: $state.windowWidthScale
    readonly property real yScale: $state.windowHeightScale
    readonly property var winFontSize: $state.windowFontSize
    readonly property int netState: $state.copyTransData["state"] || 0
    // The room the screen leaves the window where it opens: handed over by the global
    // controller as the window opens and kept for its life. The default stands only
    // where no controller answers.
    property size room: Qt.size(1600, 900)
    // Everything but the two text areas, with a result shown.
    readonly property real chromeHeight: header.height + gap.height + languageRow.height + sourceLabel.height
                                         + sourceBlock.chrome + divider.height + resultBlock.chrome + targetScroll.margins
    readonly property real textMaxHeight: Logic.textMaxHeight(100 + 100 * yScale, room.height, chromeHeight,
                                                              sourceLineHeight)
    // One line of the source at its font: the least the source area shows.
    readonly property real sourceLineHeight: Math.ceil(sourceMetrics.height)

    FontMetrics {
        id: sourceMetrics
        font: sourceText.font
    }

    title: "Glossamer_CopyTrans"
    flags: Qt.Tool | Qt.FramelessWindowHint
    color: "#fff"
    width: 200 + 250 * xScale
    height: content.childrenRect.height

    function makeTransModel(isTarget, auto, source) {
        return Logic.makeTransModel($state.textTransLangData, isTarget, auto, source, isEnglish, qsTr("自动选择"))
    }

    function entryValue(model, index) {
        return index >= 0 && index < model.length ? model[index].value : ""
    }

    function selectIn(select, model, value) {
        var i = Logic.indexOf(model, value)
        if (i >= 0)
            select.currentIndex = i
    }

    function rebuildTarget(source) {
        var keep = entryValue(targetModel, targetSelect.currentIndex)
        targetModel = makeTransModel(true, false, source)
        selectIn(targetSelect, targetModel, keep)
    }

    function rebuildLists() {
        var keep = entryValue(targetModel, targetSelect.currentIndex)
        sourceModel = makeTransModel(false, true, sourceLang)
        selectIn(sourceSelect, sourceModel, sourceLang)
        targetModel = makeTransModel(true, false, sourceLang)
        selectIn(targetSelect, targetModel, keep !== "" ? keep : targetLang)
    }

    function place() {
        var p = Logic.position($state.copyTransData, Logic.triggerSize, Logic.triggerSize)
        x = p.x
        y = p.y
    }

    function keepOnScreen() {
        if (height > 0)
            $dispatch.run($dispatch.Ctrl_CopyTrans, "fixDetailWindowPosi", [x, y, width, height])
    }

    function closeWindow() {
        $state.showCopyTransDetail = false
        $dispatch.run($dispatch.Ctrl_CopyTrans, "closePanelWindow", [false])
    }

    function showSource() {
        sourceText.clear()
        sourceText.height = sourceLineHeight
        sourceText.append($state.copyTransData["source"] || "")
        // A single line leaves the content height as it was: no change to follow.
        fitSource()
    }

    Component.onCompleted: {
        $dispatch.run($dispatch.Ctrl_Global, "windowStateChange", ["copyTransDetail", true])
        $dispatch.run($dispatch.Ctrl_Global, "windowRoomInScreen", ["copyTransDetail"])
        place()
        // The controller keeps the window on screen once its panel exists.
        $dispatch.run($dispatch.Ctrl_CopyTrans, "makePanelWindow", [false])
        $dispatch.run($dispatch.Ctrl_CopyTrans, "requestTrans", [])
        rebuildLists()
        showSource()
    }

    Component.onDestruction: {
        $dispatch.run($dispatch.Ctrl_Global, "windowStateChange", ["copyTransDetail", false])
        closeWindow()
    }

    onActiveChanged: $dispatch.run($dispatch.Ctrl_Global, "windowActiveChange", ["copyTransDetail", active])
    onSourceLangChanged: rebuildLists()
    onTextMaxHeightChanged: fitSource()
    onTargetLangChanged: selectIn(targetSelect, targetModel, targetLang)

    Column {
        id: content
        width: window.width

        Rectangle {
            id: header
            objectName: "header"
            width: parent.width
            height: 32
            color: "#e9edf0"

            Rectangle {
                id: closeButton
                objectName: "closeButton"
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                radius: 8
                color: closeMouse.pressed ? "#88e6524d" : "#e6524d"
                Text {
                    anchors.centerIn: parent
                    text: String.fromCharCode(0xe68e)
                    font.family: $iconfont
                    font.pixelSize: 8
                    color: "white"
                }
                MouseArea {
                    id: closeMouse
                    anchors.fill: parent
                    onClicked: window.closeWindow()
                }
            }

            Text {
                anchors.centerIn: parent
                text: qsTr("Glossamer划词翻译")
                font.family: $mainfont
                font.pixelSize: window.winFontSize["normal"]
                color: "#7f7f7f"
            }
        }

        Item {
            id: gap
            width: parent.width
            height: 10
        }

        Item {
            id: languageRow
            x: 10 * window.yScale
            width: parent.width - 20 * window.yScale
            height: 32

            DropSelect {
                id: sourceSelect
                objectName: "sourceSelect"
                anchors.left: parent.left
                width: parent.width / 2 - 30 * window.yScale
                height: parent.height
                model: window.sourceModel
                textRole: "key"
                valueRole: "value"
                highlightColor: "#0052d9"
                popup.topMargin: 42
                // Only the user's choices count, not a refilled list.
                onActivated: {
                    var value = window.entryValue(window.sourceModel, index)
                    if (value === "")
                        return
                    if (value === window.entryValue(window.targetModel, targetSelect.currentIndex))
                        window.rebuildTarget(value)
                    $dispatch.run($dispatch.Ctrl_CopyTrans, "setSourceLanguage", [value])
                }
            }

            Text {
                anchors.centerIn: parent
                text: String.fromCharCode(0xe620)
                font.family: $iconfont
                font.pixelSize: window.winFontSize["large"]
                color: "#0052d9"
            }

            DropSelect {
                id: targetSelect
                objectName: "targetSelect"
                anchors.right: parent.right
                width: parent.width / 2 - 30 * window.yScale
                height: parent.height
                model: window.targetModel
                textRole: "key"
                valueRole: "value"
                highlightColor: "#0052d9"
                popup.topMargin: 42
                onActivated: {
                    var value = window.entryValue(window.targetModel, index)
                    if (value !== "")
                        $dispatch.run($dispatch.Ctrl_CopyTrans, "setTargetLanguage", [value])
                }
            }
        }

        Item {
            id: sourceBlock
            x: 10
            width: parent.width - 20
            readonly property real chrome: 22
            height: sourceLabel.height + sourceScroll.height + chrome

            Text {
                id: sourceLabel
                y: 8
                text: qsTr("原文:")
                font.family: $mainfont
                font.pixelSize: window.winFontSize["small"]
                color: "#7f7f7f"
            }

            ScrollView {
                id: sourceScroll
                objectName: "sourceScroll"
                anchors.top: sourceLabel.bottom
                anchors.topMargin: 4
                width: parent.width
                height: window.sourceLineHeight
                clip: true
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                ScrollBar.vertical.policy: ScrollBar.AsNeeded

                TextArea {
                    id: sourceText
                    objectName: "sourceText"
                    readOnly: true
                    selectByMouse: true
                    padding: 0
                    color: "#333"
                    font.family: $mainfont
                    font.pixelSize: window.winFontSize["large"]
                    horizontalAlignment: Text.AlignJustify
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    selectionColor: "#e0eafa"
                    selectedTextColor: color
                    background: null
                    Component.onCompleted: $dispatch.run($dispatch.Ctrl_CopyTrans, "handleUIForEditor",
                                                         [textDocument, "copyTransSource"])
                    onContentHeightChanged: window.fitSource()
                }
            }
        }

        Rectangle {
            id: divider
            width: parent.width
            height: 1
            color: "#e5e5e5"
        }

        IconTextButton {
            objectName: "translatingLine"
            visible: window.netState === 1
            x: 10
            height: 40
            enable: false
            icon: 0xe7b8
            iconSize: window.winFontSize["normal"]
            size: window.winFontSize["normal"]
            text: qsTr("翻译中...")
            normalColor: "#0052d9"
            disableColor: "#0052d9"
        }

        IconTextButton {
            objectName: "retryButton"
            visible: window.netState === -1
            x: 10
            height: 40
            icon: 0xe61a
            iconSize: window.winFontSize["normal"]
            size: window.winFontSize["normal"]
            text: qsTr("翻译失败，点击重试")
            normalColor: "#e44345"
            hoverColor: "#88e44345"
            selectColor: "#e44345"
            onClicked: $dispatch.run($dispatch.Ctrl_CopyTrans, "requestTrans", [])
        }

        Item {
            id: resultBlock
            objectName: "resultBlock"
            visible: window.netState === 0
            x: 10
            width: parent.width - 20
            readonly property real chrome: 50 * window.yScale + 70
            height: visible ? targetScroll.height + chrome : 0
            onVisibleChanged: if (visible) window.showSource()

            Text {
                id: targetLabel
                y: 8
                text: qsTr("译文:")
                font.family: $mainfont
                font.pixelSize: window.winFontSize["small"]
                color: "#7f7f7f"
            }

            LiteButton {
                objectName: "copyTargetButton"
                anchors.right: parent.right
                anchors.verticalCenter: targetLabel.verticalCenter
                text: qsTr("复制译文")
                font.pixelSize: window.winFontSize["small"]
                normalColor: "#0052d9"
                hoverColor: "#880052d9"
                onClicked: $dispatch.run($dispatch.Ctrl_Global, "copyText", [$state.copyTransData["target"] || ""])
            }

            ScrollView {
                id: targetScroll
                objectName: "targetScroll"
                anchors.top: targetLabel.bottom
                anchors.topMargin: 4
                width: parent.width
                readonly property real margins: 20
                height: Math.min(targetText.contentHeight, window.textMaxHeight) + margins
                clip: true
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                ScrollBar.vertical.policy: targetText.contentHeight > window.textMaxHeight ? ScrollBar.AlwaysOn
                                                                                          : ScrollBar.AsNeeded

                TextArea {
                    id: targetText
                    objectName: "targetText"
                    readOnly: true
                    selectByMouse: true
                    padding: 0
                    text: $state.copyTransData["target"] || ""
                    color: "#333"
                    font.family: $mainfont
                    font.pixelSize: window.winFontSize["large"]
                    horizontalAlignment: Text.AlignJustify
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    selectionColor: "#e0eafa"
                    selectedTextColor: color
                    background: null
                    Component.onCompleted: $dispatch.run($dispatch.Ctrl_CopyTrans, "handleUIForEditor",
                                                         [textDocument, "copyTransTarget"])
                }
            }

            Rectangle {
                id: resultSeparator
                anchors.top: targetScroll.bottom
                anchors.topMargin: 6
                width: parent.width
                height: 1
                color: "#e5e5e5"
            }

            LiteButton {
                objectName: "moreButton"
                anchors.top: resultSeparator.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                height: 24
                verticalAlignment: Text.AlignVCenter
                text: qsTr("查看更多内容>")
                normalColor: "#0052d9"
                hoverColor: "#880052d9"
                onClicked: {
                    var data = $state.copyTransData
                    window.closeWindow()
                    $dispatch.run($dispatch.Ctrl_Global, "raiseMainWindowAndTrans",
                                  [data["source"] || "", data["sourceLang"] || "", data["targetLang"] || ""])
                }
            }
        }
    }

    // The source area grows with its text up to textMaxHeight, then scrolls; the window
    // follows and stays on screen.
    function fitSource() {
        var h = sourceText.contentHeight
        if (h > textMaxHeight) {
            sourceScroll.height = textMaxHeight
            sourceScroll.ScrollBar.vertical.policy = ScrollBar.AlwaysOn
        } else {
            sourceScroll.height = Math.max(h, sourceLineHeight)
            sourceScroll.ScrollBar.vertical.policy = ScrollBar.AsNeeded
        }
        Qt.callLater(keepOnScreen)
    }
}
