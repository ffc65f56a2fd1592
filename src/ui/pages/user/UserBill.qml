import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import "../../components"
import "UserLogic.js" as Logic
import "../../components/PopupPlacement.js" as PopupPlacement

// Sub-page "bill": the cost records of a date range, a week up to today at first.
Item {
    id: bill
    objectName: "userBill"

    property var model: null
    property int _startTime: 0
    property int _endTime: 0
    property string _type: "day"
    property bool _startTimeActived: false
    property bool _endTimeActived: false
    readonly property int fontSize: $state.windowFontSize["normal"]

    function fetch() {
        $dispatch.run($dispatch.Ctrl_UserInfo, "fetchUserCostRecord", [_type, _startTime, _endTime])
    }

    function setStart(num) {
        _startTimeActived = false
        if (num === _startTime)
            return
        _startTime = num
        fetch()
    }

    function setEnd(num) {
        _endTimeActived = false
        if (num === _endTime)
            return
        _endTime = num
        fetch()
    }

    // The model is made at run time, so the page still loads where it is not registered.
    Component.onCompleted: {
        if (model === null) {
            try {
                model = Qt.createQmlObject("import TableModel 0.1; UserBillTableModel {}", bill, "UserBill")
            } catch (e) {
                model = null
            }
        }
        var now = new Date()
        _startTime = Logic.dateNum(new Date(now.getTime() - 7 * 24 * 3600 * 1000))
        _endTime = Logic.dateNum(now)
        fetch()
    }

    Text {
        id: title
        text: qsTr("账单")
        font.family: $mainfont
        font.pixelSize: $state.windowFontSize["large"]
        font.bold: true
        color: "#333333"
    }

    // One line where the page is wide enough; where it is not, the filters wrap, each
    // label staying with its field.
    Flow {
        id: filters
        anchors.top: title.bottom
        anchors.topMargin: 20
        width: bill.width
        spacing: 12

        Row {
            spacing: 12
            Text {
                height: 32
                verticalAlignment: Text.AlignVCenter
                text: qsTr("账单主体")
                font.family: $mainfont
                font.pixelSize: bill.fontSize
                color: "#333333"
            }
            DropSelect {
                objectName: "entityChoice"
                width: Math.max(120, fitWidth)
                height: 32
                textRole: "text"
                valueRole: "value"
                model: [{ "text": qsTr("我自己"), "value": "self" }]
                currentIndex: 0
                onActiveFocusChanged: if (activeFocus) { bill._startTimeActived = false; bill._endTimeActived = false }
            }
        }
        Row {
            spacing: 12
            Text {
                height: 32
                verticalAlignment: Text.AlignVCenter
                text: qsTr("粒度")
                font.family: $mainfont
                font.pixelSize: bill.fontSize
                color: "#333333"
            }
            DropSelect {
                objectName: "granularityChoice"
                width: Math.max(90, fitWidth)
                height: 32
                textRole: "text"
                valueRole: "value"
                model: [{ "text": qsTr("天"), "value": "day" }]
                currentIndex: 0
                onActiveFocusChanged: if (activeFocus) { bill._startTimeActived = false; bill._endTimeActived = false }
            }
        }
        Row {
            id: dateRow
            spacing: 12
            Text {
                objectName: "dateLabel"
                height: 32
                verticalAlignment: Text.AlignVCenter
                text: qsTr("日期")
                font.family: $mainfont
                font.pixelSize: bill.fontSize
                color: "#333333"
            }
            Rectangle {
                id: dateBox
                objectName: "dateBox"
                width: 350
                height: 32
                radius: 3
                border.width: 1
                border.color: bill._startTimeActived || bill._endTimeActived ? "#0052d9" : "#dcdfe6"

                Text {
                    textFormat: Text.PlainText
                    objectName: "startDate"
                    width: 150
                    height: parent.height
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: Logic.dateText(bill._startTime)
                    font.family: $mainfont
                    font.pixelSize: bill.fontSize
                    color: "#333333"
                }
                IconImage {
                    x: 150
                    width: 50
                    height: parent.height
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    icon: 0xe620
                    size: 16
                    color: "#7f7f7f"
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "endDate"
                    x: 200
                    width: 150
                    height: parent.height
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: Logic.dateText(bill._endTime)
                    font.family: $mainfont
                    font.pixelSize: bill.fontSize
                    color: "#333333"
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        if (mouse.x >= 1 && mouse.x <= 149) {
                            bill._endTimeActived = false
                            bill._startTimeActived = !bill._startTimeActived
                        } else if (mouse.x >= 201 && mouse.x <= 349) {
                            bill._startTimeActived = false
                            bill._endTimeActived = !bill._endTimeActived
                        }
                    }
                }
            }
        }
        RectLoading {
            objectName: "billLoading"
            height: 32
            size: 25
            title: ""
            bgColor: "transparent"
            running: $state.userBillRecordStatus === 1
        }
    }

    // The table takes its full size where the page has room for it, and otherwise the
    // width and height left to it: its rows scroll inside it rather than past the window.
    Rectangle {
        id: table
        readonly property int rowsMinHeight: 3 * 36
        readonly property int dateColumn: Math.round(rows.width * 2 / 7)
        anchors.top: filters.bottom
        anchors.topMargin: 20
        width: Math.min(701, bill.width)
        height: Math.min(432, Math.max(tableHeader.height + rowsMinHeight + 2, bill.height - y))
        border.width: 1
        border.color: "#e5e5e5"

        Row {
            id: tableHeader
            x: 1
            y: 1
            height: 32
            Repeater {
                model: [{ "text": qsTr("日期"), "width": table.dateColumn },
                        { "text": qsTr("费用"), "width": rows.width - table.dateColumn }]
                Rectangle {
                    width: modelData.width
                    height: 32
                    color: "#f5f7fa"
                    Text {
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: modelData.text
                        font.family: $mainfont
                        font.pixelSize: bill.fontSize
                        font.bold: true
                        color: "#333333"
                    }
                }
            }
        }

        TableView {
            id: rows
            objectName: "billTable"
            x: 1
            y: tableHeader.height + 1
            width: table.width - 1
            height: table.height - y - 1
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: bill.model
            columnWidthProvider: function() { return rows.width }
            onWidthChanged: forceLayout()
            ScrollBar.vertical: ScrollBar { width: 12; policy: ScrollBar.AsNeeded }

            delegate: Item {
                implicitWidth: rows.width
                implicitHeight: 36
                Row {
                    Text {
                        textFormat: Text.PlainText
                        objectName: "costTime"
                        width: table.dateColumn
                        height: 36
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: costTime === undefined ? "" : costTime
                        font.family: $mainfont
                        font.pixelSize: bill.fontSize
                        font.bold: true
                        color: "#333333"
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "costValue"
                        width: rows.width - table.dateColumn
                        height: 36
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: costValue === undefined ? "" : costValue
                        font.family: $mainfont
                        font.pixelSize: bill.fontSize
                        font.bold: true
                        color: "#333333"
                    }
                }
            }
        }

        Column {
            objectName: "noRecord"
            anchors.centerIn: rows
            visible: rows.rows === 0
            spacing: 10
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 92
                height: 76
                source: "../../../assets/empty.png"
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("暂无记录")
                font.family: $mainfont
                font.pixelSize: bill.fontSize
                color: "#7f7f7f"
            }
        }
    }

    // Each calendar opens under its own date, inside the window (above the date where
    // the window ends first). It follows the window while it is open: a window that
    // shrinks or a filter row that wraps does not leave it past the edge.
    function pickerPlace(picker, dateX) {
        var win = bill.Window.contentItem
        // Read for the binding: the place changes with these.
        var deps = [bill.Window.width, bill.Window.height, bill.width, filters.y, filters.height, dateRow.x, dateRow.y, dateBox.x,
                    picker.width, picker.height, picker.visible]
        var box = dateBox.mapToItem(bill, 0, 0)
        return PopupPlacement.placeIn(bill, win, box.x + dateX, box.y + dateBox.height + 4, box.y - 4,
                                      picker.width, picker.height)
    }

    Calendar {
        id: startPicker
        objectName: "startPicker"
        readonly property var place: bill.pickerPlace(this, 0)
        z: 10
        x: place.x
        y: place.y
        visible: bill._startTimeActived
        curDate: bill._startTime
        endLimit: bill._endTime
        onSelectDate: bill.setStart(dateNum)
        onCloseRequested: bill._startTimeActived = false
    }

    Calendar {
        id: endPicker
        objectName: "endPicker"
        readonly property var place: bill.pickerPlace(this, 200)
        z: 10
        x: place.x
        y: place.y
        visible: bill._endTimeActived
        startLimit: bill._startTime
        curDate: bill._endTime
        onSelectDate: bill.setEnd(dateNum)
        onCloseRequested: bill._endTimeActived = false
    }

    // A press anywhere but on a calendar or its date field closes the calendar.
    DismissArea {
        host: bill
        active: bill._startTimeActived || bill._endTimeActived
        keep: [dateBox, startPicker, endPicker]
        onDismissed: {
            bill._startTimeActived = false
            bill._endTimeActived = false
        }
    }
}
