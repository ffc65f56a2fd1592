import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import "PopupPlacement.js" as PopupPlacement
import "PickerLogic.js" as PickerLogic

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

    // A Tab stop while enabled (the ring below): Space or Return opens the list, where
    // the arrow keys or Tab move among the entries, Return chooses and Escape closes.
    Keys.onSpacePressed: pop.open()
    Keys.onReturnPressed: pop.open()
    Keys.onEnterPressed: pop.open()

    FocusReturn { popup: pop }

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

    TabStop { gap: 1 }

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

        // The entry the keys are on, an index into `entries`.
        property int keyed: -1
        readonly property var entries: PickerLogic.entries(root.modal)
        readonly property var groupStarts: PickerLogic.groupStarts(root.modal)

        function move(delta) { keyed = PickerLogic.step(keyed, delta, entries.length) }
        function chooseKeyed() {
            if (keyed >= 0 && keyed < entries.length)
                root.choose(String(entries[keyed].key), String(entries[keyed].value))
        }
        // Scrolls the list so that the entry the keys are on shows.
        function reveal(item) {
            var f = item.parent
            while (f && f.contentX === undefined)
                f = f.parent
            if (!f)
                return
            var p = item.mapToItem(f.contentItem, 0, 0)
            if (p.x < f.contentX)
                f.contentX = p.x
            else if (p.x + item.width > f.contentX + f.width)
                f.contentX = p.x + item.width - f.width
            if (p.y < f.contentY)
                f.contentY = p.y
            else if (p.y + item.height > f.contentY + f.height)
                f.contentY = p.y + item.height - f.height
        }

        x: placedX + shift
        focus: true
        onAboutToShow: {
            everOpened = true
            keyed = PickerLogic.startIndex(entries, root.currentValue)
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
            focus: true
            Keys.onPressed: {
                switch (event.key) {
                case Qt.Key_Down: case Qt.Key_Right: case Qt.Key_Tab:
                    pop.move(1)
                    break
                case Qt.Key_Up: case Qt.Key_Left: case Qt.Key_Backtab:
                    pop.move(-1)
                    break
                case Qt.Key_Return: case Qt.Key_Enter: case Qt.Key_Space:
                    pop.chooseKeyed()
                    break
                default:
                    return
                }
                event.accepted = true
            }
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
                            readonly property int start: 0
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
                                        readonly property int start: pop.groupStarts[index] || 0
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
            readonly property bool keyed: parent !== null && parent.start + index === pop.keyed
            onKeyedChanged: if (keyed) pop.reveal(this)
            Rectangle {
                objectName: "keyedMark"
                z: -1
                anchors.fill: parent
                anchors.margins: -3
                radius: 2
                color: "#f5f7fa"
                border.width: 1
                border.color: "#660052d9"
                visible: parent.keyed
            }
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
