import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import "PopupPlacement.js" as PopupPlacement

// Language picker: preferred entries on top, the rest grouped by pinyin initial.
Rectangle {
    id: root
    property var modal: ({ "pre": [], "py": [] })
    property var currentSelect: ({ "key": "", "value": "" })
    property bool isTarget: false
    property int popWidth: 1200
    property int popHeight: 400
    property int xOffset: 45
    property color textColor: "#333333"
    property color downTextColor: "#606266"
    property color highlightColor: "#1e90ff"
    property int textSize: $state.windowFontSize["normal"]
    readonly property real yScale: $state.windowHeightScale
    readonly property bool opened: pop.visible
    readonly property string currentKey: currentSelect && currentSelect.key ? String(currentSelect.key) : ""
    readonly property string currentValue: currentSelect && currentSelect.value !== undefined
                                           ? String(currentSelect.value) : ""

    signal selectData(string key, string value)

    function choose(key, value) {
        pop.close()
        currentSelect = { "key": key, "value": value }
        selectData(key, value)
    }

    implicitWidth: Math.max(105, Math.max(keyMetrics.advanceWidth, placeholderMetrics.advanceWidth)
                                 + arrow.implicitWidth + 30)
    implicitHeight: 30
    width: implicitWidth
    height: implicitHeight
    color: "transparent"

    TextMetrics { id: keyMetrics; font: label.font; text: root.currentKey }
    TextMetrics { id: placeholderMetrics; font: label.font; text: qsTr("请选择") }

    Text {
        textFormat: Text.PlainText
        id: label
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: root.currentKey !== "" ? root.currentKey : qsTr("请选择")
        font.family: $mainfont
        font.pixelSize: root.textSize
        color: root.currentKey !== "" ? (mouse.containsMouse ? root.highlightColor : root.textColor) : "#c0c4cc"
    }

    Text {
        id: arrow
        anchors.left: label.right
        anchors.leftMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: String.fromCharCode(pop.visible ? 0xe606 : 0xe607)
        font.family: $iconfont
        font.pixelSize: 14
        color: label.color
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: pop.visible ? pop.close() : pop.open()
    }

    Popup {
        id: pop
        objectName: "pinyinPopup"
        readonly property real placedX: root.isTarget ? -root.popWidth / 2 - 10 * root.yScale - root.xOffset
                                                      : -root.xOffset
        // How far the pop-up was moved to stay inside the window; the notch keeps
        // pointing at the control.
        property real shift: 0
        readonly property real notchX: Math.max(4, Math.min(width - 24,
            80 + (root.isTarget ? root.popWidth / 2 + 10 * root.yScale : 0) - shift))

        x: placedX + shift
        onAboutToShow: {
            everOpened = true
            var p = PopupPlacement.placeIn(root, root.Window.contentItem, placedX, y, y, width, height)
            shift = p.x - placedX
        }
        onNotchXChanged: frame.requestPaint()
        y: 30 + 20 * root.yScale - 16
        width: root.popWidth
        height: root.popHeight + 16
        padding: 0
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

        background: Canvas {
            id: frame
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onPaint: {
                var ctx = getContext("2d")
                ctx.reset()
                var top = 16.5, left = 0.5, right = width - 0.5, bottom = height - 0.5
                var n = pop.notchX
                ctx.beginPath()
                ctx.moveTo(left, top)
                ctx.lineTo(n, top)
                ctx.lineTo(n + 10, 6.5)
                ctx.lineTo(n + 20, top)
                ctx.lineTo(right, top)
                ctx.lineTo(right, bottom)
                ctx.lineTo(left, bottom)
                ctx.closePath()
                ctx.fillStyle = "white"
                ctx.strokeStyle = "#e4e7ed"
                ctx.lineWidth = 1
                ctx.fill()
                ctx.stroke()
            }
        }

        // The entries (every language: a few hundred texts) are made at the first opening.
        property bool everOpened: false

        contentItem: Loader {
            active: pop.everOpened
            sourceComponent: Item {
                Flickable {
                    anchors.fill: parent
                    anchors.topMargin: 16 + 12
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    anchors.bottomMargin: 12
                    clip: true
                    contentWidth: Math.max(width, groups.width)
                    contentHeight: body.height
                    flickableDirection: Flickable.HorizontalAndVerticalFlick
                    boundsBehavior: Flickable.StopAtBounds

                    Column {
                        id: body
                        spacing: 10

                        Flow {
                            id: preferred
                            width: root.popWidth - 32
                            spacing: 16
                            Repeater {
                                model: root.modal && root.modal.pre ? root.modal.pre : []
                                delegate: entryDelegate
                            }
                        }

                        Rectangle {
                            width: root.popWidth - 32
                            height: 1
                            color: "#e5e5e5"
                        }

                        Flow {
                            id: groups
                            flow: Flow.TopToBottom
                            height: root.popHeight - 24 - preferred.height - 21
                            spacing: 8
                            Repeater {
                                model: root.modal && root.modal.py ? root.modal.py : []
                                delegate: Row {
                                    width: root.popWidth * 0.3
                                    spacing: 8
                                    Text {
                                        textFormat: Text.PlainText
                                        width: 18
                                        text: modelData.py
                                        font.family: $mainfont
                                        font.pixelSize: root.textSize
                                        font.bold: true
                                        color: "#909399"
                                    }
                                    Flow {
                                        width: parent.width - 26 - 8
                                        spacing: 12
                                        Repeater {
                                            model: modelData.datas
                                            delegate: entryDelegate
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: entryDelegate
        Text {
            textFormat: Text.PlainText
            text: modelData.key
            font.family: $mainfont
            font.pixelSize: root.textSize
            color: String(modelData.value) === root.currentValue ? root.highlightColor
                                                                 : root.downTextColor
            MouseArea {
                id: entryMouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.choose(String(modelData.key), String(modelData.value))
            }
        }
    }
}
