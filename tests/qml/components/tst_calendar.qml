import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/components"

Item {
    id: top
    width: 600
    height: 500

    Component {
        id: calendarComponent
        Calendar { width: 320; height: 300 }
    }

    SignalSpy { id: dateSpy; signalName: "selectDate" }

    TestCase {
        name: "Calendar"
        when: windowShown

        function make(props) {
            var cal = createTemporaryObject(calendarComponent, top, props)
            verify(cal)
            dateSpy.clear()
            dateSpy.target = cal
            return cal
        }

        function day(cal, num) {
            tryVerify(function() { return !isPolishScheduled(findChild(cal, "monthGrid")) })
            var item = findChild(cal, "day_" + num)
            verify(item, "day " + num)
            return item
        }

        function test_clickDay_data() {
            return [
                { tag: "inside the limits", start: 20130101, end: 21000101, click: 20230215, emits: true },
                { tag: "on the first allowed day", start: 20230215, end: 20230220, click: 20230215, emits: true },
                { tag: "on the last allowed day", start: 20230210, end: 20230215, click: 20230215, emits: true },
                { tag: "before the start", start: 20230216, end: 21000101, click: 20230215, emits: false },
                { tag: "after the end", start: 20130101, end: 20230214, click: 20230215, emits: false },
                { tag: "a day of the next month in the grid", start: 20130101, end: 21000101, click: 20230301, emits: true },
            ]
        }

        function test_clickDay(data) {
            var cal = make({ "curDate": 20230210, "startLimit": data.start, "endLimit": data.end })
            compare(cal.shownYear, 2023)
            compare(cal.shownMonth, 2)
            mouseClick(day(cal, data.click))
            compare(dateSpy.count, data.emits ? 1 : 0)
            if (data.emits)
                compare(dateSpy.signalArguments[0][0], data.click)
        }

        function test_colours() {
            var cal = make({ "curDate": 20230210, "startLimit": 20230205, "endLimit": 20230220 })
            compare(String(day(cal, 20230210).color), "#0052d9")
            compare(String(day(cal, 20230215).color), "#000000")
            compare(String(day(cal, 20230225).color), "#c0c4cc")
        }

        function test_titleAndMonthWrap() {
            var cal = make({ "curDate": 20230115 })
            compare(findChild(cal, "calendarTitle").text, "2023年1月")
            mouseClick(findChild(cal, "prevMonth"))
            compare(findChild(cal, "calendarTitle").text, "2022年12月")
            mouseClick(findChild(cal, "nextMonth"))
            mouseClick(findChild(cal, "nextMonth"))
            compare(findChild(cal, "calendarTitle").text, "2023年2月")
        }

        function test_yearButtonsStopAtTheRange_data() {
            return [
                { tag: "2013: no previous year", date: 20130601, prev: false, next: true },
                { tag: "2014", date: 20140601, prev: true, next: true },
                { tag: "2100: no next year", date: 21000101, prev: true, next: false },
            ]
        }

        function test_yearButtonsStopAtTheRange(data) {
            var cal = make({ "curDate": data.date })
            compare(findChild(cal, "prevYear").visible, data.prev)
            compare(findChild(cal, "nextYear").visible, data.next)
            var year = cal.shownYear
            cal.prevYear()
            compare(cal.shownYear, data.prev ? year - 1 : year)
        }

        function test_showingTakesCurDateAgain() {
            var cal = make({ "curDate": 20230215 })
            cal.nextMonth()
            cal.visible = false
            cal.curDate = 20210704
            cal.visible = true
            compare(cal.shownYear, 2021)
            compare(cal.shownMonth, 7)
        }

        // The weekday row speaks the interface language, not always Chinese.
        function test_weekdaysFollowTheInterfaceLanguage_data() {
            return [
                { tag: "zh", language: "zh", names: ["周日", "周一", "周二", "周三", "周四", "周五", "周六"] },
                { tag: "zh-Hant", language: "zh-Hant", names: ["週日", "週一", "週二", "週三", "週四", "週五", "週六"] },
                { tag: "en", language: "en", names: ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"] },
            ]
        }

        function test_weekdaysFollowTheInterfaceLanguage(data) {
            $state.language = data.language
            var cal = make({ "curDate": 20230210 })
            var names = []
            for (var i = 0; i < 7; ++i) {
                var cell = findChild(cal, "weekday_" + i)
                verify(cell, "weekday " + i)
                names.push(cell.text)
            }
            $state.language = "zh"
            compare(escape(names.join(" ")), escape(data.names.join(" ")))
        }
    }
}
