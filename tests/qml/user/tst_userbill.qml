import QtQuick 2.15
import QtTest 1.15
import "../shared"
import "qrc:/ui/pages/user"
import "qrc:/ui/pages/user/UserLogic.js" as Logic
import "../shared/Frames.js" as Frames

// The cost-record sub-page on the real cost-record model: the week it asks for first,
// the rows it shows, and the date pickers.
Item {
    id: host
    width: 1000
    height: 700

    Component {
        id: billComponent
        UserBill { width: 900; height: 600 }
    }

    ShownTestCase {
        id: tc
        name: "UserBill"

        function init() {
            $testAccount.setBillHistory([])
            $state.userBillRecordStatus = 0
            $dispatch.clear()
        }

        function make() {
            var bill = createTemporaryObject(billComponent, host)
            verify(bill)
            Frames.drawn(tc, bill)
            return bill
        }

        function test_firstRequestCoversTheLastWeek() {
            var bill = make()
            var today = new Date()
            var weekAgo = new Date(today.getTime() - 7 * 24 * 3600 * 1000)
            compare($dispatch.runsOf("fetchUserCostRecord"),
                    [["day", Logic.dateNum(weekAgo), Logic.dateNum(today)]])
            compare(findChild(bill, "startDate").text, Logic.dateText(Logic.dateNum(weekAgo)))
            verify(bill.model, "the native model is in use")
        }

        function test_rowsFromTheModel() {
            var bill = make()
            var table = findChild(bill, "billTable")
            verify(findChild(bill, "noRecord").visible)
            $testAccount.setBillHistory([{ "time": "2023-01-05", "cost": 12.5 },
                                         { "time": "2023-01-06", "cost": 1000000 }])
            tryCompare(table, "rows", 2)
            verify(!findChild(bill, "noRecord").visible)
            Frames.drawn(tc, table)
            var times = findChild(table, "costTime")
            verify(times)
            compare(times.text, "2023-01-05")
            compare(findChild(table, "costValue").text.indexOf("e+"), -1, "no exponent")
            $state.userBillRecordStatus = 1
            verify(findChild(bill, "billLoading").running)
        }

        function test_pickers() {
            var bill = make()
            var box = findChild(bill, "dateBox")
            var start = findChild(bill, "startPicker")
            var end = findChild(bill, "endPicker")
            mouseClick(box, 75, 16)
            verify(start.visible && !end.visible)
            verify(Qt.colorEqual(box.border.color, "#0052d9"))
            compare(start.endLimit, bill._endTime, "no start after the end")
            mouseClick(box, 275, 16)
            verify(!start.visible && end.visible)
            compare(end.startLimit, bill._startTime, "no end before the start")
            mouseClick(box, 175, 16)
            verify(end.visible, "the arrow opens nothing")

            $dispatch.clear()
            end.selectDate(bill._endTime)
            verify(!end.visible)
            compare($dispatch.runsOf("fetchUserCostRecord"), [], "the same date asks nothing")
            mouseClick(box, 75, 16)
            start.selectDate(20230101)
            verify(!start.visible)
            compare(findChild(bill, "startDate").text, "2023-1-1")
            compare($dispatch.runsOf("fetchUserCostRecord"), [["day", 20230101, bill._endTime]])
        }

        // An open calendar stays inside its window when the window narrows under it.
        function test_openCalendarFollowsTheWindow() {
            var bill = make()
            var end = findChild(bill, "endPicker")
            mouseClick(findChild(bill, "dateBox"), 275, 16)
            verify(end.visible)
            var win = host.parent
            var narrow = Math.round(end.mapToItem(win, 0, 0).x + end.width - 100)
            host.width = narrow
            try {
                tryCompare(win, "width", narrow, 10000)
                tryVerify(function() { return end.mapToItem(win, 0, 0).x + end.width <= win.width }, 10000,
                          "the calendar ends inside the narrowed window")
                verify(end.mapToItem(win, 0, 0).x >= 0)
            } finally {
                host.width = 1000
            }
        }

        // Where the filters wrap, each label stays on the line of its field: the date
        // label beside the date box, in both languages at the Large font.
        function test_labelsStayWithTheirFields_data() {
            return [{ tag: "zh", lang: "zh" }, { tag: "en", lang: "en" }]
        }

        function test_labelsStayWithTheirFields(data) {
            $state.language = data.lang
            verify($testTranslator.use(data.lang))
            $testFont.use(2)
            try {
                var bill = createTemporaryObject(billComponent, host, { "width": 620 })
                verify(bill)
                Frames.drawn(tc, bill)
                var label = findChild(bill, "dateLabel")
                var box = findChild(bill, "dateBox")
                var entity = findChild(bill, "entityChoice")
                var l = label.mapToItem(bill, 0, 0)
                var b = box.mapToItem(bill, 0, 0)
                verify(b.y > entity.mapToItem(bill, 0, 0).y, "the filters wrap")
                compare(l.y, b.y, "the label is on the line of its box")
                verify(l.x + label.implicitWidth <= b.x, "and ends before it")
            } finally {
                $testFont.use(0)
                $state.language = "zh"
                $testTranslator.use("zh")
            }
        }
    }
}
