import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/components"
import "qrc:/ui/components/CalendarLogic.js" as CalendarLogic

Item {
    id: top
    width: 600
    height: 500

    Component {
        id: calendarComponent
        Calendar { width: 320; height: 300 }
    }
    Component {
        id: ownSizeComponent
        Calendar {}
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

        function test_heightRule_data() {
            return [
                { tag: "small lines: 250", day: 18, weekday: 16, height: 250 },
                { tag: "the default font's lines fit in 250", day: 21, weekday: 19, height: 250 },
                { tag: "taller day lines", day: 26.4, weekday: 22, height: 263 },
                { tag: "a taller weekday line too", day: 26.4, weekday: 30.2, height: 270 },
            ]
        }

        function test_heightRule(data) {
            compare(CalendarLogic.height(data.day, data.weekday), data.height)
        }

        // At its own size: 300 by 250 at the default font; at the Large font every day of
        // a six-week month has the height of its line.
        function test_ownSize_data() {
            return [{ tag: "default", level: 0 }, { tag: "large", level: 2 }]
        }

        function test_ownSize(data) {
            $testFont.use(data.level)
            // March 2025 takes six weeks.
            var cal = createTemporaryObject(ownSizeComponent, top, { "curDate": 20250315 })
            verify(cal)
            compare(cal.width, 300)
            if (data.level === 0)
                compare(cal.height, 250)
            else
                verify(cal.height >= 250)
            for (var num of [20250301, 20250331, 20250405]) {
                var item = day(cal, num)
                verify(item.height >= item.implicitHeight - 0.5,
                       num + ": the cell is " + item.height + " high, its line " + item.implicitHeight)
                verify(item.mapToItem(cal, 0, item.height).y <= cal.height - 8 + 0.5, num + " inside the margin")
            }
            $testFont.use(0)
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
