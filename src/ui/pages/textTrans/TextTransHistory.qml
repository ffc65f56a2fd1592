import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../components"
import "TextTransLogic.js" as Logic

// The translation history under the editors. The list reads the history through the
// native table model; the model is made at run time so that the panel still loads
// where that model is not registered.
Rectangle {
    id: root

    property var model: null
    readonly property bool isEnglish: $state.language === "en"
    readonly property alias view: table

    signal doubleClickHistory(string text, string sourceType, string targetType)

    color: "#f2f2f2"

    Component.onCompleted: {
        if (model !== null)
            return
        try {
            model = Qt.createQmlObject("import TableModel 0.1; TextTransTableModel {}", root, "TextTransHistory")
        } catch (e) {
            model = null
        }
    }

    Row {
        id: header
        x: 15
        height: 40
        spacing: 10
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("历史记录")
            color: "#333333"
            font.family: $mainfont
            font.pixelSize: $state.windowFontSize["normal"]
        }
        RectLoading {
            objectName: "historyLoading"
            anchors.verticalCenter: parent.verticalCenter
            size: 30
            title: ""
            bgColor: "transparent"
            running: $state.retcode === 1001
        }
    }

    Rectangle {
        id: divider
        y: header.height
        width: root.width
        height: 1
        color: "#e5e5e5"
    }

    TableView {
        id: table
        objectName: "historyTable"
        y: divider.y + 11
        width: root.width
        height: root.height - y
        rowSpacing: 10
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.model
        columnWidthProvider: function() { return table.width }
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        onAtYEndChanged: if (atYEnd && rows > 0)
                             $dispatch.run($dispatch.Ctrl_TextTrans, "refreshTransHistory", [false])

        delegate: Item {
            id: rowItem
            implicitWidth: table.width
            implicitHeight: 36
            readonly property bool isEnd: String(itemId) === "$end"
            property int hoverButton: -1
            property bool pressedButton: false

            function buttonAt(x) {
                return isEnd ? -1 : Logic.historyButtonAt(x, table.width, root.isEnglish)
            }

            Text {
                visible: rowItem.isEnd
                anchors.centerIn: parent
                text: qsTr("我是有底线的~")
                color: "#aaaaaa"
                font.family: $mainfont
                font.pixelSize: $state.windowFontSize["small"]
            }

            Item {
                visible: !rowItem.isEnd
                x: 15
                width: parent.width - 30
                height: parent.height

                Text {
                    id: displayText
                    objectName: "historyText"
                    anchors.verticalCenter: parent.verticalCenter
                    // Ends before the language pair, wherever the hover buttons push it.
                    width: Math.max(0, pair.x - 10 - (image.visible ? image.width + 10 : 0))
                    text: display === undefined ? "" : display
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: "#333333"
                    font.family: $mainfont
                    font.pixelSize: $state.windowFontSize["normal"]
                }
                Text {
                    id: image
                    anchors.left: displayText.right
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    visible: imageIcon === true
                    text: String.fromCharCode(0xe72d)
                    font.family: $iconfont
                    font.pixelSize: 16
                    color: "#7f7f7f"
                }
                Text {
                    id: pair
                    objectName: "historyPair"
                    anchors.right: rowMouse.containsMouse ? buttons.left : parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: 200 * $state.windowWidthScale
                    text: switchPaire === undefined ? "" : switchPaire
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: "#7f7f7f"
                    font.family: $mainfont
                    font.pixelSize: $state.windowFontSize["small"]
                }
                Row {
                    id: buttons
                    // Lines up with the press areas, which end 20 (English 40) from the right.
                    anchors.right: parent.right
                    anchors.rightMargin: root.isEnglish ? 25 : 5
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    visible: rowMouse.containsMouse
                    Repeater {
                        model: [qsTr("复制原文"), qsTr("复制译文"), qsTr("删除记录")]
                        delegate: Text {
                            width: index < 2 && root.isEnglish ? 90 : 70
                            horizontalAlignment: Text.AlignHCenter
                            text: modelData
                            color: rowItem.hoverButton === index ? "#333" : "#7f7f7f"
                            font.family: $mainfont
                            font.pixelSize: $state.windowFontSize["small"]
                        }
                    }
                }
            }

            Timer {
                id: pressGuard
                interval: Qt.styleHints.mouseDoubleClickInterval
                onTriggered: rowItem.pressedButton = false
            }

            MouseArea {
                id: rowMouse
                anchors.fill: parent
                hoverEnabled: true
                onPositionChanged: rowItem.hoverButton = rowItem.buttonAt(mouse.x)
                onExited: rowItem.hoverButton = -1
                onReleased: rowItem.hoverButton = containsMouse ? rowItem.buttonAt(mouse.x) : -1
                onPressed: {
                    var b = rowItem.buttonAt(mouse.x)
                    if (b < 0)
                        return
                    // The second press of a double click does not act again (a second
                    // delete would take the row that moved up).
                    if (!rowItem.pressedButton) {
                        if (b === 0)
                            $dispatch.run($dispatch.Ctrl_TextTrans, "transHistoryMakeCopy", [row, false])
                        else if (b === 1)
                            $dispatch.run($dispatch.Ctrl_TextTrans, "transHistoryMakeCopy", [row, true])
                        else
                            $dispatch.run($dispatch.Ctrl_TextTrans, "transHistoryMakeDelete", [row])
                    }
                    rowItem.pressedButton = true
                    pressGuard.restart()
                }
                onDoubleClicked: {
                    if (rowItem.pressedButton || rowItem.isEnd || rowItem.buttonAt(mouse.x) >= 0)
                        return
                    root.doubleClickHistory(display === undefined ? "" : String(display),
                                            sourceType === undefined ? "" : String(sourceType),
                                            targetType === undefined ? "" : String(targetType))
                }
            }
        }
    }
}
