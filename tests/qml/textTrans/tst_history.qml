import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/pages/textTrans"
import "../shared/Frames.js" as Frames

Item {
    id: host
    width: 700
    height: 400

    ListModel {
        id: rows
        ListElement { itemId: "11"; display: "第一行 first"; switchPaire: "中文→英语"; imageIcon: false; sourceType: "zh"; targetType: "en" }
        ListElement { itemId: "12"; display: "picture"; switchPaire: "英语→中文"; imageIcon: true; sourceType: "en"; targetType: "zh" }
        ListElement { itemId: "$end"; display: ""; switchPaire: ""; imageIcon: false; sourceType: "auto"; targetType: "" }
    }

    Component {
        id: historyComponent
        TextTransHistory { width: 600; height: 300; model: rows }
    }

    SignalSpy { id: doubleSpy; signalName: "doubleClickHistory" }

    TestCase {
        id: tc
        name: "TextTransHistory"
        when: windowShown

        function make() {
            $state.language = "zh"
            var h = createTemporaryObject(historyComponent, host)
            verify(h)
            doubleSpy.clear()
            doubleSpy.target = h
            var table = findChild(h, "historyTable")
            tryCompare(table, "rows", 3)
            Frames.drawn(tc, h)
            $dispatch.clear()
            return h
        }

        // Row r is 36 high with 10 between rows, under the 51-pixel header.
        function rowY(r) { return 51 + r * 46 + 18 }

        function test_loadsWithoutTheNativeModel() {
            var h = createTemporaryQmlObject("import \"qrc:/ui/pages/textTrans\"; TextTransHistory { width: 300; height: 200 }", host)
            compare(h.model, null)
            compare(findChild(h, "historyTable").rows, 0)
        }

        function test_rowButtons_data() {
            // Table 600 wide, Chinese interface: buttons at 350, 430 and 510, 70 wide.
            return [
                { tag: "copy source", x: 380, row: 0, action: "transHistoryMakeCopy", args: [0, false] },
                { tag: "copy target", x: 460, row: 1, action: "transHistoryMakeCopy", args: [1, true] },
                { tag: "delete", x: 540, row: 1, action: "transHistoryMakeDelete", args: [1] },
            ]
        }

        function test_rowButtons(data) {
            var h = make()
            mouseMove(h, data.x, rowY(data.row))
            mousePress(h, data.x, rowY(data.row))
            mouseRelease(h, data.x, rowY(data.row))
            compare($dispatch.runsOf(data.action), [data.args])
        }

        // A long text stops before the language pair, hovered or not, in both languages
        // (the English buttons sit further from the edge).
        function test_textEndsBeforeThePair_data() {
            return [
                { tag: "zh", lang: "zh", hovered: false }, { tag: "zh hovered", lang: "zh", hovered: true },
                { tag: "en", lang: "en", hovered: false }, { tag: "en hovered", lang: "en", hovered: true },
            ]
        }
        function test_textEndsBeforeThePair(data) {
            var h = make()
            $state.language = data.lang
            rows.setProperty(0, "display", "A long line of history text that runs on and on past any pair of languages")
            Frames.drawn(tc, h)
            mouseMove(h, 30, data.hovered ? rowY(0) : 5)
            var text = findChild(h, "historyText")
            var pair = findChild(h, "historyPair")
            tryVerify(function() { return text.truncated })
            var textEnd = text.mapToItem(h, text.width, 0).x
            var pairStart = pair.mapToItem(h, 0, 0).x
            verify(textEnd <= pairStart, "the text ends at " + textEnd + ", over the pair from " + pairStart)
            rows.setProperty(0, "display", "第一行 first")
        }

        function test_doubleClickOnDeleteDeletesOnce() {
            var h = make()
            mouseDoubleClickSequence(h, 540, rowY(0))
            compare($dispatch.runsOf("transHistoryMakeDelete"), [[0]])
            compare(doubleSpy.count, 0)
        }

        function test_doubleClickOnTheText() {
            var h = make()
            mouseDoubleClickSequence(h, 60, rowY(1))
            compare(doubleSpy.count, 1)
            compare(Array.prototype.slice.call(doubleSpy.signalArguments[0]), ["picture", "en", "zh"])
            mouseDoubleClickSequence(h, 60, rowY(2))
            compare(doubleSpy.count, 1, "the end row is no entry")
        }

        function test_reachingTheEndAsksForTheNextPage() {
            var many = createTemporaryQmlObject("import QtQuick 2.15; ListModel {}", host)
            for (var i = 0; i < 15; ++i)
                many.append({ "itemId": String(i), "display": "row " + i, "switchPaire": "", "imageIcon": false,
                              "sourceType": "auto", "targetType": "" })
            var h = make()
            h.model = many
            var table = findChild(h, "historyTable")
            tryCompare(table, "rows", 15)
            $dispatch.clear()
            verify(!table.atYEnd)
            table.contentY = table.contentHeight - table.height
            tryCompare(table, "atYEnd", true)
            compare($dispatch.runsOf("refreshTransHistory"), [[false]])
        }

        function test_loadingMarkWhileFetchingForCopy() {
            var h = make()
            var mark = findChild(h, "historyLoading")
            $state.retcode = 1001
            verify(mark.visible)
            $state.retcode = 1000
            verify(!mark.visible)
        }
    }
}
