import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/components"

Item {
    id: top
    width: 600
    height: 400

    Component {
        id: growing
        PlainTextArea { width: 300 }
    }
    Component {
        id: scrolling
        PlainTextAreaFlickable { width: 300; height: 120 }
    }
    // Where pasted text comes from: copying from it fills the clipboard.
    TextEdit { id: source; visible: false }

    TestCase {
        name: "PlainTextArea"
        when: windowShown

        function make(data, props) {
            var area = createTemporaryObject(data.kind === "flickable" ? scrolling : growing, top, props || {})
            verify(area)
            area.editor.forceActiveFocus()
            return area
        }

        function counter(area) { return findChild(area, "counter").text }

        function copyToClipboard(text) {
            source.text = text
            source.selectAll()
            source.copy()
        }

        function letters(n) {
            var text = ""
            for (var i = 0; i < n; ++i)
                text += String.fromCharCode(97 + i % 26)
            return text
        }

        function init_data() {
            return [{ tag: "growing", kind: "growing" }, { tag: "flickable", kind: "flickable" }]
        }

        function test_counterFollowsTheText(data) {
            var area = make(data)
            compare(area.maxLength, 2000)
            compare(counter(area), "0/2000")
            keyClick("a"); keyClick("b"); keyClick("c")
            compare(area.text, "abc")
            compare(counter(area), "3/2000")
            // Markup is text like any other.
            area.text = "<b>x</b>"
            compare(area.editor.textFormat, TextEdit.PlainText)
            compare(counter(area), "8/2000")
        }

        function test_typingStopsAtTheMaximum(data) {
            var area = make(data)
            area.text = letters(1999)
            area.editor.cursorPosition = 1999
            keyClick("z")
            compare(area.text.length, 2000)
            keyClick("y")
            compare(area.text.length, 2000)
            compare(area.text.charAt(1999), "z")
            compare(counter(area), "2000/2000")
            // Text set from outside is cut as well.
            area.text = letters(2500)
            compare(area.text, letters(2000))
        }

        function test_pasteOverTheMaximum(data) {
            var area = make(data)
            copyToClipboard(letters(2600))
            area.editor.forceActiveFocus()
            keySequence(StandardKey.Paste)
            compare(area.text, letters(2000))
            compare(area.editor.cursorPosition, 2000)
            compare(counter(area), "2000/2000")
        }

        // Pasted inside the text: the end is cut and the caret stays after what came in.
        function test_pasteInsideKeepsTheCaret(data) {
            var area = make(data, { "maxLength": 10 })
            area.text = "abcdef"
            area.editor.cursorPosition = 1
            copyToClipboard("XYZWV")
            area.editor.forceActiveFocus()
            keySequence(StandardKey.Paste)
            compare(area.text, "aXYZWVbcde")
            compare(area.editor.cursorPosition, 6)
            compare(counter(area), "10/10")
            // A smaller maximum cuts what is there.
            area.maxLength = 4
            compare(area.text, "aXYZ")
            compare(area.editor.cursorPosition, 4)
        }

        // The growing one takes the height of its text; the other keeps its own and scrolls.
        function test_longText(data) {
            var area = make(data)
            var before = area.height
            var lines = ""
            for (var i = 0; i < 40; ++i)
                lines += "line " + i + "\n"
            area.text = lines
            area.editor.cursorPosition = area.text.length
            var flick = findChild(area, "flickable")
            if (data.kind === "flickable") {
                compare(area.height, before)
                verify(flick.contentHeight > flick.height)
                tryVerify(function() { return flick.contentY > 0 }, 10000, "the caret is in sight")
            } else {
                verify(area.height > before + 200)
                compare(flick.contentY, 0)
            }
        }
    }
}
