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

        // A cut at the maximum never keeps half of a character outside the basic plane;
        // the caret stays where it was or ends what is kept.
        function test_cutNeverSplitsACharacter_data() {
            var cases = [
                { tag: "pair across the maximum", before: "ab", typed: "\uD83D\uDE00c", max: 3, kept: "ab", caret: 2 },
                { tag: "pair ends at the maximum", before: "ab", typed: "\uD83D\uDE00c", max: 4, kept: "ab\uD83D\uDE00", caret: 4 },
                { tag: "two pairs", before: "a", typed: "\uD83D\uDE00\uD83D\uDE01", max: 4, kept: "a\uD83D\uDE00", caret: 3 },
                { tag: "only a pair", before: "", typed: "\uD842\uDFB7", max: 1, kept: "", caret: 0 },
                { tag: "plain letters", before: "ab", typed: "cd", max: 3, kept: "abc", caret: 3 },
                { tag: "caret before the cut", before: "abcd", typed: "\uD83D\uDE00\uD83D\uDE01", max: 6,
                  kept: "abcd\uD83D\uDE00", caret: 1, caretBefore: 1 },
            ]
            var rows = []
            var kinds = ["growing", "flickable"]
            for (var k = 0; k < kinds.length; ++k)
                for (var i = 0; i < cases.length; ++i) {
                    var row = Object.assign({}, cases[i])
                    row.kind = kinds[k]
                    row.tag = kinds[k] + ", " + cases[i].tag
                    rows.push(row)
                }
            return rows
        }

        function test_cutNeverSplitsACharacter(data) {
            var area = make(data, { "maxLength": data.max })
            area.text = data.before
            area.editor.cursorPosition = data.caretBefore !== undefined ? data.caretBefore : data.before.length
            area.editor.insert(data.before.length, data.typed)
            compare(area.text, data.kept)
            compare(area.editor.cursorPosition, data.caret)
            compare(counter(area), data.kept.length + "/" + data.max)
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

        // The scrolling one keeps the caret in view after a paste cut at the maximum and
        // while typing new lines at the end.
        function test_caretInViewAfterAPaste() {
            var area = make({ kind: "flickable" })
            var flick = findChild(area, "flickable")
            var text = ""
            for (var i = 0; text.length < 2500; ++i)
                text += "word " + (i % 7 === 0 ? "\n" : "")
            copyToClipboard(text)
            area.editor.forceActiveFocus()
            keySequence(StandardKey.Paste)
            compare(area.length, 2000)
            compare(area.editor.cursorPosition, 2000)
            function inView() {
                var r = area.editor.cursorRectangle
                var p = area.editor.mapToItem(flick, r.x, r.y)
                return p.y >= 0 && p.y + r.height <= flick.height
            }
            tryVerify(inView, 5000, "after the paste")
            keyClick(Qt.Key_Backspace)
            keyClick(Qt.Key_Backspace)
            flick.contentY = 0
            keyClick(Qt.Key_Return)
            keyClick("z")
            tryVerify(inView, 5000, "after typing")
        }
    }
}
