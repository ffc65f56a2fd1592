import QtQuick 2.15
import QtQuick.Controls 2.15
import Qt.labs.calendar 1.0 as Labs
import "CalendarLogic.js" as CalendarLogic

// Dates are integers YYYYMMDD.
Rectangle {
    id: root
    property int curDate: 20220101
    property int startLimit: 20130101
    property int endLimit: 21000101
    readonly property int shownYear: d.year
    readonly property int shownMonth: d.month

    signal selectDate(int dateNum)
    // Escape: the page hides the calendar.
    signal closeRequested()

    function showCurDate() {
        var parts = CalendarLogic.split(curDate)
        d.year = parts.year
        d.month = parts.month
    }
    function prevYear() { if (CalendarLogic.canPrevYear(d.year)) d.year -= 1 }
    function nextYear() { if (CalendarLogic.canNextYear(d.year)) d.year += 1 }
    function prevMonth() { var m = CalendarLogic.addMonth(d.year, d.month, -1); d.year = m.year; d.month = m.month }
    function nextMonth() { var m = CalendarLogic.addMonth(d.year, d.month, 1); d.year = m.year; d.month = m.month }
    function pickDay(year, month, day) {
        var num = CalendarLogic.dateNum(year, month, day)
        if (CalendarLogic.inLimits(num, startLimit, endLimit))
            selectDate(num)
    }

    QtObject {
        id: d
        property int year: 2022
        property int month: 1
    }

    implicitWidth: 300
    implicitHeight: CalendarLogic.height(dayMetrics.height, weekdayMetrics.height)
    color: "white"
    radius: 4
    border.color: "#e4e7ed"

    // Shown, it takes the keys (Escape closes it); hidden, it gives them back.
    onVisibleChanged: {
        if (visible) {
            showCurDate()
            focusReturn.remember()
            forceActiveFocus()
        } else {
            focusReturn.giveBack()
        }
    }
    Keys.onEscapePressed: closeRequested()

    FocusReturn { id: focusReturn }
    FontMetrics { id: dayMetrics; font.family: $mainfont; font.pixelSize: $state.windowFontSize["normal"] }
    FontMetrics { id: weekdayMetrics; font.family: $mainfont; font.pixelSize: $state.windowFontSize["small"] }
    Component.onCompleted: showCurDate()

    Column {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6

        Item {
            width: parent.width
            height: 28

            Row {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                IconButton {
                    objectName: "prevYear"
                    width: 22
                    icon: 0xe64c
                    size: 18
                    normalColor: "#606266"
                    hoverColor: "#0052d9"
                    visible: CalendarLogic.canPrevYear(d.year)
                    onClicked: root.prevYear()
                }
                IconButton {
                    objectName: "prevMonth"
                    width: 22
                    icon: 0xe712
                    size: 18
                    normalColor: "#606266"
                    hoverColor: "#0052d9"
                    onClicked: root.prevMonth()
                }
            }

            Text {
                textFormat: Text.PlainText
                objectName: "calendarTitle"
                anchors.centerIn: parent
                text: d.year + qsTr("年") + d.month + qsTr("月")
                font.family: $mainfont
                font.pixelSize: $state.windowFontSize["normal"]
                font.bold: true
                color: "#303133"
            }

            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                IconButton {
                    objectName: "nextMonth"
                    width: 22
                    icon: 0xe718
                    size: 18
                    normalColor: "#606266"
                    hoverColor: "#0052d9"
                    onClicked: root.nextMonth()
                }
                IconButton {
                    objectName: "nextYear"
                    width: 22
                    icon: 0xe64e
                    size: 18
                    normalColor: "#606266"
                    hoverColor: "#0052d9"
                    visible: CalendarLogic.canNextYear(d.year)
                    onClicked: root.nextYear()
                }
            }
        }

        Item {
            id: body
            readonly property var shownLocale: Qt.locale(CalendarLogic.localeName($state.language, Qt.locale().name))
            width: parent.width
            height: parent.height - 34

            Labs.DayOfWeekRow {
                id: weekdays
                x: weeks.width
                width: parent.width - weeks.width
                height: CalendarLogic.weekdayRow(weekdayMetrics.height)
                locale: body.shownLocale
                delegate: Text {
                    objectName: "weekday_" + index
                    textFormat: Text.PlainText
                    text: model.shortName
                    font.family: $mainfont
                    font.pixelSize: $state.windowFontSize["small"]
                    color: "#909399"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }

            Labs.WeekNumberColumn {
                id: weeks
                y: weekdays.height
                width: 28
                height: parent.height - weekdays.height
                month: d.month - 1
                year: d.year
                locale: body.shownLocale
                delegate: Text {
                    textFormat: Text.PlainText
                    text: model.weekNumber
                    font.family: $mainfont
                    font.pixelSize: $state.windowFontSize["small"]
                    color: "#c0c4cc"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }

            Labs.MonthGrid {
                id: grid
                objectName: "monthGrid"
                x: weeks.width
                y: weekdays.height
                width: parent.width - weeks.width
                height: parent.height - weekdays.height
                month: d.month - 1
                year: d.year
                locale: body.shownLocale
                delegate: Text {
                    textFormat: Text.PlainText
                    readonly property int dateNum: CalendarLogic.dateNum(model.year, model.month + 1, model.day)
                    readonly property bool inMonth: model.month === grid.month
                    readonly property bool allowed: CalendarLogic.inLimits(dateNum, root.startLimit, root.endLimit)
                    objectName: "day_" + dateNum
                    text: model.day
                    opacity: inMonth ? 1 : 0.45
                    font.family: $mainfont
                    font.pixelSize: $state.windowFontSize["normal"]
                    font.bold: dateNum === root.curDate
                    color: dateNum === root.curDate ? "#0052d9" : allowed ? "#000000" : "#c0c4cc"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: root.pickDay(date.getFullYear(), date.getMonth() + 1, date.getDate())
            }
        }
    }
}
