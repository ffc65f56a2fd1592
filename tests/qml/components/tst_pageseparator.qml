import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/components"

Item {
    id: top
    width: 800
    height: 200

    Component {
        id: pagerComponent
        PageSeparator {}
    }

    SignalSpy { id: selectSpy; signalName: "pageSelect" }

    TestCase {
        name: "PageSeparator"
        when: windowShown

        function makePager(count) {
            var pager = createTemporaryObject(pagerComponent, top, { "pageCount": count })
            verify(pager)
            selectSpy.clear()
            selectSpy.target = pager
            return pager
        }

        // What the pager shows: "<" and ">" for the arrows (with "x" when disabled),
        // "..." for a "more" entry, numbers in brackets for the current page.
        function shown(pager) {
            var out = []
            for (var i = 0; i < pager.entries.length; ++i) {
                var e = pager.entries[i]
                var s = e.kind === "prev" ? "<" : e.kind === "next" ? ">"
                      : (e.kind === "moreBack" || e.kind === "moreForward") ? "..." : e.label
                if (e.current)
                    s = "[" + s + "]"
                if (!e.enabled)
                    s += "x"
                out.push(s)
            }
            return out.join(" ")
        }

        function itemOf(pager, index) {
            // The repeater's items follow the entries, after the row's own children.
            var n = 0
            for (var i = 0; i < pager.children.length; ++i) {
                var c = pager.children[i]
                if (c.hasOwnProperty("modelData") && c.hasOwnProperty("isMore")) {
                    if (n === index)
                        return c
                    ++n
                }
            }
            return null
        }

        function clickEntry(pager, index) {
            // The row places rebuilt entries at its next polish.
            tryVerify(function() { return !isPolishScheduled(pager) })
            var item = itemOf(pager, index)
            verify(item, "entry " + index)
            mouseClick(item)
        }

        function goTo(pager, page) {
            pager.goTo(page)
            selectSpy.clear()
        }

        function test_windows_data() {
            return [
                { tag: "20 pages, first", count: 20, page: 0, shows: "<x [1] 2 3 4 5 6 7 ... 20 >" },
                { tag: "20 pages, middle", count: 20, page: 10, shows: "< 1 ... 9 10 [11] 12 13 ... 20 >" },
                { tag: "20 pages, near end", count: 20, page: 18, shows: "< 1 ... 14 15 16 17 18 [19] 20 >" },
                { tag: "20 pages, last", count: 20, page: 19, shows: "< 1 ... 14 15 16 17 18 19 [20] >x" },
                { tag: "20 pages, page 6", count: 20, page: 6, shows: "< 1 ... 5 6 [7] 8 9 ... 20 >" },
                { tag: "20 pages, page 13", count: 20, page: 13, shows: "< 1 ... 12 13 [14] 15 16 ... 20 >" },
                { tag: "9 pages", count: 9, page: 4, shows: "< 1 2 3 4 [5] 6 7 8 9 >" },
                { tag: "1 page", count: 1, page: 0, shows: "<x [1] >x" },
                { tag: "no pages", count: 0, page: 0, shows: "<x >x" },
            ]
        }

        function test_windows(data) {
            var pager = makePager(data.count)
            if (data.page > 0)
                goTo(pager, data.page)
            compare(shown(pager), data.shows)
            verify(pager.entries.length <= 11)
        }

        function test_clicks_data() {
            return [
                { tag: "more forward clamps", count: 10, page: 5, entry: 8, expect: 9 },
                { tag: "more back", count: 20, page: 10, entry: 2, expect: 5 },
                { tag: "more forward", count: 20, page: 2, entry: 8, expect: 7 },
                { tag: "next", count: 20, page: 2, entry: 10, expect: 3 },
                { tag: "previous", count: 20, page: 2, entry: 0, expect: 1 },
                { tag: "a number", count: 20, page: 0, entry: 9, expect: 19 },
                { tag: "the current page again", count: 5, page: 2, entry: 3, expect: 2 },
            ]
        }

        function test_clicks(data) {
            var pager = makePager(data.count)
            goTo(pager, data.page)
            clickEntry(pager, data.entry)
            compare(selectSpy.count, 1)
            compare(selectSpy.signalArguments[0][0], data.expect)
            compare(pager.currentPage, data.expect)
        }

        function test_disabledArrowsDoNothing() {
            var pager = makePager(0)
            clickEntry(pager, 0)
            clickEntry(pager, 1)
            compare(selectSpy.count, 0)
        }

        function test_countChangeKeepsValidPageSilently() {
            var pager = makePager(20)
            goTo(pager, 12)
            pager.pageCount = 15
            compare(pager.currentPage, 12)
            pager.pageCount = 12
            compare(pager.currentPage, 0)
            pager.pageCount = 0
            compare(shown(pager), "<x >x")
            compare(selectSpy.count, 0)
        }

        function test_entrySizes() {
            var pager = makePager(2000)
            goTo(pager, 1000)
            var last = itemOf(pager, 9)
            compare(last.modelData.label, "2000")
            compare(last.width, 45)
            compare(last.height, 30)
            compare(itemOf(pager, 1).width, 40)
        }
    }
}
