import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import "../shared/Frames.js" as Frames

Item {
    id: host
    width: 1200
    height: 860

    readonly property var langs: ({
        "auto": { "name": "自动选择", "prio": 3 },
        "zh": { "name": "中文", "enName": "Chinese", "group": "z", "prio": 2, "target": ["en", "ja"] },
        "en": { "name": "英语", "enName": "English", "group": "y", "prio": 1, "target": ["zh", "ja"] },
        "ja": { "name": "日语", "enName": "Japanese", "group": "r", "prio": -1, "target": ["zh", "en"] },
        "de": { "name": "德语", "enName": "German", "group": "d", "prio": -1, "target": ["en"] }
    })

    TextEdit { id: clipboardFeed; visible: false }

    ListModel {
        id: fakeHistory
        ListElement { itemId: "7"; display: "早上好 世界"; switchPaire: "中文→英语"; imageIcon: false; sourceType: "zh"; targetType: "en" }
        ListElement { itemId: "$end"; display: ""; switchPaire: ""; imageIcon: false; sourceType: "auto"; targetType: "" }
    }

    TestCase {
        id: tc
        name: "TextTransPage"
        when: windowShown

        property var pageComponent: null

        function initTestCase() {
            pageComponent = Qt.createComponent("qrc:/ui/pages/textTrans/TextTransPage.qml")
            compare(pageComponent.status, Component.Ready, pageComponent.errorString())
        }

        function init() {
            $state.language = "zh"
            $state.textTransLangData = host.langs
            $state.textTransSugLangData = ({})
            $state.textTransSourceLang = "auto"
            $state.textTransTargetLang = "en"
            $state.textTransSourceLangAutoUpdate = true
            $state.textTransStreamed = true
            $state.textTransResult = ""
            $state.textTransSourceIndexes = []
            $state.textTransResultIndexes = []
            $state.textTransSourceRequestBlock = 0
            $state.textTransStatus = 0
            $dispatch.clear()
        }

        function makePage() {
            var page = createTemporaryObject(pageComponent, host, { "width": host.width, "height": host.height })
            verify(page)
            $dispatch.clear()
            return page
        }

        function type(page, text) {
            page.input.editor().forceActiveFocus()
            for (var i = 0; i < text.length; ++i) {
                if (text.charAt(i) === "\n")
                    keyClick(Qt.Key_Return)
                else
                    keyClick(text.charAt(i))
            }
        }

        function setClipboard(text) {
            clipboardFeed.text = text
            clipboardFeed.selectAll()
            clipboardFeed.copy()
        }

        function translations() { return $dispatch.runsOf("translation") }

        function setResult(text, sourceIndexes, resultIndexes) {
            $state.textTransResult = text
            $state.textTransSourceIndexes = sourceIndexes
            $state.textTransResultIndexes = resultIndexes
        }

        function test_lifecycle() {
            $state.textTransSource = "left over"
            var page = createTemporaryObject(pageComponent, host, { "width": host.width, "height": host.height })
            compare($state.textTransSource, "")
            compare(page.input.text, "")
            compare(page.input.editorFocused, false)
            var calls = $dispatch.calls
            var init = -1
            for (var i = 0; i < calls.length && init < 0; ++i)
                if (calls[i].call === "initController")
                    init = i
            verify(init >= 0)
            compare(calls[init].controller, $dispatch.Ctrl_TextTrans)
            // Both boxes ask for their line height, and the history for its rows, once
            // the controller exists.
            var named = []
            for (var j = init + 1; j < calls.length; ++j)
                if (calls[j].action === "handleUIForEditor")
                    named.push(calls[j].args[1])
            compare(named.filter(function(n) { return n === "main" }).length >= 2, true)
            compare(named.filter(function(n) { return n === "mirror" }).length >= 2, true)
            for (var k = 0; k < init; ++k)
                verify(calls[k].call !== "run" || calls[k].action === "handleUIForEditor",
                       "nothing runs before the controller: " + calls[k].action)
            compare($dispatch.runsOf("refreshTransHistory"), [[true]])
            $state.textTransResult = "result"
            $dispatch.clear()
            page.destroy()
            wait(0)
            compare($dispatch.calls[0].call, "releaseController")
            compare($dispatch.calls[0].controller, $dispatch.Ctrl_TextTrans)
            compare($state.textTransResult, "")
        }

        function test_typingInInstantModeSendsTypingTranslations() {
            var page = makePage()
            type(page, "ab")
            var runs = translations()
            compare(runs.length, 2)
            compare(runs[1], ["ab", "auto", "en", true, false])
            compare($dispatch.calls[$dispatch.calls.length - 1].controller, $dispatch.Ctrl_TextTrans)
        }

        function test_withoutInstantModeOnlyTheButtonTranslates() {
            var page = makePage()
            mouseClick(findChild(page, "instantButton"))
            compare($state.textTransStreamed, false)
            type(page, "hello")
            compare(translations().length, 0)
            var button = findChild(page, "translateButton")
            verify(button.visible)
            mouseClick(button)
            compare(translations(), [["hello", "auto", "en", false, false]])
            mouseClick(findChild(page, "instantButton"))
            compare($state.textTransStreamed, true)
            verify(!button.visible)
        }

        // Ctrl+Return translates (Return alone is a new line), also with the instant
        // mode off, and from outside the source box.
        function test_ctrlReturnTranslates_data() {
            return [
                { tag: "Ctrl+Return in the box", key: Qt.Key_Return, inBox: true },
                { tag: "Ctrl+Enter in the box", key: Qt.Key_Enter, inBox: true },
                { tag: "Ctrl+Return elsewhere on the page", key: Qt.Key_Return, inBox: false },
            ]
        }
        function test_ctrlReturnTranslates(data) {
            $state.textTransStreamed = false
            var page = makePage()
            type(page, "hello")
            compare(translations().length, 0)
            if (!data.inBox)
                findChild(page, "translateButton").forceActiveFocus()
            keyClick(data.key, Qt.ControlModifier)
            compare(translations(), [["hello", "auto", "en", false, false]])
            compare(page.input.text, "hello", "no new line")
        }

        // Tab leaves the source box instead of typing a tab; Shift+Tab comes back.
        function test_tabLeavesTheSourceBox() {
            $state.textTransStreamed = false
            var page = makePage()
            type(page, "ab")
            var editor = page.input.editor()
            verify(editor.activeFocus)
            keyClick(Qt.Key_Tab)
            verify(!editor.activeFocus)
            compare(page.input.text, "ab")
            keyClick(Qt.Key_Backtab)
            verify(editor.activeFocus)
            compare(page.input.text, "ab")
        }

        // The text shown by the entry the keys are on in an open language list.
        function keyedEntry(picker) {
            var pop = null
            for (var i = 0; i < picker.data.length; ++i)
                if (picker.data[i].notchX !== undefined)
                    pop = picker.data[i]
            var pending = [pop.contentItem]
            while (pending.length) {
                var n = pending.shift()
                if (n.objectName === "keyedMark" && n.visible)
                    return n.parent.text
                for (var c = 0; c < n.children.length; ++c)
                    pending.push(n.children[c])
            }
            return ""
        }

        function tabTo(item) {
            for (var i = 0; i < 20 && !item.activeFocus; ++i)
                keyClick(Qt.Key_Tab)
            verify(item.activeFocus, "Tab reaches " + item.objectName)
        }

        // The direction changes by keyboard alone: Tab on to each picker, Space opens
        // it, Down walks the list, Return chooses, Escape leaves it unchanged.
        function test_languagePickersByKeyboard() {
            var page = makePage()
            type(page, "hi")
            var source = findChild(page.sourceSelect, "picker")
            var target = findChild(page.targetSelect, "picker")
            tabTo(source)
            verify(findChild(source, "focusRing").visible)
            keyClick(Qt.Key_Space)
            tryCompare(source, "opened", true)
            for (var i = 0; i < 10 && keyedEntry(source) !== "日语"; ++i)
                keyClick(Qt.Key_Down)
            compare(keyedEntry(source), "日语")
            $dispatch.clear()
            keyClick(Qt.Key_Return)
            tryCompare(source, "opened", false)
            compare($state.textTransSourceLang, "ja")
            compare(translations(), [["hi", "ja", "en", false, false]])
            verify(source.activeFocus, "the focus stays on the picker")

            tabTo(target)
            keyClick(Qt.Key_Return)
            tryCompare(target, "opened", true)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Escape)
            tryCompare(target, "opened", false)
            compare($state.textTransTargetLang, "en")
            verify(target.activeFocus)
        }

        function test_pasteSetsTheLineMergeFlagOnce_data() {
            return [
                { tag: "into the empty box", before: "", selectAll: false, merge: true },
                { tag: "over the whole text", before: "old", selectAll: true, merge: true },
                { tag: "into the middle", before: "old", selectAll: false, merge: false },
            ]
        }

        function test_pasteSetsTheLineMergeFlagOnce(data) {
            var page = makePage()
            if (data.before !== "")
                type(page, data.before)
            page.input.editor().forceActiveFocus()
            if (data.selectAll)
                page.input.editor().selectAll()
            setClipboard("line one\nline two")
            $dispatch.clear()
            keyClick(Qt.Key_V, Qt.ControlModifier)
            var runs = translations()
            compare(runs.length, 1)
            compare(runs[0][4], data.merge)
            compare(runs[0][3], true)
            keyClick("x")
            runs = translations()
            compare(runs[runs.length - 1][4], false, "the flag lasts one change")
        }

        function test_inputStopsAt5000Characters() {
            var page = makePage()
            var e = page.input.editor()
            var text = ""
            for (var i = 0; i < 5010; ++i)
                text += String.fromCharCode(97 + i % 26)
            e.forceActiveFocus()
            e.insert(0, text)
            compare(page.input.text.length, 5000)
            compare(e.cursorPosition, 5000)
            compare(page.input.text, text.substring(0, 5000))
            var runs = translations()
            for (var r = 0; r < runs.length; ++r)
                verify(runs[r][0].length <= 5000, "no request beyond the limit")
            compare(runs[runs.length - 1][0].length, 5000)
            compare(findChild(page, "counter").text, "5000/5000")
            keyClick("z")
            compare(page.input.text.length, 5000)
        }

        // The source box keeps its maximum without half a character, and its caret ends
        // what is kept wherever the text came in.
        function test_cutAtTheMaximum_data() {
            return [
                { tag: "inserted near the start", before: 4990, at: 1, typed: "0123456789abcdefghij", kept: 5000 },
                { tag: "pair across the maximum", before: 4998, at: 4998, typed: "x\uD83D\uDE00y", kept: 4999 },
                { tag: "pair ending at the maximum", before: 4996, at: 4996, typed: "xy\uD83D\uDE00z", kept: 5000 },
            ]
        }

        function test_cutAtTheMaximum(data) {
            var page = makePage()
            var e = page.input.editor()
            var before = ""
            for (var i = 0; i < data.before; ++i)
                before += String.fromCharCode(97 + i % 26)
            e.forceActiveFocus()
            e.insert(0, before)
            e.cursorPosition = data.at
            e.insert(data.at, data.typed)
            var whole = before.substring(0, data.at) + data.typed + before.substring(data.at)
            compare(page.input.text, whole.substring(0, data.kept))
            compare(e.cursorPosition, data.kept)
            compare(findChild(page, "counter").text, data.kept + "/5000")
            var runs = translations()
            var last = runs[runs.length - 1][0]
            compare(last, page.input.text)
            var end = last.charCodeAt(last.length - 1)
            verify(end < 0xD800 || end > 0xDBFF, "no half character is sent")
        }

        function test_sourceChoice_data() {
            return [
                { tag: "with text", text: "hi", runs: [["hi", "ja", "en", false, false]] },
                { tag: "empty input", text: "", runs: [] },
            ]
        }

        function test_sourceChoice(data) {
            var page = makePage()
            if (data.text !== "")
                type(page, data.text)
            $dispatch.clear()
            findChild(page.sourceSelect, "picker").choose("日语", "ja")
            compare($state.textTransSourceLang, "ja")
            compare($state.textTransSourceLangAutoUpdate, false)
            compare(translations(), data.runs)
        }

        function test_targetChoice_data() {
            return [
                { tag: "with text", text: "hi", runs: [["hi", "auto", "ja", false, false]] },
                { tag: "empty input", text: "", runs: [] },
            ]
        }

        function test_targetChoice(data) {
            var page = makePage()
            if (data.text !== "")
                type(page, data.text)
            $dispatch.clear()
            findChild(page.targetSelect, "picker").choose("日语", "ja")
            compare($state.textTransTargetLang, "ja")
            compare($state.textTransSourceLangAutoUpdate, true, "only a source choice stops detection")
            compare(translations(), data.runs)
        }

        function test_targetFollowsTheSource() {
            var page = makePage()
            $state.textTransTargetLang = "ja"
            type(page, "hi")
            $dispatch.clear()
            // German translates into English only: the target gives way to it and
            // the text is translated once per change.
            findChild(page.sourceSelect, "picker").choose("德语", "de")
            compare($state.textTransSourceLang, "de")
            compare($state.textTransTargetLang, "en")
            var runs = translations()
            compare(runs[runs.length - 1], ["hi", "de", "en", false, false])
        }

        function test_stateChangesMoveTheSelectorsWithoutRequests() {
            var page = makePage()
            type(page, "hi")
            $dispatch.clear()
            $state.textTransSourceLang = "zh"
            $state.textTransTargetLang = "ja"
            compare(page.sourceSelect.selectValue, "zh")
            compare(page.targetSelect.selectValue, "ja")
            compare(translations().length, 0)
        }

        function test_historyOnlyWhileTheInputIsEmpty() {
            var page = makePage()
            var loader = page.historyLoader
            verify(loader.active)
            type(page, "a")
            verify(!loader.active)
            $dispatch.clear()
            keyClick(Qt.Key_Backspace)
            verify(loader.active)
            compare($dispatch.runsOf("refreshTransHistory"), [[true]], "each new history panel asks for a reload")
        }

        function test_clearButtonEmptiesTheInput() {
            var page = makePage()
            type(page, "abc")
            var clear = findChild(page.input, "clearButton")
            verify(clear.visible)
            mouseClick(clear)
            compare(page.input.text, "")
            verify(page.historyLoader.active)
            verify(!clear.visible)
        }

        function test_resultPicksSentenceAndCopies() {
            var page = makePage()
            type(page, "One. Two.")
            setResult("Eins. Zwei.", [{ "start": 0, "len": 4 }, { "start": 4, "len": 5 }],
                      [{ "start": 0, "len": 5 }, { "start": 5, "len": 6 }])
            compare(page.result.text, "Eins. Zwei.")
            compare(page.result.selectText2, "Eins.", "the first sentence is picked")
            compare(page.input.selectText2, "One.")
            var copySelected = findChild(page.result, "copySelectedButton")
            verify(copySelected.visible)
            $dispatch.clear()
            mouseClick(findChild(page.result, "copyAllButton"))
            mouseClick(copySelected)
            compare($dispatch.runsOf("copyText"), [["Eins. Zwei."], ["Eins."]])
            compare($dispatch.calls[0].controller, $dispatch.Ctrl_Global)
        }

        function test_newResultKeepsThePickedSentence() {
            var page = makePage()
            type(page, "One. Two.")
            setResult("Eins. Zwei.", [{ "start": 0, "len": 4 }, { "start": 4, "len": 5 }],
                      [{ "start": 0, "len": 5 }, { "start": 5, "len": 6 }])
            page.result.pick(page.result.rangeOf(1), true)
            compare(page.result.selectText2, " Zwei.")
            setResult("Un. Deux.", [{ "start": 0, "len": 4 }, { "start": 4, "len": 5 }],
                      [{ "start": 0, "len": 3 }, { "start": 3, "len": 6 }])
            compare(page.result.lastHighlightIndex, 1)
            compare(page.result.selectText2, " Deux.")
            setResult("", [], [])
            compare(page.result.lastHighlightIndex, -1)
            verify(!findChild(page.result, "copySelectedButton").visible)
        }

        function test_pickingOpensTheReferenceOnlyForSuggestedPairs_data() {
            return [
                { tag: "pair with suggestions", sug: { "auto": { "target": ["en"] } }, shown: true },
                { tag: "pair without", sug: { "zh": { "target": ["en"] } }, shown: false },
            ]
        }

        function test_pickingOpensTheReferenceOnlyForSuggestedPairs(data) {
            $state.textTransSugLangData = data.sug
            var page = makePage()
            type(page, "One. Two.")
            $dispatch.clear()
            setResult("Eins. Zwei.", [{ "start": 0, "len": 4 }, { "start": 4, "len": 5 }],
                      [{ "start": 0, "len": 5 }, { "start": 5, "len": 6 }])
            compare(page.detailLoader.active, data.shown)
            compare(page.historyLoader.active, false)
            if (data.shown) {
                compare($dispatch.runsOf("searchSuggestions"), [["One. Two.", "auto", "en"]])
                compare($state.textTransDynamicSugStc, "Eins.")
                compare(findChild(page, "scrollButton").visible, true)
                // Emptying the input brings the history back in its place.
                page.input.editor().selectAll()
                keyClick(Qt.Key_Delete)
                verify(page.historyLoader.active)
                verify(!page.detailLoader.active)
            } else {
                compare($dispatch.runsOf("searchSuggestions").length, 0)
            }
        }

        function test_hoveringAResultSentenceHoversItsSource() {
            var page = makePage()
            type(page, "One. Two.")
            setResult("Eins. Zwei.", [{ "start": 0, "len": 4 }, { "start": 4, "len": 5 }],
                      [{ "start": 0, "len": 5 }, { "start": 5, "len": 6 }])
            var e = page.result.editor()
            var r = e.positionToRectangle(8)
            var p = e.mapToItem(host, r.x + 2, r.y + r.height / 2)
            mouseMove(host, p.x - 30, p.y)
            mouseMove(host, p.x, p.y)
            tryCompare(page.input, "hoverText", " Two.")
            compare(page.result.hoverText, " Zwei.")
            mouseMove(host, 5, 5)
            tryCompare(page.input, "hoverText", "")
            compare(page.result.hoverText, "")
        }

        function clipboardText() {
            clipboardFeed.text = ""
            clipboardFeed.paste()
            return clipboardFeed.text
        }

        function pointAtResult(page, position) {
            var e = page.result.editor()
            var r = e.positionToRectangle(position)
            var p = e.mapToItem(host, r.x + 2, r.y + r.height / 2)
            mouseMove(host, p.x - 30, p.y)
            mouseMove(host, p.x, p.y)
        }

        // With the pointer resting on the result, the copy shortcut copies the picked
        // sentence wherever the focus is, and the focus stays where the user types.
        function test_copyByKeysOverTheResult_data() {
            return [
                { tag: "source box focused", focus: "input" },
                { tag: "result box focused", focus: "result" },
                { tag: "a button focused", focus: "button" },
                { tag: "smart editor focused", focus: "smartEditor" },
            ]
        }

        function test_copyByKeysOverTheResult(data) {
            var page = makePage()
            if (data.focus === "smartEditor") {
                openDetail(page)
                page.smartEditor().getFocus()
            } else {
                type(page, "One. Two.")
                setResult("Eins. Zwei.", [{ "start": 0, "len": 4 }, { "start": 4, "len": 5 }],
                          [{ "start": 0, "len": 5 }, { "start": 5, "len": 6 }])
                if (data.focus === "result")
                    page.result.editor().forceActiveFocus()
                else if (data.focus === "button")
                    findChild(page, "instantButton").forceActiveFocus()
            }
            var picked = page.result.selectText2
            verify(picked !== "")
            if (data.focus === "input")
                page.input.editor().cursorPosition = 3
            var focused = page.Window.activeFocusItem
            setClipboard("before")
            pointAtResult(page, 8)
            tryVerify(function() { return page.result.copiesPicked }, 5000)
            keySequence(StandardKey.Copy)
            compare(clipboardText(), picked)
            compare(page.Window.activeFocusItem, focused, "the pointer takes no focus")
            if (data.focus !== "input")
                return

            // Typed keys land at the caret, not over the hovered source sentence.
            tryCompare(page.input, "hoverText", " Two.")
            keyClick("x")
            compare(page.input.text, "Onex. Two.")
            compare(page.input.editor().cursorPosition, 4)
            // Away from the result the shortcut is the source box's own again.
            mouseMove(host, 5, 5)
            tryVerify(function() { return !page.result.copiesPicked }, 5000)
            compare(page.input.editor().cursorPosition, 4)
            page.input.editor().select(0, 3)
            keySequence(StandardKey.Copy)
            compare(clipboardText(), "One")
        }

        // Whatever the user types while the pointer rests on a result sentence lands at
        // the caret of the focused editor: a key, an input method's composition or its
        // committed text. The hovered source sentence is only marked, never replaced.
        function test_inputOverAHoveredSentence_data() {
            var rows = []
            var editors = ["source box", "smart editor"]
            var inputs = ["key", "preedit", "commit"]
            for (var i = 0; i < editors.length; ++i)
                for (var j = 0; j < inputs.length; ++j)
                    rows.push({ tag: editors[i] + ", " + inputs[j], editor: editors[i], input: inputs[j] })
            return rows
        }

        function test_inputOverAHoveredSentence(data) {
            var page = makePage()
            var e, before, typed, hoveredAt
            if (data.editor === "source box") {
                type(page, "One. Two.")
                setResult("Eins. Zwei.", [{ "start": 0, "len": 4 }, { "start": 4, "len": 5 }],
                          [{ "start": 0, "len": 5 }, { "start": 5, "len": 6 }])
                e = page.input.editor()
                before = "One. Two."
                typed = "Onex. Two."
                hoveredAt = 8
            } else {
                openDetail(page)
                page.smartEditor().getFocus()
                keyClick("A")
                keyClick("b")
                e = page.smartEditor().input.getEditor()
                before = "Ab"
                typed = "Axb"
                hoveredAt = 11
            }
            var source = page.input.text
            e.cursorPosition = data.editor === "source box" ? 3 : 1
            pointAtResult(page, hoveredAt)
            tryCompare(page.input, "hoverText", " Two.")
            verify(e.activeFocus)
            compare(e.selectedText, "", "the mark is not the editor's selection")

            if (data.input === "key") {
                keyClick("x")
            } else if (data.input === "preedit") {
                verify($testInputMethod.preedit("x"))
                compare(e.preeditText, "x")
                compare(e.text, before, "composing replaces nothing")
                if (data.editor === "source box") {
                    compare(page.input.hoverText, "", "the mark no longer fits the composed text")
                    // Nor is it drawn again while the composition lasts: the pointer
                    // leaves the result and comes back onto the sentence.
                    mouseMove(host, 5, 5)
                    tryCompare(page.result, "hoverText", "")
                    pointAtResult(page, hoveredAt)
                    tryCompare(page.result, "hoverText", " Zwei.")
                    compare(page.input.hoverText, "", "no mark while composing")
                    Frames.drawn(tc, page)
                    verify(!hoverColourShown(page.input, 0, e.length), "no mark is drawn")
                }
                verify($testInputMethod.commit("x"))
            } else {
                verify($testInputMethod.commit("x"))
            }
            compare(e.text, typed)
            compare(e.cursorPosition, data.editor === "source box" ? 4 : 2)
            compare(e.preeditText, "")
            if (data.editor === "smart editor")
                compare(page.input.text, source, "the source box is untouched")
            else
                compare(page.input.hoverText, "")
        }

        // Whether the window shows the hover colour between two positions of a box's text.
        function hoverColourShown(box, from, to) {
            var e = box.editor()
            var ra = e.positionToRectangle(from), rb = e.positionToRectangle(to)
            var a = e.mapToItem(host, ra.x, ra.y, ra.width, ra.height)
            var b = e.mapToItem(host, rb.x, rb.y, rb.width, rb.height)
            var image = grabImage(host)
            for (var x = Math.ceil(a.x) + 1; x < b.x; x += 2)
                for (var y = Math.ceil(a.y) + 1; y < a.y + a.height - 1; ++y)
                    if (Qt.colorEqual(image.pixel(x, y), "#e0eafa"))
                        return true
            return false
        }

        // The hover mark is drawn, follows the pointer and leaves the user's own
        // selection in both boxes as it was.
        function test_hoverMarkKeepsTheUserSelection() {
            var page = makePage()
            type(page, "One. Two.")
            setResult("Eins. Zwei.", [{ "start": 0, "len": 4 }, { "start": 4, "len": 5 }],
                      [{ "start": 0, "len": 5 }, { "start": 5, "len": 6 }])
            page.input.editor().select(0, 3)
            page.result.editor().select(1, 3)
            Frames.drawn(tc, page)
            verify(!hoverColourShown(page.input, 4, 9))

            pointAtResult(page, 8)
            tryCompare(page.input, "hoverText", " Two.")
            compare(page.result.hoverText, " Zwei.")
            Frames.drawn(tc, page)
            verify(hoverColourShown(page.input, 4, 9), "the source mark is drawn")
            verify(hoverColourShown(page.result, 5, 11), "the result mark is drawn")
            compare(page.input.selectText, "One")
            compare(page.result.selectText, "in")

            // Over the picked sentence nothing is hovered.
            pointAtResult(page, 2)
            tryCompare(page.input, "hoverText", "")
            compare(page.result.hoverText, "")
            pointAtResult(page, 8)
            tryCompare(page.input, "hoverText", " Two.")
            mouseMove(host, 5, 5)
            tryCompare(page.input, "hoverText", "")
            Frames.drawn(tc, page)
            verify(!hoverColourShown(page.input, 4, 9))
            compare(page.input.selectText, "One")
            compare(page.result.selectText, "in")
            compare(page.input.editor().cursorPosition, 3)
        }

        function caretInView(e, flick) {
            var r = e.cursorRectangle
            var p = e.mapToItem(flick, r.x, r.y)
            return p.y >= 0 && p.y + r.height <= flick.height
        }

        function longText(n) {
            var words = ["alpha ", "beta ", "gamma\n", "delta ", "epsilon "]
            var text = ""
            for (var i = 0; text.length < n; ++i)
                text += words[i % words.length]
            return text.substring(0, n)
        }

        function caretStaysInView(page, e, what) {
            tryVerify(function() { return caretInView(e, page.flick) }, 5000, what + ": the caret is in view")
            verify(page.flick.contentY > 0, what + ": the view has moved down")
        }

        // After a long paste and while typing at its end, the view follows the caret of
        // the editor the user types in.
        function test_caretStaysInView_data() {
            return [
                { tag: "source box, cut at the maximum", editor: "source", pasted: 5520, kept: 5000 },
                { tag: "source box", editor: "source", pasted: 3000, kept: 3000 },
                { tag: "smart editor", editor: "smart", pasted: 3000, kept: 3000 },
            ]
        }

        function test_caretStaysInView(data) {
            var page = makePage()
            var e
            if (data.editor === "source") {
                e = page.input.editor()
                e.forceActiveFocus()
            } else {
                openDetail(page)
                page.smartEditor().getFocus()
                e = page.smartEditor().input.getEditor()
            }
            setClipboard(longText(data.pasted))
            keySequence(StandardKey.Paste)
            compare(e.length, data.kept)
            compare(e.cursorPosition, data.kept)
            caretStaysInView(page, e, "after the paste")

            // Making room below the maximum, then new lines at the end.
            for (var i = 0; i < 10; ++i)
                keyClick(Qt.Key_Backspace)
            page.flick.contentY = 0
            for (var j = 0; j < 4; ++j) {
                keyClick(Qt.Key_Return)
                keyClick("z")
                caretStaysInView(page, e, "line " + j)
                // The whole page can be scrolled to its foot.
                tryVerify(function() {
                    return page.flick.contentHeight >= e.mapToItem(page.flick.contentItem, 0, e.height).y
                }, 5000, "the page scrolls to the editor's foot")
            }
        }

        // Waits until the page's view and the caret's place in it hold still over a
        // drawn frame.
        function settle(page, e) {
            var last = ""
            tryVerify(function() {
                Frames.drawn(tc, page)
                var now = [page.flick.contentY, page.flick.contentHeight, page.flick.height,
                           e.mapToItem(page.flick.contentItem, e.cursorRectangle.x, e.cursorRectangle.y).y].join()
                var same = now === last
                last = now
                return same
            }, 10000, "the layout settles")
        }

        // After a long text is replaced by a short one the view lies inside the content,
        // which may now be longer or shorter than the view, and shows the caret.
        function test_viewComesBackInsideTheContent_data() {
            return [
                { tag: "pasted, content longer than the view", height: 400, how: "paste" },
                { tag: "pasted, content shorter than the view", height: 860, how: "paste" },
                { tag: "typed over the whole text", height: 400, how: "type" },
                { tag: "joined by the service", height: 400, how: "joined" },
            ]
        }

        function test_viewComesBackInsideTheContent(data) {
            $state.textTransStreamed = false
            var page = createTemporaryObject(pageComponent, host, { "width": 900, "height": data.height })
            var e = page.input.editor()
            e.forceActiveFocus()
            setClipboard(longText(3000))
            keySequence(StandardKey.Paste)
            caretStaysInView(page, e, "after the long text")
            if (data.how === "joined") {
                $state.textTransSourceRequestBlock = 2
                $state.textTransSource = "short text"
                $state.textTransSourceTrigger = !$state.textTransSourceTrigger
            } else {
                keySequence(StandardKey.SelectAll)
                setClipboard("short text")
                if (data.how === "paste")
                    keySequence(StandardKey.Paste)
                else
                    keyClick("x")
            }
            settle(page, e)
            var f = page.flick
            verify(f.contentY >= 0 && f.contentY <= Math.max(0, f.contentHeight - f.height),
                   "the view (" + f.contentY + ") lies inside the content (" + f.contentHeight + " in "
                   + f.height + ")")
            verify(caretInView(e, f), "the caret is in view")
        }

        function test_joinedSourceReplacesTheInputWithoutANewRequest() {
            var page = makePage()
            type(page, "line one\nline two")
            $dispatch.clear()
            // What the controller does with the server's joined text.
            $state.textTransSourceRequestBlock = 2
            $state.textTransSource = "line one line two"
            $state.textTransSourceTrigger = !$state.textTransSourceTrigger
            compare(page.input.text, "line one line two")
            compare(translations().length, 0)
            compare($state.textTransSourceRequestBlock, 0)
            verify(page.input.editorFocused)
            keyClick("!")
            compare(translations(), [["line one line two!", "auto", "en", true, false]])
        }

        function test_joinedSourceEqualToTheInputLeavesNoBlock() {
            var page = makePage()
            type(page, "same")
            $state.textTransSourceRequestBlock = 2
            $state.textTransSource = "same"
            $state.textTransSourceTrigger = !$state.textTransSourceTrigger
            compare($state.textTransSourceRequestBlock, 0)
            $dispatch.clear()
            page.input.editor().selectAll()
            keyClick(Qt.Key_Delete)
            compare(translations(), [["", "auto", "en", true, false]])
            verify(page.historyLoader.active)
        }

        function test_translatingMark() {
            var page = makePage()
            var mark = findChild(page, "translatingMark")
            verify(!mark.visible)
            $state.textTransStatus = 1
            verify(mark.visible)
            $state.textTransStatus = 0
            verify(!mark.visible)
        }

        function test_historyDoubleClickTranslatesTheEntry() {
            var page = makePage()
            var history = page.historyLoader.item
            verify(history)
            history.model = fakeHistory
            var table = findChild(history, "historyTable")
            tryCompare(table, "rows", 2)
            Frames.drawn(tc, table)
            $dispatch.clear()
            mouseDoubleClickSequence(table, 40, 18)
            compare($state.textTransSourceLang, "zh")
            compare($state.textTransTargetLang, "en")
            compare(page.input.text, "早上好 世界")
            verify(page.input.editorFocused)
            var runs = translations()
            compare(runs[runs.length - 1], ["早上好 世界", "zh", "en", true, false])
        }
    
        function openDetail(page) {
            $state.textTransSugLangData = { "en": { "target": ["ja"] } }
            $state.textTransSourceLang = "en"
            $state.textTransTargetLang = "ja"
            type(page, "One <b>. Two.")
            setResult("Eins <b>. Zwei.", [{ "start": 0, "len": 8 }, { "start": 8, "len": 5 }],
                      [{ "start": 0, "len": 9 }, { "start": 9, "len": 6 }])
            verify(page.detailLoader.active)
            return page.detailLoader.item.editor
        }

        function test_theEditorOfAPickedPair() {
            var page = makePage()
            var editor = openDetail(page)
            compare($state.textTransDynamicSugStc, "Eins &lt;b&gt;.", "the picked sentence is shown as text")
            compare(editor.sentenceIndex, 0)
            $dispatch.clear()
            editor.getFocus()
            keyClick("E")
            var runs = $dispatch.runsOf("dynamicTransSuggestion")
            compare(runs[runs.length - 1], ["One <b>.", "en", "Eins <b>.", "ja", "E", 0, 1])
            var list = []
            for (var i = 0; i < 18; ++i)
                list.push({ "text": "ein" + i, "target": "E", "replace": "Ein" + i })
            $state.textTransDynamicSugIME = list
            $state.textTransDynamicSugIMEHasMore = true
            verify(editor.candidateWindow.visible)
            keyClick(Qt.Key_PageDown)
            compare($dispatch.runsOf("dynamicTransIme"), [["One <b>.", "en", "Eins <b>.", "ja", "E", 0, 1, 4]])
        }

        function test_confirmingShiftsTheLaterSentences() {
            var page = makePage()
            var editor = openDetail(page)
            editor.getFocus()
            for (var c of "Ein") keyClick(c)
            compare(editor.text, "Ein")
            $state.textTransResultHumanModified = false
            mouseClick(findChild(editor, "confirmButton"))
            compare(page.result.text, "Ein Zwei.")
            compare(page.result.sentenceIndexes, [{ "start": 0, "len": 3 }, { "start": 3, "len": 6 }])
            compare($state.textTransResultHumanModified, true)
            compare(page.result.lastHighlightIndex, 1, "the next sentence is picked")
            compare(page.result.selectText2, " Zwei.")
            compare(editor.sentenceIndex, 1)
            compare(editor.text, "", "a new sentence starts empty")
        }

        function test_insertButtonsAppendToTheEditor() {
            var page = makePage()
            var editor = openDetail(page)
            $state.textTransSelectSugTerms = [{ "source": "two", "trans": [{ "text": "zwei", "repo_name": "default" }] }]
            $state.qmlTextEditSelectedId = "someone"
            var terms = findChild(page, "termList")
            tryVerify(function() { return terms.visible && terms.height > 30 })
            Frames.drawn(tc, terms)
            // The insert button of the term's first translation, 10 in from its right end.
            mouseMove(terms, terms.width - 30, 30 + 25 + 12)
            mouseClick(terms, terms.width - 30, 30 + 25 + 12)
            compare(editor.text, "zwei")
            compare($state.qmlTextEditSelectedId, "")

            $state.textTransSelectPartSugStcs = ["zwo"]
            var tip = findChild(page, "tipPanel")
            verify(tip.visible)
            mouseClick(findChild(tip, "insertButton"))
            compare(editor.text, "zwei zwo")
            compare($state.textTransSelectPartSugStcs.length, 0)
            verify(!tip.visible)
        }
}
}
