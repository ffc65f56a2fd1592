import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/components"
import "qrc:/ui/components/PickerLogic.js" as PickerLogic

Item {
    id: host
    width: 1400
    height: 700

    property var languages: ({
        "pre": [{ "key": "中文", "value": "zh" }, { "key": "英语", "value": "en" }],
        "py": [{ "py": "D", "datas": [{ "key": "德语", "value": "de" }] },
               { "py": "F", "datas": [{ "key": "法语", "value": "fr" }, { "key": "芬兰语", "value": "fi" }] }]
    })

    Component {
        id: pickerComponent
        PinyinDropSelect { x: 700; y: 20; modal: host.languages; popWidth: 600; popHeight: 300 }
    }

    SignalSpy { id: selectSpy; signalName: "selectData" }

    // The field before the picker, to come to it by Tab.
    TextInput { id: before; width: 100; height: 20 }

    TestCase {
        name: "PickerLogic"

        function test_order() {
            compare(PickerLogic.entries(host.languages).map(function(e) { return e.value }),
                    ["zh", "en", "de", "fr", "fi"])
            compare(PickerLogic.groupStarts(host.languages), [2, 3])
            compare(PickerLogic.entries(null), [])
        }

        function test_startAndStep_data() {
            return [
                { tag: "start at the choice", op: "start", value: "fr", expect: 3 },
                { tag: "no choice starts at the first", op: "start", value: "", expect: 0 },
                { tag: "down from the last goes round", op: "step", from: 4, delta: 1, expect: 0 },
                { tag: "up from the first goes round", op: "step", from: 0, delta: -1, expect: 4 },
                { tag: "up from none is the last", op: "step", from: -1, delta: -1, expect: 4 },
            ]
        }
        function test_startAndStep(data) {
            var list = PickerLogic.entries(host.languages)
            if (data.op === "start")
                compare(PickerLogic.startIndex(list, data.value), data.expect)
            else
                compare(PickerLogic.step(data.from, data.delta, list.length), data.expect)
        }

        // An empty list has no entry to start from nor to move to.
        function test_empty() {
            compare(PickerLogic.startIndex([], "zh"), -1)
            compare(PickerLogic.step(-1, 1, 0), -1)
        }
    }

    TestCase {
        name: "PinyinDropSelect"
        when: windowShown

        function make(props) {
            var picker = createTemporaryObject(pickerComponent, host, props)
            verify(picker)
            selectSpy.clear()
            selectSpy.target = picker
            return picker
        }

        function popupOf(picker) {
            for (var i = 0; i < picker.data.length; ++i)
                if (picker.data[i].hasOwnProperty("notchX"))
                    return picker.data[i]
            return null
        }

        function findEntry(picker, key) {
            var pop = popupOf(picker)
            var found = null
            function walk(item) {
                if (found)
                    return
                if (item.text === key && item.hasOwnProperty("elide"))
                    found = item
                for (var i = 0; i < item.children.length; ++i)
                    walk(item.children[i])
            }
            walk(pop.contentItem)
            return found
        }

        function test_placeholderAndWidth() {
            var picker = make({})
            compare(picker.height, 30)
            verify(picker.width >= 105)
            verify(!picker.opened)
            picker.currentSelect = { "key": "一个很长很长很长的语言名字", "value": "x" }
            verify(picker.width > 150)
        }

        function test_chooseEmitsAndCloses() {
            var picker = make({ "currentSelect": { "key": "中文", "value": "zh" } })
            mouseClick(picker)
            tryCompare(picker, "opened", true)
            var pop = popupOf(picker)
            compare(pop.x, -45)
            compare(pop.width, 600)
            compare(pop.height, 316)
            compare(String(findEntry(picker, "中文").color), "#1e90ff")
            compare(String(findEntry(picker, "法语").color), "#606266")
            mouseClick(findEntry(picker, "法语"))
            tryCompare(picker, "opened", false)
            compare(selectSpy.count, 1)
            compare(selectSpy.signalArguments[0][0], "法语")
            compare(selectSpy.signalArguments[0][1], "fr")
            compare(picker.currentSelect.value, "fr")
        }

        function test_escapeAndOutsideCloseWithoutChoice() {
            var picker = make({})
            mouseClick(picker)
            tryCompare(picker, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(picker, "opened", false)
            mouseClick(picker)
            tryCompare(picker, "opened", true)
            mouseClick(host, 5, 680)
            tryCompare(picker, "opened", false)
            mouseClick(picker)
            tryCompare(picker, "opened", true)
            mouseClick(picker)
            tryCompare(picker, "opened", false)
            compare(selectSpy.count, 0)
        }

        // Shown order: 中文 英语 | 德语 | 法语 芬兰语; the keys start at the current choice.
        function test_keyboard_data() {
            return [
                { tag: "Space, Down, Return", keys: [Qt.Key_Space, Qt.Key_Down, Qt.Key_Return], chosen: "en" },
                { tag: "Return opens, Tab moves", keys: [Qt.Key_Return, Qt.Key_Tab, Qt.Key_Tab, Qt.Key_Return],
                  chosen: "de" },
                { tag: "Up from the first goes round", keys: [Qt.Key_Space, Qt.Key_Up, Qt.Key_Return], chosen: "fi" },
                { tag: "Right and Shift+Tab", keys: [Qt.Key_Space, Qt.Key_Right, Qt.Key_Right, Qt.Key_Right,
                                                      Qt.Key_Backtab, Qt.Key_Enter], chosen: "de" },
                { tag: "Space on an entry chooses it", keys: [Qt.Key_Space, Qt.Key_Down, Qt.Key_Space], chosen: "en" },
                { tag: "Escape chooses nothing", keys: [Qt.Key_Space, Qt.Key_Down, Qt.Key_Escape], chosen: "" },
            ]
        }
        function test_keyboard(data) {
            var picker = make({ "currentSelect": { "key": "中文", "value": "zh" } })
            before.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(picker.activeFocus, "a Tab stop")
            verify(findChild(picker, "focusRing").visible)
            for (var i = 0; i < data.keys.length; ++i) {
                keyClick(data.keys[i])
                if (i === 0)
                    tryCompare(picker, "opened", true)
            }
            tryCompare(picker, "opened", false)
            compare(selectSpy.count, data.chosen === "" ? 0 : 1)
            compare(picker.currentValue, data.chosen === "" ? "zh" : data.chosen)
            verify(picker.activeFocus, "the focus comes back to the picker")
        }

        function test_targetPlacement() {
            var picker = make({ "isTarget": true })
            mouseClick(picker)
            tryCompare(picker, "opened", true)
            var pop = popupOf(picker)
            var ys = $state.windowHeightScale
            compare(pop.x, -300 - 10 * ys - 45)
            compare(pop.y, 30 + 20 * ys - 16)
            compare(pop.notchX, 80 + 300 + 10 * ys)
            keyClick(Qt.Key_Escape)
        }
    }
}
