import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../components"
import "FileTransLogic.js" as Logic
import "../../components/ListKeys.js" as ListKeys

// The user's documents with their progress and actions, read through the native
// document history model (made at run time, so the list still loads without it).
Rectangle {
    id: root

    property var model: null
    readonly property bool blackWhite: $state.appThemeStyle === "blackwhite"
    readonly property alias view: table
    // The row the keyboard is on: the arrows move it while the list has the focus, and
    // Tab goes on to that row's buttons.
    property int keyRow: -1

    color: "white"

    Component.onCompleted: {
        if (model !== null)
            return
        try {
            model = Qt.createQmlObject("import TableModel 0.1; FileTransTableModel {}", root, "FileTransHistory")
        } catch (e) {
            model = null
        }
    }

    Row {
        id: header
        height: 40
        spacing: 10
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("文档翻译记录")
            color: "#333333"
            font.family: $mainfont
            font.pixelSize: $state.windowFontSize["normal"]
            font.bold: true
        }
        RectLoading {
            objectName: "listLoading"
            anchors.verticalCenter: parent.verticalCenter
            size: 25
            title: ""
            bgColor: "transparent"
            running: $state.fileTransStatus === 1
            visible: running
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
        objectName: "fileHistoryTable"
        y: divider.y + 1
        width: root.width
        height: root.height - y
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.model
        columnWidthProvider: function() { return table.width }
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        // The view is a focus scope that would hand the focus back to the row button that
        // had it last: the buttons give it up, so that the list itself is where Tab
        // enters and where the arrows leave the focus.
        function dropButtonFocus() {
            for (var i = 0; i < contentItem.children.length; ++i) {
                var row = contentItem.children[i]
                if (row.dropFocus !== undefined)
                    row.dropFocus()
            }
        }

        activeFocusOnTab: visible && rows > 0
        onActiveFocusChanged: {
            if (!activeFocus)
                dropButtonFocus()
            else if (root.keyRow < 0)
                root.keyRow = 0
        }
        onRowsChanged: root.keyRow = Math.min(root.keyRow, rows - 1)
        Keys.onPressed: {
            var row = ListKeys.target(event.key, root.keyRow, rows, Math.floor(height / 80))
            if (row < 0) {
                event.accepted = false
                return
            }
            dropButtonFocus()
            root.keyRow = row
            contentY = ListKeys.scrollTo(row, 80, contentY, height)
        }

        delegate: Item {
            id: rowItem
            objectName: "fileRow_" + fileId
            implicitWidth: table.width
            implicitHeight: 80
            readonly property int status: processStatus === undefined ? 0 : processStatus
            readonly property var shown: Logic.buttons(status)
            readonly property var statusLook: Logic.statusGlyph(status)
            readonly property bool keyRow: row === root.keyRow

            function dropFocus() {
                downloadButton.focus = false
                removeButton.focus = false
                cancelButton.focus = false
            }

            FocusRing {
                objectName: "rowFocusRing"
                gap: -2
                shown: table.activeFocus && rowItem.keyRow
            }

            Row {
                id: fileColumn
                x: 10
                // A quarter of the row, or what the time under the name needs.
                width: Math.max(table.width / 4, 62 + timeText.implicitWidth)
                height: parent.height
                spacing: 10
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: String.fromCharCode(Logic.logoGlyph(logo))
                    font.family: $iconfont
                    font.pixelSize: 42
                    color: root.blackWhite ? "black" : "#409EFF"
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: fileColumn.width - 62
                    spacing: 4
                    Text {
                        objectName: "fileName"
                        width: parent.width
                        text: display === undefined ? "" : display
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: "#333333"
                        font.family: $mainfont
                        font.pixelSize: $state.windowFontSize["normal"]
                    }
                    Text {
                        id: timeText
                        textFormat: Text.PlainText
                        width: parent.width
                        text: timeStr === undefined ? "" : timeStr
                        elide: Text.ElideRight
                        color: "#999999"
                        font.family: $mainfont
                        font.pixelSize: $state.windowFontSize["small"]
                    }
                }
            }

            Text {
                textFormat: Text.PlainText
                objectName: "direction"
                x: fileColumn.x + fileColumn.width
                width: table.width / 5
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                text: source === undefined ? "" : source
                // Two lines where a narrow row or a large font needs them.
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: "#333333"
                font.family: $mainfont
                font.pixelSize: $state.windowFontSize["normal"]
            }

            Row {
                id: progressColumn
                x: fileColumn.x + fileColumn.width + table.width / 5
                // A fifth of the row, wider where the status needs it and the buttons
                // after it still have their room.
                width: Math.min(Math.max(table.width / 5, progressLabel.implicitWidth + 30),
                                Math.max(table.width / 5, table.width - x - 140))
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Text {
                    objectName: "statusGlyph"
                    anchors.verticalCenter: parent.verticalCenter
                    text: String.fromCharCode(rowItem.statusLook.glyph)
                    font.family: $iconfont
                    font.pixelSize: 18
                    color: rowItem.statusLook.color
                }
                Text {
                    id: progressLabel
                    textFormat: Text.PlainText
                    objectName: "processText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: progressColumn.width - 30
                    text: processText === undefined ? "" : processText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: rowItem.status === -1 ? "#ef5350" : "#333333"
                    font.family: $mainfont
                    font.pixelSize: $state.windowFontSize["normal"]
                }
            }

            Row {
                x: progressColumn.x + progressColumn.width + 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 16
                IconButton {
                    id: downloadButton
                    objectName: "downloadButton"
                    tabStop: rowItem.keyRow
                    visible: rowItem.shown.download
                    icon: 0xe63e
                    onClicked: $dispatch.run($dispatch.Ctrl_FileTrans, "downloadTransHistory", [fileId])
                }
                IconButton {
                    id: removeButton
                    objectName: "removeButton"
                    tabStop: rowItem.keyRow
                    visible: rowItem.shown.remove
                    icon: 0xe623
                    onClicked: $dispatch.run($dispatch.Ctrl_FileTrans, "removeTransHistory",
                                             [{ "id": fileId, "name": display, "time": timeStr, "cancel": false }])
                }
                IconButton {
                    id: cancelButton
                    objectName: "cancelButton"
                    tabStop: rowItem.keyRow
                    visible: rowItem.shown.cancel
                    icon: 0xe68e
                    normalColor: "#ef5350"
                    hoverColor: "#f28b89"
                    onClicked: $dispatch.run($dispatch.Ctrl_FileTrans, "removeTransHistory",
                                             [{ "id": fileId, "name": display, "time": timeStr, "cancel": true }])
                }
            }

            Rectangle {
                anchors.bottom: parent.bottom
                x: 10
                width: table.width - 20
                height: 1
                color: "#f0f0f0"
            }
        }
    }
}
