import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import "qrc:/ui/pages/term"
import "qrc:/ui/pages/termSentence"
import "qrc:/ui/pages/fileTrans"
import "../shared/Frames.js" as Frames

// The base windows and the document page by keyboard alone, with real key events on
// the real pages: each case starts with the focus on one item, presses keys, and
// names the item that must have the focus then (drawing its ring) or what must have
// happened.
Item {
    id: top
    width: 100
    height: 100

    Component { id: termComponent; TermPage {} }
    Component { id: termSentComponent; TermSentPage {} }
    Component {
        id: filesComponent
        Window {
            width: 1000
            height: 760
            readonly property alias page: filePage
            FileTransPage { id: filePage; anchors.fill: parent }
        }
    }

    TestCase {
        id: tc
        name: "BaseKeys"
        when: windowShown

        property var win: null

        readonly property var kinds: [
            { kind: "term", component: termComponent, prefix: "termRepo", flag: "showTermWindow" },
            { kind: "sentences", component: termSentComponent, prefix: "termSentRepo", flag: "showTermSentWindow" },
        ]

        readonly property var documents: [
            { "file_id": "done", "file_name": "report.docx", "source_type": "docx", "source_lang": "en",
              "target_lang": "zh", "progress": 100, "create_time": "2026-12-14 10:00:00", "trans_status": "completed" },
            { "file_id": "failed", "file_name": "scan.pdf", "source_type": "pdf", "source_lang": "en",
              "target_lang": "zh", "progress": 5, "create_time": "2026-12-14 10:01:00", "trans_status": "aborted" },
            { "file_id": "queued", "file_name": "notes.txt", "source_type": "txt", "source_lang": "en",
              "target_lang": "zh", "progress": 11, "create_time": "2026-12-14 10:02:00",
              "trans_status": "translate_waiting" },
        ]

        function init() {
            $dispatch.clear()
            $state.language = "zh"
            $state.retcode = 0
            $testBases.reset("termRepo")
            $testBases.reset("termSentRepo")
            $state.textTransLangData = {
                "en": { name: "英语", enName: "English", prio: 2, target: ["zh"] },
                "zh": { name: "中文", enName: "Chinese", prio: 3, target: ["en"] }
            }
            $state.fileTransLangData = {
                "zh": { "name": "中文", "enName": "Chinese", "group": "z", "prio": 2, "target": ["en"] },
                "en": { "name": "英语", "enName": "English", "group": "y", "prio": 1, "target": ["zh"] }
            }
            $state.fileTransSourceLang = "en"
            $state.fileTransTargetLang = "zh"
            $state.fileTransStatus = 0
            $testFileHistory.setRows([])
        }
        function cleanup() {
            if (win)
                win.destroy()
            win = null
            wait(0)
            $state.showTermWindow = false
            $state.showTermSentWindow = false
            $testFileHistory.setRows([])
        }

        // Shown, drawn and active, so that key presses reach it.
        function show(w) {
            win = w
            verify(win)
            Frames.shown(tc, win)
        }

        function base(id, name, time) {
            return { id: id, name: name, exchange: "英语\u2192中文", sourceLang: "en", targetLang: "zh", reverse: false,
                     sentences: {}, sentenceCount: 0, pageCount: 0, createTime: time }
        }

        // Two bases, the first chosen, showing the first of three pages of three entries
        // with the first entry selected.
        function openBases(kind) {
            $state[kind.flag] = true
            show(kind.component.createObject(top))
            $testBases.setBases(kind.prefix, { a: base("a", "alpha", 1), b: base("b", "beta", 2) }, false)
            tryCompare(item("repoTable"), "rows", 2)
            var list = []
            for (var i = 0; i < 3; ++i)
                list.push({ id: "e" + i, source: "source " + i, target: "target " + i })
            $testBases.setPage(kind.prefix, "a", 0, list, 9, 3)
            tryCompare(item("entryTable"), "rows", 3)
            tryCompare($state, kind.prefix + "SentIndex", 0)
            Frames.drawn(tc, win)
            $dispatch.clear()
        }

        function openDocuments() {
            show(filesComponent.createObject(top))
            $testFileHistory.setRows(documents)
            tryCompare(item("fileHistoryTable"), "rows", 3)
            Frames.drawn(tc, win)
            $dispatch.clear()
        }

        // An item by object name; "pager:<kind or page label>" names a pager button,
        // "row:<file id>/<button>" a button of a document's row.
        function item(name) {
            var found = null
            if (name.indexOf("pager:") === 0) {
                var bar = findChild(win.contentItem, "entryPageBar")
                for (var i = 0; i < bar.children.length && !found; ++i) {
                    var entry = bar.children[i].modelData
                    if (entry && (entry.kind === name.substring(6) || entry.label === name.substring(6)))
                        found = bar.children[i]
                }
            } else if (name.indexOf("row:") === 0) {
                var parts = name.substring(4).split("/")
                found = findChild(findChild(win.contentItem, "fileRow_" + parts[0]), parts[1])
            } else {
                found = findChild(win.contentItem, name)
            }
            verify(found, name)
            return found
        }

        // The ring that must show while an item has the focus.
        function ringOf(name) {
            var rings = { "repoTable": "repoTableFocusRing", "entryTable": "entryTableFocusRing" }
            if (rings[name])
                return item(rings[name])
            if (name === "fileHistoryTable") {
                var table = item(name)
                for (var i = 0; i < table.contentItem.children.length; ++i) {
                    var row = table.contentItem.children[i]
                    if (row.keyRow)
                        return findChild(row, "rowFocusRing")
                }
                return null
            }
            // Its own ring, not one of a child's.
            var focused = item(name)
            for (var j = 0; j < focused.children.length; ++j)
                if (focused.children[j].objectName === "focusRing")
                    return focused.children[j]
            return null
        }

        function press(keys) {
            for (var i = 0; i < keys.length; ++i) {
                if (Array.isArray(keys[i]))
                    keyClick(keys[i][0], keys[i][1])
                else
                    keyClick(keys[i])
            }
        }

        function hasFocus(name) {
            var it = item(name)
            // The item itself, not a child of it.
            return it.inputFocused !== undefined ? it.inputFocused : win.activeFocusItem === it
        }

        function focusOn(name) {
            var it = item(name)
            if (it.setFocus !== undefined)
                it.setFocus(true)
            else
                it.forceActiveFocus(Qt.TabFocusReason)
            verify(hasFocus(name), name + " takes the focus")
        }

        // surface: "bases" (run for both kinds) or "documents"; from: the focused item;
        // keys; then any of focus (the item focused after, ring drawn), run (an action
        // sent with its arguments), state (State members by the kind's prefix), opened
        // (a pop-up of the window).
        function test_keys_data() {
            var rows = [
                { tag: "Tab leaves the search for the list", surface: "bases", from: "repoSearch",
                  keys: [Qt.Key_Tab], focus: "repoTable" },
                { tag: "Backtab from the list goes back to the search", surface: "bases", from: "repoTable",
                  keys: [[Qt.Key_Tab, Qt.ShiftModifier]], focus: "repoSearch" },
                { tag: "list, +, delete", surface: "bases", from: "repoTable",
                  keys: [Qt.Key_Tab, Qt.Key_Tab], focus: "repoDeleteButton" },
                { tag: "Down in the list chooses the next base", surface: "bases", from: "repoTable",
                  keys: [Qt.Key_Down], focus: "repoTable", state: { CurId: "b" },
                  run: ["updateRepoSentences", ["b", true]] },
                { tag: "Up at the top stays", surface: "bases", from: "repoTable",
                  keys: [Qt.Key_Up], state: { CurId: "a" }, run: ["updateRepoSentences", null] },
                { tag: "Delete in the list asks to delete the base", surface: "bases", from: "repoTable",
                  keys: [Qt.Key_Delete], run: ["deleteRepo", ["a", "alpha", "en", "zh", false]] },
                { tag: "Space on + opens the new-base form", surface: "bases", from: "repoAddButton",
                  keys: [Qt.Key_Space], opened: "groupPop" },
                { tag: "Return on delete asks to delete the base", surface: "bases", from: "repoDeleteButton",
                  keys: [Qt.Key_Return], run: ["deleteRepo", ["a", "alpha", "en", "zh", false]] },
                { tag: "a tool by Space", surface: "bases", from: "fn_copyTarget",
                  keys: [Qt.Key_Space], focus: "fn_copyTarget", run: ["copyText", ["target 0"]] },
                { tag: "Next by Return", surface: "bases", from: "fn_next",
                  keys: [Qt.Key_Return], state: { SentIndex: 1 } },
                { tag: "Next going disabled hands the focus on and is no stop", surface: "bases", from: "fn_next",
                  keys: [Qt.Key_Return, Qt.Key_Return, Qt.Key_Tab, Qt.Key_Backtab], focus: "entryTable",
                  state: { SentIndex: 2 } },
                { tag: "arrows move among the entries", surface: "bases", from: "entryTable",
                  keys: [Qt.Key_Down, Qt.Key_Down, Qt.Key_Down, Qt.Key_Up], focus: "entryTable",
                  state: { SentIndex: 1 } },
                { tag: "End, then Return edits that entry", surface: "bases", from: "entryTable",
                  keys: [Qt.Key_End, Qt.Key_Return], state: { SentIndex: 2 }, opened: "pairPop" },
                { tag: "Delete in the entries asks to delete the entry", surface: "bases", from: "entryTable",
                  keys: [Qt.Key_Down, Qt.Key_Delete], run: ["deleteRepoSent", ["e1", "a", "source 1", "target 1"]] },
                { tag: "Tab from the entries to the pager", surface: "bases", from: "entryTable",
                  keys: [Qt.Key_Tab], focus: "pager:1" },
                { tag: "the pager's next page keeps the focus", surface: "bases", from: "pager:next",
                  keys: [Qt.Key_Space], focus: "pager:next", state: { SentPage: 1 },
                  run: ["updateRepoSentences", ["a", false]] },
                { tag: "a page number by Return", surface: "bases", from: "pager:3",
                  keys: [Qt.Key_Return], focus: "pager:3", state: { SentPage: 2 } },

                { tag: "Space on the upload area chooses files", surface: "documents", from: "uploadArea",
                  keys: [Qt.Key_Space], focus: "uploadArea", run: ["transWithBrowser", ["en", "zh"]] },
                { tag: "Return on the upload area chooses files", surface: "documents", from: "uploadArea",
                  keys: [Qt.Key_Return], run: ["transWithBrowser", ["en", "zh"]] },
                { tag: "Tab from the upload area into the list", surface: "documents", from: "uploadArea",
                  keys: [Qt.Key_Tab], focus: "fileHistoryTable" },
            ]
            var out = []
            for (var i = 0; i < rows.length; ++i) {
                if (rows[i].surface !== "bases") {
                    out.push(rows[i])
                    continue
                }
                for (var k = 0; k < kinds.length; ++k) {
                    var row = Object.assign({}, rows[i])
                    row.tag = kinds[k].kind + ": " + rows[i].tag
                    row.kind = kinds[k]
                    out.push(row)
                }
            }
            return out
        }
        function test_keys(data) {
            if (data.surface === "bases")
                openBases(data.kind)
            else
                openDocuments()
            focusOn(data.from)
            press(data.keys)
            if (data.focus) {
                verify(hasFocus(data.focus), data.focus + " has the focus")
                var ring = ringOf(data.focus)
                if (ring)
                    verify(ring.visible, "the ring of " + data.focus + " shows")
                else
                    verify(item(data.focus).inputFocused !== undefined, data.focus + " draws a ring")
            }
            if (data.run) {
                if (data.run[1] === null)
                    compare($dispatch.runsOf(data.run[0]), [])
                else
                    compare($dispatch.runsOf(data.run[0]), [data.run[1]])
            }
            for (var key in data.state || {})
                compare($state[data.kind.prefix + key], data.state[key], key)
            if (data.opened)
                tryCompare(win[data.opened], "opened", true)
        }

        // The whole Tab order of a base window, once round: disabled buttons (here
        // "previous" on the first entry and the pager's "previous page") are passed by.
        function test_tabOrder_data() {
            return kinds.map(function(k) { return { tag: k.kind, kind: k } })
        }
        function test_tabOrder(data) {
            openBases(data.kind)
            var order = ["repoSearch", "repoTable", "repoAddButton", "repoDeleteButton", "repoShareSelect",
                         "fn_whitespace", "fn_addEntry", "fn_deleteEntry", "fn_copySource", "fn_copyTarget",
                         "fn_editEntry", "fn_next", "entryTable", "pager:1", "pager:2", "pager:3", "pager:next",
                         "repoSearch"]
            focusOn(order[0])
            for (var i = 1; i < order.length; ++i) {
                keyClick(Qt.Key_Tab)
                verify(hasFocus(order[i]), "Tab step " + i + " reaches " + order[i]
                       + ", not " + win.activeFocusItem + " " + win.activeFocusItem.objectName)
            }
            for (var j = order.length - 2; j >= 0; --j) {
                keyClick(Qt.Key_Backtab)
                verify(hasFocus(order[j]), "Backtab reaches " + order[j])
            }
        }

        // Pressing a pager button that then goes (the last page's "next") leaves the focus
        // on the page now current, not nowhere.
        function test_pagerFocusStaysWhenItsButtonGoes_data() {
            return kinds.map(function(k) { return { tag: k.kind, kind: k } })
        }
        function test_pagerFocusStaysWhenItsButtonGoes(data) {
            openBases(data.kind)
            focusOn("pager:2")
            keyClick(Qt.Key_Tab)
            verify(hasFocus("pager:3"))
            keyClick(Qt.Key_Space)
            compare($state[data.kind.prefix + "SentPage"], 2)
            verify(!item("pager:next").enable)
            verify(hasFocus("pager:3"))
            keyClick(Qt.Key_Tab)
            verify(hasFocus("repoSearch"), "the disabled next page is passed by")
        }

        // In the document list the arrows move the row the keyboard is on, and Tab goes
        // on to that row's buttons only, then out of the list.
        function test_documentRows() {
            openDocuments()
            focusOn("uploadArea")
            keyClick(Qt.Key_Tab)
            verify(hasFocus("fileHistoryTable"))
            var history = item("fileTransHistory")
            compare(history.keyRow, 0)
            var ids = ["done", "failed", "queued"]
            // The model's order, newest first or not: learnt from the rows.
            var rowIds = []
            var table = item("fileHistoryTable")
            for (var r = 0; r < 3; ++r) {
                for (var c = 0; c < table.contentItem.children.length; ++c) {
                    var d = table.contentItem.children[c]
                    if (d.keyRow !== undefined && d.y === r * 80)
                        rowIds.push(d.objectName.substring(8))
                }
            }
            compare(rowIds.length, 3)
            var doneRow = rowIds.indexOf("done")
            for (var s = 0; s < doneRow; ++s)
                keyClick(Qt.Key_Down)
            compare(history.keyRow, doneRow)
            verify(ringOf("fileHistoryTable").visible)

            keyClick(Qt.Key_Tab)
            verify(hasFocus("row:done/downloadButton"))
            verify(ringOf("row:done/downloadButton").visible)
            keyClick(Qt.Key_Space)
            compare($dispatch.runsOf("downloadTransHistory"), [["done"]])
            keyClick(Qt.Key_Tab)
            verify(hasFocus("row:done/removeButton"))
            keyClick(Qt.Key_Return)
            compare($dispatch.runsOf("removeTransHistory"),
                    [[{ "id": "done", "name": "report.docx", "time": "2026-12-14 10:00:00", "cancel": false }]])
            // Out of the list: no button of another row is a stop.
            keyClick(Qt.Key_Tab)
            for (var i = 0; i < ids.length; ++i) {
                var names = ["downloadButton", "removeButton", "cancelButton"]
                for (var n = 0; n < names.length; ++n)
                    verify(!item("row:" + ids[i] + "/" + names[n]).activeFocus, ids[i] + " " + names[n])
            }
            verify(!hasFocus("fileHistoryTable"))

            // Back into the list by Backtab, then on the list itself; a queued one offers
            // its cancel button.
            keyClick(Qt.Key_Backtab)
            verify(hasFocus("row:done/removeButton"))
            keyClick(Qt.Key_Up)
            verify(hasFocus("fileHistoryTable"), "the arrows leave the focus on the list")
            focusOn("uploadArea")
            keyClick(Qt.Key_Tab)
            verify(hasFocus("fileHistoryTable"), "Tab enters at the list, not at the button last focused")
            keyClick(Qt.Key_Home)
            var queuedRow = rowIds.indexOf("queued")
            for (var t = 0; t < queuedRow; ++t) {
                keyClick(Qt.Key_Down)
            }
            compare(history.keyRow, queuedRow)
            var cancel = item("row:queued/cancelButton")
            verify(cancel.visible && cancel.activeFocusOnTab, "the queued row's cancel is a stop")
            keyClick(Qt.Key_Tab)
            verify(hasFocus("row:queued/cancelButton"), "not " + win.activeFocusItem + " " + win.activeFocusItem.objectName)
            keyClick(Qt.Key_Space)
            compare($dispatch.runsOf("removeTransHistory")[1][0].cancel, true)
        }

        // With no direction chosen the keyboard gets the same warning as a click.
        function test_uploadWithoutDirection() {
            $state.fileTransSourceLang = ""
            openDocuments()
            focusOn("uploadArea")
            keyClick(Qt.Key_Return)
            compare($dispatch.runsOf("warn"), [["请先选择翻译方向"]])
            compare($dispatch.runsOf("transWithBrowser"), [])
        }
    }
}
