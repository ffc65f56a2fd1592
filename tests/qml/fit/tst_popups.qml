import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/components"
import "qrc:/ui/pages/textTrans"
import "qrc:/ui/pages/user"

// Pop-ups and drop-down panels stay inside their window: they open below their anchor,
// above it where the window ends first, and move left where it ends at the right.
Rectangle {
    id: stage
    width: 900
    height: 600
    color: "white"

    Component {
        id: dropComponent
        DropSelect {
            width: 120
            textRole: "text"
            valueRole: "value"
            model: [{ "text": "one", "value": 1 }, { "text": "two", "value": 2 }, { "text": "three", "value": 3 },
                    { "text": "four", "value": 4 }, { "text": "five", "value": 5 }, { "text": "six", "value": 6 }]
            currentIndex: 0
        }
    }
    Component {
        id: editorComponent
        TextTransSmartEditor { width: 600; sentenceIndex: 0 }
    }
    Component {
        id: billComponent
        UserBill { width: 900; height: 600 }
    }
    Component {
        id: pickerComponent
        PinyinDropSelect { popWidth: 600; popHeight: 200 }
    }

    TestCase {
        name: "PopupsInsideTheirWindow"
        when: windowShown

        function cleanup() {
            $testFont.use(0)
            $state.textTransDynamicSugIME = []
            $state.language = "zh"
        }

        // The item's rectangle in the window.
        function rectOf(item) {
            var p = item.mapToItem(stage, 0, 0)
            return { x: p.x, y: p.y, width: item.width, height: item.height }
        }

        function verifyInside(item, what) {
            var r = rectOf(item)
            verify(r.x >= -0.5 && r.y >= -0.5 && r.x + r.width <= stage.width + 0.5
                   && r.y + r.height <= stage.height + 0.5,
                   what + " (" + Math.round(r.x) + "," + Math.round(r.y) + " " + Math.round(r.width) + "x"
                   + Math.round(r.height) + ") stays inside the window")
            return r
        }

        function test_dropDown_data() {
            return [
                { tag: "room below: opens below", x: 20, y: 40, below: true },
                { tag: "at the window's bottom: opens above", x: 20, y: 560, below: false },
            ]
        }

        function test_dropDown(data) {
            var box = createTemporaryObject(dropComponent, stage, { "x": data.x, "y": data.y })
            mouseClick(box)
            tryCompare(box.popup, "opened", true)
            var list = verifyInside(box.popup.contentItem.parent, "the list")
            var field = rectOf(box)
            if (data.below)
                verify(list.y >= field.y + field.height, "the list is under the box")
            else
                verify(list.y + list.height <= field.y, "the list is over the box")
            box.popup.close()
        }

        function test_languagePickerMovesLeftAtTheRightEdge() {
            var picker = createTemporaryObject(pickerComponent, stage, { "x": 700, "y": 40 })
            picker.modal = { "pre": [{ "key": "中文", "value": "zh" }], "py": [] }
            mouseClick(picker)
            tryCompare(picker, "opened", true)
            verifyInside(findChild(picker, "pinyinPopup").contentItem.parent, "the picker")
            keyClick(Qt.Key_Escape)
        }

        // The candidates at the caret of an editor near the window's bottom, at the Large font.
        function test_candidatesFlipAboveTheCaret() {
            $testFont.use(2)
            var editor = createTemporaryObject(editorComponent, stage, { "x": 250, "y": stage.height - 260 })
            $state.textTransDynamicSugStc = "Good morning"
            editor.getFocus()
            keyClick("G")
            $state.textTransDynamicSugIME = [
                { "text": "good", "target": "G", "replace": "good" }, { "text": "great", "target": "G", "replace": "great" },
                { "text": "green", "target": "G", "replace": "green" }, { "text": "grand", "target": "G", "replace": "grand" },
                { "text": "gold", "target": "G", "replace": "gold" }, { "text": "glad", "target": "G", "replace": "glad" }]
            var candidates = editor.candidateWindow
            tryCompare(candidates, "visible", true)
            var r = verifyInside(candidates, "the candidate list")
            var input = rectOf(findChild(editor, "smartEditor"))
            verify(r.y + r.height <= input.y + 40, "the list stands above the caret's line")
        }

        // Each date opens its own calendar under it, whatever width the labels before it take.
        function test_billCalendarsOpenUnderTheirDate_data() {
            return [
                { tag: "zh default font", lang: "zh", level: 0 },
                { tag: "en Large font", lang: "en", level: 2 },
            ]
        }

        function test_billCalendarsOpenUnderTheirDate(data) {
            $state.language = data.lang
            $testFont.use(data.level)
            var bill = createTemporaryObject(billComponent, stage)
            var start = findChild(bill, "startDate"), end = findChild(bill, "endDate")
            var pickers = [[start, findChild(bill, "startPicker")], [end, findChild(bill, "endPicker")]]
            for (var i = 0; i < pickers.length; ++i) {
                mouseClick(pickers[i][0])
                tryCompare(pickers[i][1], "visible", true)
                var cal = verifyInside(pickers[i][1], "calendar " + i)
                var date = rectOf(pickers[i][0])
                verify(cal.y >= date.y + date.height, "calendar " + i + " opens under its date")
                verify(cal.x <= date.x + 1 && cal.x + cal.width >= date.x + date.width - 1,
                       "calendar " + i + " stands under its own date")
                mouseClick(pickers[i][0])
                tryCompare(pickers[i][1], "visible", false)
            }
        }
    }
}
