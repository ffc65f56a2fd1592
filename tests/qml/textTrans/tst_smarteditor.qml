import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/pages/textTrans"
import "qrc:/ui/pages/textTrans/SmartEditorLogic.js" as Logic

// The smart editor under real key presses: word starts, walking into the tip, Tab,
// the candidate window's keys, numbers, Enter and pages, and the buttons' signals.
Item {
    id: host
    width: 900
    height: 600

    Component {
        id: editorComponent
        TextTransSmartEditor { width: 600; sentenceIndex: 1 }
    }

    SignalSpy { id: inputSpy; signalName: "inputChange" }
    SignalSpy { id: loadSpy; signalName: "imeLoad" }
    SignalSpy { id: confirmSpy; signalName: "confirmBtnPress" }
    SignalSpy { id: nextSpy; signalName: "nextBtnPress" }

    TestCase {
        id: tc
        name: "TextTransSmartEditor"
        when: windowShown

        function init() {
            $state.language = "zh"
            $state.textTransDynamicSugStc = "Good morning"
            $state.textTransDynamicSugTips = ""
            $state.textTransDynamicSugIME = []
            $state.textTransDynamicSugIMEHasMore = false
            $state.textTransResultIndexes = [{ "start": 0, "len": 5 }, { "start": 5, "len": 5 }, { "start": 10, "len": 5 }]
        }

        function makeEditor() {
            var editor = createTemporaryObject(editorComponent, host)
            verify(editor)
            for (var spy of [inputSpy, loadSpy, confirmSpy, nextSpy]) {
                spy.clear()
                spy.target = editor
            }
            editor.getFocus()
            verify(editor.editorFocused)
            return editor
        }

        function type(text) {
            for (var i = 0; i < text.length; ++i)
                keyClick(text.charAt(i))
        }

        function args(spy, i) {
            return Array.prototype.slice.call(spy.signalArguments[i])
        }

        function lastInput() {
            return args(inputSpy, inputSpy.count - 1)
        }

        function candidates(list) {
            return list.map(function(c) { return { "text": c[0], "target": c[1], "replace": c[2] } })
        }

        function numbered(n) {
            var list = []
            for (var i = 0; i < n; ++i)
                list.push(["w" + i, "", "w" + i])
            return candidates(list)
        }

        function test_wordStartFollowsSpacesAndDeletions() {
            var editor = makeEditor()
            compare(lastInput(), ["", 0, 0], "gaining focus asks at once")
            type("ab c")
            compare(lastInput(), ["ab c", 3, 4])
            $state.textTransDynamicSugIME = candidates([["cat", "c", "cat"]])
            verify(editor.candidateWindow.visible)
            keyClick(Qt.Key_Backspace)
            compare(editor.text, "ab ")
            compare(lastInput(), ["ab ", 3, 3], "a deletion starts the word at the caret")
            compare($state.textTransDynamicSugIME.length, 0)
            verify(!editor.candidateWindow.visible)
        }

        function test_nothingAskedWithoutASuggestedSentence() {
            $state.textTransDynamicSugStc = ""
            var editor = makeEditor()
            inputSpy.clear()
            type("ab")
            compare(inputSpy.count, 0)
        }

        function test_walkingIntoTheTip() {
            var editor = makeEditor()
            type("Good ")
            $state.textTransDynamicSugTips = "Good morning to you all"
            var asked = inputSpy.count
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Right)
            compare(editor.text, "Good morning to you", "three words of the remainder")
            var e = editor.input.getEditor()
            compare(e.cursorPosition, editor.text.length)
            keyClick(Qt.Key_Left)
            compare(editor.text, "Good morning to")
            compare(e.cursorPosition, editor.text.length, "the caret stays at the end")
            compare(inputSpy.count, asked, "walking asks nothing")
            keyClick(Qt.Key_Left)
            keyClick(Qt.Key_Left)
            keyClick(Qt.Key_Left)
            compare(editor.text, "Good ", "past the start the typed text is back")
            keyClick(Qt.Key_Right)
            compare(editor.text, "Good morning", "a new walk starts from the typed text")
            type("s")
            compare(editor.text, "Good mornings")
            compare(lastInput(), ["Good mornings", 12, 13], "typing after a walk starts at its end")
        }

        function test_tabTakesALongerTip_data() {
            return [
                { tag: "longer tip", tip: "Good morning world", text: "Good morning world" },
                { tag: "no longer tip", tip: "Go", text: "Good" },
            ]
        }

        function test_tabTakesALongerTip(data) {
            var editor = makeEditor()
            type("Good")
            $state.textTransDynamicSugTips = data.tip
            keyClick(Qt.Key_Tab)
            compare(editor.text, data.text)
            verify(editor.text.indexOf("\t") < 0, "no tab remains")
            compare(editor.input.getEditor().cursorPosition, data.text.length)
            if (data.text !== "Good")
                compare(lastInput(), [data.text, data.text.length, data.text.length])
        }

        function test_candidateKeys() {
            var editor = makeEditor()
            type("w")
            var e = editor.input.getEditor()
            $state.textTransDynamicSugIME = numbered(18)
            $state.textTransDynamicSugIMEHasMore = true
            verify(editor.candidateWindow.visible)
            compare(editor.hoverRow, 1)
            compare(findChild(editor.candidateWindow, "candidate9").visible, true)
            keyClick(Qt.Key_Down)
            compare(editor.hoverRow, 2)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            compare(editor.hoverRow, 9, "up from the first row goes round")
            keyClick(Qt.Key_Down)
            compare(editor.hoverRow, 1, "down past the last row goes round")
            compare(e.cursorPosition, 1, "the arrows leave the caret alone")

            keyClick(Qt.Key_PageDown)
            compare(editor.imePage, 1)
            compare(loadSpy.count, 1, "the last loaded page asks for more")
            compare(args(loadSpy, 0), ["w", 0, 1, 4])
            keyClick(Qt.Key_PageDown)
            compare(editor.imePage, 1, "no page past the last")
            compare(loadSpy.count, 1)
            keyClick(Qt.Key_PageUp)
            keyClick(Qt.Key_PageUp)
            compare(editor.imePage, 0)
            compare(editor.text, "w")
            compare(e.cursorPosition, 1)

            $state.textTransDynamicSugIMEHasMore = false
            keyClick(Qt.Key_PageDown)
            compare(loadSpy.count, 1, "nothing more to load")
        }

        function test_enterTakesTheHoveredCandidate() {
            var editor = makeEditor()
            type("go")
            $state.textTransDynamicSugIME = candidates([["good", "go", "good"], ["gone", "GO", "gone"]])
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(editor.text, "gone")
            compare(editor.input.getEditor().cursorPosition, 4)
            compare($state.textTransDynamicSugIME.length, 0)
            compare(lastInput(), ["gone", 4, 4])
            // Without candidates Enter is an ordinary line break.
            keyClick(Qt.Key_Return)
            compare(editor.text, "gone\n")
        }

        function test_numberKeys_data() {
            return [
                { tag: "target before the caret in another case", target: "WEA", text: "the Weather", caret: 11 },
                { tag: "target not at the caret", target: "xyz", text: "the wea3", caret: 8 },
            ]
        }

        function test_numberKeys(data) {
            var editor = makeEditor()
            type("the wea")
            $state.textTransDynamicSugIME = candidates([["one", "", "one"], ["two", "", "two"],
                                                        ["weather", data.target, "Weather"]])
            keyClick("3")
            compare(editor.text, data.text)
            compare(editor.input.getEditor().cursorPosition, data.caret)
        }

        function test_aClickedCandidateIsTaken() {
            var editor = makeEditor()
            type("I like te")
            $state.textTransDynamicSugIME = candidates([["tea", "te", "tea"], ["teacher", "te", "teacher"]])
            var mouse = findChild(editor.candidateWindow, "candidateMouse")
            mouseMove(mouse, 10, 10)
            mouseMove(mouse, 10, 40)
            compare(editor.hoverRow, 2)
            mouseClick(mouse, 10, 40)
            compare(editor.text, "I like teacher")
            compare(editor.input.getEditor().cursorPosition, 14)
            verify(editor.editorFocused)
        }

        function test_appendInput_data() {
            return [
                { tag: "adds a space", before: "hello", add: "world", text: "hello world" },
                { tag: "space already there", before: "hello ", add: "world", text: "hello world" },
                { tag: "text starting with a space", before: "hello", add: " world", text: "hello world" },
                { tag: "empty input", before: "", add: "world", text: "world" },
                { tag: "nothing to add", before: "hello", add: "", text: "hello" },
            ]
        }

        function test_appendInput(data) {
            var editor = makeEditor()
            type(data.before)
            editor.appendInput(data.add)
            compare(editor.text, data.text)
            if (data.add !== "")
                compare(lastInput(), [data.text, data.text.length, data.text.length])
        }

        function test_anotherSentenceEmptiesTheInput() {
            var editor = makeEditor()
            type("abc")
            editor.sentenceIndex = 2
            compare(editor.text, "")
            verify(!editor.editorFocused)
            compare($state.textTransDynamicSugIME.length, 0)
        }

        // "Clear" and a newly picked sentence empty the input and its tip, and ask for
        // no new suggestion, whose tip would come back behind the empty input.
        function test_emptiedInputShowsNoTip_data() {
            return [
                { tag: "clear", clear: function(editor) { mouseClick(findChild(editor, "clearButton")) } },
                { tag: "another sentence", clear: function(editor) { editor.sentenceIndex = 2 } },
            ]
        }
        function test_emptiedInputShowsNoTip(data) {
            var editor = makeEditor()
            type("Good m")
            $state.textTransDynamicSugTips = "Good morning"
            $state.textTransDynamicSugIME = numbered(2)
            compare(findChild(editor, "mirror").text, "Good morning")
            inputSpy.clear()
            $dispatch.clear()
            data.clear(editor)
            compare(editor.text, "")
            compare($state.textTransDynamicSugTips, "")
            compare(findChild(editor, "mirror").text, "", "no tip behind the empty input")
            compare($state.textTransDynamicSugIME.length, 0)
            compare(inputSpy.count, 0, "no suggestion asked for")
            verify($dispatch.runsOf("dropDynamicSuggestion").length > 0, "the one on its way is dropped")
            // Typing again asks as before, from the start of the input.
            editor.getFocus()
            inputSpy.clear()
            type("G")
            compare(lastInput(), ["G", 0, 1])
        }

        function test_buttons() {
            var editor = makeEditor()
            var confirm = findChild(editor, "confirmButton")
            verify(!confirm.visible)
            type("Guten Tag")
            verify(confirm.visible)
            mouseClick(confirm)
            compare(args(confirmSpy, 0), ["Guten Tag", 1, 2])
            mouseClick(findChild(editor, "previousButton"))
            mouseClick(findChild(editor, "nextButton"))
            compare([args(nextSpy, 0), args(nextSpy, 1)], [[0], [2]])
            editor.sentenceIndex = 2
            mouseClick(findChild(editor, "nextButton"))
            compare(nextSpy.count, 2, "no next sentence after the last")

            $state.textTransDynamicSugStc = "<b>Good</b> morning &amp; more"
            editor.getFocus()
            mouseClick(findChild(editor, "adoptButton"))
            compare(editor.text, "Good morning & more")
            $state.textTransDynamicSugIME = numbered(3)
            mouseClick(findChild(editor, "clearButton"))
            compare(editor.text, "")
            compare($state.textTransDynamicSugIME.length, 0)
        }

        function test_titleRow_data() {
            return [{ tag: "en", english: true }, { tag: "zh", english: false }]
        }

        function test_titleRow(data) {
            $state.language = data.tag
            var editor = makeEditor()
            compare(findChild(editor, "titleEnglish").visible, data.english)
        }

        function test_pageDownLogic_data() {
            return [
                { tag: "onto the last of two", page: 0, n: 18, more: true, next: 1, load: true, pages: 4 },
                { tag: "already last", page: 1, n: 18, more: true, next: 1, load: false },
                { tag: "onto the last, nothing more", page: 0, n: 17, more: false, next: 1, load: false },
                { tag: "a middle page", page: 0, n: 36, more: true, next: 1, load: false },
                { tag: "one page", page: 0, n: 5, more: true, next: 0, load: false },
            ]
        }

        function test_pageDownLogic(data) {
            var r = Logic.pageDown(data.page, data.n, data.more)
            compare(r.page, data.next)
            compare(r.load, data.load)
            if (data.load)
                compare(r.loadPages, data.pages)
        }
    }
}
