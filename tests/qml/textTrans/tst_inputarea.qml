import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/pages/textTrans"
import "../shared/Frames.js" as Frames

Item {
    id: host
    width: 800
    height: 500

    Component {
        id: resultComponent
        TextTransInputArea { width: 500; minimumHeight: 200; readOnly: true; hoverEnabled: true; maxLength: 99999 }
    }
    Component {
        id: editorComponent
        TransHighlightTextArea { width: 400; keyListenerEnabled: true; canTab: false; canEnter: false }
    }

    SignalSpy { id: highSpy; signalName: "highSentenceChange" }
    SignalSpy { id: keySpy; signalName: "editorKeyPress" }
    SignalSpy { id: changeSpy; signalName: "editorTextChange" }

    TestCase {
        id: tc
        name: "TextTransInputArea"
        when: windowShown

        function makeResult() {
            var box = createTemporaryObject(resultComponent, host)
            box.initText = "Eins. Zwei. Drei."
            box.sentenceIndexes = [{ "start": 0, "len": 5 }, { "start": 5, "len": 6 }, { "start": 11, "len": 6 }]
            highSpy.clear()
            highSpy.target = box
            return box
        }

        function test_clickPicksTheSentenceUnderThePointer() {
            var box = makeResult()
            Frames.drawn(tc, box)
            var e = box.editor()
            var r = e.positionToRectangle(8)
            var p = e.mapToItem(box, r.x, r.y + r.height / 2)
            mouseClick(box, p.x, p.y)
            compare(highSpy.count, 1)
            compare(highSpy.signalArguments[0][0], 1)
            compare(box.selectText2, " Zwei.")
            compare(box.lastHighlightIndex, 1)
            mouseClick(box, p.x, p.y)
            compare(highSpy.count, 1, "picking the picked sentence again announces nothing")
        }

        function test_replaceShiftsLaterSentences() {
            var box = makeResult()
            box.replace(1, " Zweihundert.")
            compare(box.text, "Eins. Zweihundert. Drei.")
            compare(box.sentenceIndexes[1].len, 13)
            compare(box.sentenceIndexes[2].start, 18)
            box.pick(box.rangeOf(2), true)
            compare(box.selectText2, " Drei.")
            box.hover(2)
            compare(box.hoverText, " Drei.")
            box.replace(5, "x")
            box.replace(0, "")
            compare(box.text, "Eins. Zweihundert. Drei.")
        }

        function test_highlightSkipsALeadingLineBreak() {
            var box = makeResult()
            box.initText = "One.\nTwo."
            box.sentenceIndexes = [{ "start": 0, "len": 4 }, { "start": 4, "len": 5 }]
            box.highlight(1)
            compare(box.selectText2, "Two.")
            box.highlight(-1)
            compare(box.selectText2, "")
            compare(box.lastHighlightIndex, -1)
        }

        function test_tabAndEnterAreReportedNotTyped_data() {
            return [
                { tag: "tab", key: Qt.Key_Tab, reported: Qt.Key_Tab },
                { tag: "return", key: Qt.Key_Return, reported: Qt.Key_Enter },
            ]
        }

        function test_tabAndEnterAreReportedNotTyped(data) {
            var area = createTemporaryObject(editorComponent, host)
            keySpy.clear(); keySpy.target = area
            changeSpy.clear(); changeSpy.target = area
            area.getEditor().forceActiveFocus()
            keyClick("a")
            keyClick(data.key)
            compare(area.text, "a")
            compare(keySpy.count, 2)
            compare(keySpy.signalArguments[1][0], data.reported)
            compare(keySpy.signalArguments[1][1], 1)
            compare(changeSpy.count, 1, "only the typed letter counts as a change")
        }

        function test_replaceTextKeepsTheEditorsSelectionAndHidesTheEmptyStep() {
            var area = createTemporaryObject(editorComponent, host)
            changeSpy.clear(); changeSpy.target = area
            area.replaceText("hello world")
            area.getEditor().select(0, 5)
            area.replaceText("HELLO world")
            compare(area.text, "HELLO world")
            compare(area.getEditor().selectedText, "HELLO")
            compare(changeSpy.count, 2)
            compare(changeSpy.signalArguments[1][0], "HELLO world")
            area.replaceText("HELLO world")
            compare(changeSpy.count, 2)
        }
    }
}
