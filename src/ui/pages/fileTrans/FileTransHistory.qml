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
    // The widest direction and status of the rows made so far: the columns line up.
    property real directionNeeds: 0
    property real statusNeeds: 0
    property real buttonsWidth: 0
    readonly property var columnWidths: Logic.columns(table.width, buttonsWidth, fileLeast, directionNeeds, statusNeeds)
    // The file's icon beside the time under its name.
    property real fileLeast: 62
    // The title and one whole row.
    readonly property real leastHeight: table.y + 80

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
        // With nothing to scroll here the wheel scrolls the page.
        interactive: contentHeight > height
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

            Component.onCompleted: rowItem.report()
            function report() {
                root.directionNeeds = Math.max(root.directionNeeds, Math.ceil(directionText.implicitWidth))
                root.statusNeeds = Math.max(root.statusNeeds, Math.ceil(progressLabel.implicitWidth) + 6 + 24)
                root.fileLeast = Math.max(root.fileLeast, 62 + Math.ceil(timeText.implicitWidth))
                root.buttonsWidth = Math.max(root.buttonsWidth, Math.ceil(buttonRow.implicitWidth))
            }

            Row {
                id: fileColumn
                x: 10
                width: root.columnWidths.file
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
                    // Elided where the column is too narrow, with the whole name in a hover tip.
                    Text {
                        id: fileNameText
                        objectName: "fileName"
                        width: parent.width
                        text: display === undefined ? "" : display
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: "#333333"
                        font.family: $mainfont
                        font.pixelSize: $state.windowFontSize["normal"]

                        MouseArea {
                            id: fileNameMouse
                            anchors.fill: parent
                            hoverEnabled: parent.truncated
                            acceptedButtons: Qt.NoButton
                        }
                        HoverTip {
                            objectName: "fileNameTip"
                            text: fileNameText.truncated ? fileNameText.text : ""
                            hovered: fileNameMouse.containsMouse
                        }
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

            // Elided where the row is too narrow, with the whole text in a hover tip.
            Text {
                id: directionText
                textFormat: Text.PlainText
                objectName: "direction"
                x: fileColumn.x + fileColumn.width + 10
                width: root.columnWidths.direction
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                text: source === undefined ? "" : source
                elide: Text.ElideRight
                color: "#333333"
                font.family: $mainfont
                font.pixelSize: $state.windowFontSize["normal"]
                onImplicitWidthChanged: rowItem.report()

                MouseArea {
                    id: directionMouse
                    anchors.fill: parent
                    hoverEnabled: parent.truncated
                    acceptedButtons: Qt.NoButton
                }
                HoverTip {
                    text: directionText.truncated ? directionText.text : ""
                    hovered: directionMouse.containsMouse
                }
            }

            Row {
                id: progressColumn
                x: directionText.x + directionText.width + 10
                width: root.columnWidths.status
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
                    width: Math.max(0, progressColumn.width - 30)
                    text: processText === undefined ? "" : processText
                    // A second line between words where the row is narrow.
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    onImplicitWidthChanged: rowItem.report()

                    MouseArea {
                        id: statusMouse
                        anchors.fill: parent
                        hoverEnabled: parent.truncated
                        acceptedButtons: Qt.NoButton
                    }
                    HoverTip {
                        text: progressLabel.truncated ? progressLabel.text : ""
                        hovered: statusMouse.containsMouse
                    }
                    color: rowItem.status === -1 ? "#ef5350" : "#333333"
                    font.family: $mainfont
                    font.pixelSize: $state.windowFontSize["normal"]
                }
            }

            Row {
                id: buttonRow
                x: progressColumn.x + progressColumn.width + 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 16
                onImplicitWidthChanged: rowItem.report()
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
