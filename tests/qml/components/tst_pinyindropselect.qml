import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/components"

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
