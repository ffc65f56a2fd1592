import QtQuick 2.15
import QtTest 1.15
import "../shared"
import "qrc:/ui/pages/term"
import "qrc:/ui/pages/termSentence"
import "../shared/Frames.js" as Frames

// Both base windows in a real engine, with the real models over State and a recording
// "$dispatch". Every case runs for both kinds.
Item {
    id: host
    width: 100
    height: 100

    Component { id: termComponent; TermPage {} }
    Component { id: termSentComponent; TermSentPage {} }

    ShownTestCase {
        id: tc
        name: "RepoPage"

        property var win: null

        function kinds() {
            return [
                { tag: "term", component: termComponent, prefix: "termRepo", ctrl: 6, name: "term",
                  flag: "showTermWindow", listCode: 601, emptyList: "暂无术语库", emptyMatch: "暂无匹配术语库",
                  createTitle: "创建术语", editTitle: "修改术语", groupTitle: "创建术语库" },
                { tag: "termSent", component: termSentComponent, prefix: "termSentRepo", ctrl: 5, name: "termSent",
                  flag: "showTermSentWindow", listCode: 801, emptyList: "暂无例句库", emptyMatch: "暂无匹配例句库",
                  createTitle: "创建例句", editTitle: "修改例句", groupTitle: "创建例句库" },
            ]
        }

        function init() {
            $state.language = "zh"
            $state.retcode = 0
            $testBases.reset("termRepo")
            $testBases.reset("termSentRepo")
            $state.textTransLangData = {
                "en": { name: "英语", enName: "English", prio: 2, target: ["zh"] },
                "zh": { name: "中文", enName: "Chinese", prio: 3, target: ["en"] }
            }
        }
        function cleanup() {
            if (win)
                win.destroy()
            win = null
            $state.mainWindowSize = { "width": 1600, "height": 900, "minWidth": 960, "minHeight": 600 }
            wait(0)
        }

        function open(data, properties) {
            win = data.component.createObject(host, properties || {})
            verify(win)
            tryCompare(win, "visible", false) // the loader shows it; here it stays hidden until asked
            win.show()
            Frames.drawn(tc, win.contentItem)
            return win
        }
        function child(name) {
            var item = findChild(win.contentItem, name)
            verify(item, name)
            return item
        }
        function base(id, name, time) {
            return { id: id, name: name, exchange: "英语\u2192中文", sourceLang: "en", targetLang: "zh", reverse: false,
                     sentences: {}, sentenceCount: 0, pageCount: 0, createTime: time }
        }
        function entries(n) {
            var list = []
            for (var i = 0; i < n; ++i)
                list.push({ id: "e" + i, source: "source " + i, target: "target " + i })
            return list
        }
        function runs(action) { return $dispatch.runsOf(action) }

        function test_opening_data() { return kinds() }
        function test_opening(data) {
            $state[data.prefix + "SearchText"] = "from last time"
            $state.retcode = data.listCode
            $dispatch.clear()
            open(data)
            var calls = $dispatch.calls
            var inits = calls.filter(function(c) { return c.call === "initController" })
            compare(inits.length, 1)
            compare(inits[0].controller, data.ctrl)
            compare(runs("windowStateChange")[0], [data.name, true])
            // The room is asked for before the window sizes and places itself.
            var asked = calls.map(function(c) { return c.action })
            compare(runs("windowRoomInScreen"), [[data.name]])
            verify(asked.indexOf("windowRoomInScreen") < asked.indexOf("windowCenterInScreen"))
            compare($state[data.prefix + "SearchText"], "")
            compare(win.title, data.tag === "term" ? "术语库" : "例句库")

            verify(child("repoListLoading").running)
            verify(!child("repoListEmpty").visible)
            $state.retcode = data.listCode - 1
            verify(child("repoListEmpty").visible)
            compare(child("repoListEmptyText").text, data.emptyList)
            verify(child("noRepoPlaceholder").visible)

            // The list arrives: the oldest base is chosen and its first page asked for.
            $testBases.setBases(data.prefix, { a: base("a", "alpha", 3), b: base("b", "beta", 1), c: base("c", "gamma", 2),
                                               "$end": { id: "$end" } }, false)
            var table = child("repoTable")
            tryCompare(table, "rows", 3)
            compare($state[data.prefix + "CurId"], "b")
            verify(child("repoDetailPanel").visible)
            compare(child("repoDetailName").text, "beta")

            // Searching filters at once; nothing found names the search.
            child("repoSearch").setValue("a")
            tryCompare(table, "rows", 3)
            child("repoSearch").setValue("mm")
            tryCompare(table, "rows", 1)
            child("repoSearch").setValue("zz")
            tryCompare(table, "rows", 0)
            compare(child("repoListEmptyText").text, data.emptyMatch)
            child("repoSearch").setValue("")
            tryCompare(table, "rows", 3)
        }

        function test_choosingBasesAndEntries_data() { return kinds() }
        function test_choosingBasesAndEntries(data) {
            open(data)
            $testBases.setBases(data.prefix, { a: base("a", "alpha", 1), b: base("b", "beta", 2) }, false)
            var table = child("repoTable")
            tryCompare(table, "rows", 2)
            compare($state[data.prefix + "CurId"], "a")
            $dispatch.clear()
            mouseClick(table, 40, 36 + 18)
            compare($state[data.prefix + "CurId"], "b")
            compare(runs("updateRepoSentences"), [["b", true]])
            mouseClick(table, 40, 36 + 18)
            compare(runs("updateRepoSentences").length, 1)

            $testBases.setPage(data.prefix, "b", 0, entries(3), 3, 1)
            var entryTable = child("entryTable")
            tryCompare(entryTable, "rows", 3)
            compare($state[data.prefix + "SentIndex"], 0)
            var previous = child("fn_previous")
            var next = child("fn_next")
            verify(!previous.enable)
            verify(next.enable)
            mouseClick(next)
            compare($state[data.prefix + "SentIndex"], 1)
            mouseClick(entryTable, 100, 64 * 2 + 30)
            compare($state[data.prefix + "SentIndex"], 2)
            verify(!next.enable)
            verify(previous.enable)
            // A click on the selected row lets it go; the entry buttons then rest.
            mouseClick(entryTable, 100, 64 * 2 + 30)
            compare($state[data.prefix + "SentIndex"], -1)
            verify(!child("fn_deleteEntry").enable)
            mouseClick(entryTable, 100, 30)

            $dispatch.clear()
            mouseClick(child("fn_deleteEntry"))
            compare(runs("deleteRepoSent"), [["e0", "b", "source 0", "target 0"]])
            mouseClick(child("fn_copyTarget"))
            compare(runs("copyText"), [["target 0"]])

            $state.retcode = data.listCode + 100
            verify(child("repoDetailLoading").running)
        }

        function test_entryPopup_data() { return kinds() }
        function test_entryPopup(data) {
            open(data)
            $testBases.setBases(data.prefix, { b: base("b", "beta", 2) }, false)
            $testBases.setPage(data.prefix, "b", 0, entries(2), 2, 1)
            tryCompare(child("entryTable"), "rows", 2)
            $dispatch.clear()

            mouseClick(child("fn_addEntry"))
            var pop = win.pairPop
            tryCompare(pop, "opened", true)
            compare(findChild(pop.contentItem, "pairPopTitle").text, data.createTitle)
            findChild(pop.contentItem, "pairSourceArea").text = "only a source"
            mouseClick(findChild(pop.contentItem, "pairPopOk"))
            verify(pop.opened)
            compare(runs("addRepoSent").length, 0)
            // A side of only spaces or line breaks would be refused: the pop-up stays for a fix.
            findChild(pop.contentItem, "pairTargetArea").text = "  \n\t "
            mouseClick(findChild(pop.contentItem, "pairPopOk"))
            verify(pop.opened)
            compare(runs("addRepoSent").length, 0)
            findChild(pop.contentItem, "pairTargetArea").text = " a target "
            mouseClick(findChild(pop.contentItem, "pairPopOk"))
            tryCompare(pop, "opened", false)
            compare(runs("addRepoSent"), [["b", "only a source", " a target "]])

            mouseDoubleClickSequence(child("entryTable"), 100, 64 + 30)
            tryCompare(pop, "opened", true)
            compare($state[data.prefix + "SentIndex"], 1)
            compare(findChild(pop.contentItem, "pairPopTitle").text, data.editTitle)
            compare(findChild(pop.contentItem, "pairSourceArea").text, "source 1")
            findChild(pop.contentItem, "pairTargetArea").text = "changed"
            mouseClick(findChild(pop.contentItem, "pairPopOk"))
            tryCompare(pop, "opened", false)
            compare(runs("updateRepoSent"), [["e1", "b", "source 1", "changed"]])
        }

        function test_createBasePopup_data() { return kinds() }
        function test_createBasePopup(data) {
            open(data)
            $dispatch.clear()
            mouseClick(child("repoAddButton"))
            var pop = win.groupPop
            tryCompare(pop, "opened", true)
            compare(findChild(pop.contentItem, "groupPopTitle").text, data.groupTitle)
            mouseClick(findChild(pop.contentItem, "groupPopOk"))
            verify(pop.opened)
            compare(runs("addRepo").length, 0)
            findChild(pop.contentItem, "groupNameInput").setValue("   ")
            mouseClick(findChild(pop.contentItem, "groupPopOk"))
            verify(pop.opened)
            compare(runs("addRepo").length, 0)
            findChild(pop.contentItem, "groupNameInput").setValue("My base")
            mouseClick(findChild(pop.contentItem, "groupPopOk"))
            tryCompare(pop, "opened", false)
            // Chinese ranks first among the sources; English outranks it among its targets.
            compare(runs("addRepo"), [["My base", "zh", "en", true]])
            // Opening again starts with an empty name.
            mouseClick(child("repoAddButton"))
            tryCompare(pop, "opened", true)
            compare(pop.nameValue, "")
            pop.close()
        }

        function test_deleteBaseButton_data() { return kinds() }
        function test_deleteBaseButton(data) {
            open(data)
            verify(!child("repoDeleteButton").enable)
            $testBases.setBases(data.prefix, { b: base("b", "beta", 2) }, false)
            tryCompare(child("repoDeleteButton"), "enable", true)
            $dispatch.clear()
            mouseClick(child("repoDeleteButton"))
            compare(runs("deleteRepo"), [["b", "beta", "en", "zh", false]])
        }

        // The main window's minimum is the floor; the content raises it only where the
        // main window's is smaller than the header, the tools and one entry need. At any
        // width the entry columns stay under their headers.
        function test_minimumSize_data() {
            var rows = []
            for (var kind of kinds()) {
                rows.push(Object.assign({}, kind, { tag: kind.tag + "-main window's", minWidth: 860, minHeight: 524,
                                                    contentWins: false }))
                rows.push(Object.assign({}, kind, { tag: kind.tag + "-content's", minWidth: 300, minHeight: 200,
                                                    contentWins: true }))
            }
            return rows
        }
        function test_minimumSize(data) {
            $state.mainWindowSize = { "width": 1024, "height": 576, "minWidth": data.minWidth, "minHeight": data.minHeight }
            open(data)
            $testBases.setBases(data.prefix, { a: base("a", "alpha", 1) }, false)
            $testBases.setPage(data.prefix, "a", 0, entries(3), 3, 1)
            tryVerify(function() { return win.minimumHeight > 0 })
            if (data.contentWins) {
                verify(win.minimumWidth > data.minWidth && win.minimumHeight > data.minHeight,
                       win.minimumWidth + "x" + win.minimumHeight)
            } else {
                compare(win.minimumWidth, data.minWidth)
                compare(win.minimumHeight, data.minHeight)
            }
            win.width = win.minimumWidth
            win.height = win.minimumHeight
            tryCompare(win.contentItem, "width", win.minimumWidth)
            var header = child("entryHeaderSource")
            // A cell of the first row (the view's delegates are no QObject children).
            var table = child("entryTable")
            tryVerify(function() { return table.rows > 0 })
            var cell = null
            tryVerify(function() {
                for (var i = 0; i < table.contentItem.children.length && !cell; ++i)
                    cell = findChild(table.contentItem.children[i], "entrySource")
                return cell !== null
            })
            tryVerify(function() { return Math.abs(cell.width - header.width) <= 1 },
                      Frames.ceiling, "the entry column (" + cell.width + ") follows its header (" + header.width + ")")
            var tools = child("repoFunctionRow")
            verify(tools.y >= child("repoShareSelect").mapToItem(tools.parent, 0, 0).y + child("repoShareSelect").height,
                   "the tools start under the header")
        }

        // The room the window opened with bounds its size and its minimum, also when its
        // content asks for more later (a larger font).
        function test_keepsWithinItsRoom_data() { return kinds() }
        function test_keepsWithinItsRoom(data) {
            $state.mainWindowSize = { "width": 1024, "height": 576, "minWidth": 860, "minHeight": 524 }
            open(data, { room: Qt.size(700, 300) })
            $testBases.setBases(data.prefix, { a: base("a", "alpha", 1) }, false)
            $testBases.setPage(data.prefix, "a", 0, entries(3), 3, 1)
            tryVerify(function() { return win.minimumHeight > 0 })
            compare(win.width, 700)
            compare(win.height, 300)
            compare(win.minimumHeight, 300)
            $testFont.use(2)
            verify(win.neededHeight > 300, win.neededHeight)
            compare(win.minimumWidth, 700)
            compare(win.minimumHeight, 300)
            compare(win.height, 300)
            $testFont.use(0)
        }

        // The minimum follows what changes after the window opened (the base it shows,
        // the font, its width, the language): the same as that of a window opened afresh on the same
        // content at the same width, and never below what the laid-out rows take.
        function test_minimumFollowsChanges_data() {
            var rows = []
            for (var kind of kinds()) {
                for (var change of ["base chosen", "font grows", "narrowed", "language"])
                    rows.push(Object.assign({}, kind, { tag: kind.tag + "-" + change, change: change }))
            }
            return rows
        }
        function test_minimumFollowsChanges(data) {
            $state.mainWindowSize = { "width": 1024, "height": 576, "minWidth": 300, "minHeight": 200 }
            open(data)
            win.width = 700
            Frames.drawn(tc, win.contentItem)
            var chosen = function() {
                $testBases.setBases(data.prefix, { a: base("a", "a base with a rather long name", 1) }, false)
                $testBases.setPage(data.prefix, "a", 0, entries(3), 3, 1)
                tryVerify(function() { return child("entryTable").rows > 0 })
            }
            try {
                if (data.change === "base chosen") {
                    chosen()
                } else {
                    chosen()
                    Frames.drawn(tc, win.contentItem)
                    if (data.change === "font grows") {
                        $testFont.use(2)
                    } else if (data.change === "language") {
                        $state.language = "en"
                        verify($testTranslator.use("en"))
                    } else {
                        win.width = 560
                    }
                }
                Frames.drawn(tc, win.contentItem)
                var fresh = createTemporaryObject(data.component, host)
                fresh.show()
                fresh.width = win.width
                Frames.drawn(tc, fresh.contentItem)
                compare(findChild(fresh.contentItem, "repoDetailName").text, child("repoDetailName").text)
                compare(win.minimumWidth + "x" + win.minimumHeight, fresh.minimumWidth + "x" + fresh.minimumHeight)
                var tools = child("repoFunctionRow")
                var facts = child("repoDetailName").parent
                verify(win.minimumHeight >= child("repoTitleBar").height + facts.height + tools.height + 32 + 64 + 2 + 52,
                       "the rows as laid out (" + facts.height + " and " + tools.height + ") fit in " + win.minimumHeight)
                fresh.destroy()
            } finally {
                $testFont.use(0)
                $testTranslator.use("zh")
            }
        }

        function test_closeAndDestroy_data() { return kinds() }
        function test_closeAndDestroy(data) {
            $state[data.flag] = true
            open(data)
            $dispatch.clear()
            win.close()
            compare($state[data.flag], false)
            compare(runs("windowStateChange"), [[data.name, false]])
            verify(win.visible) // the close is refused; the loader unloads the window
            win.destroy()
            win = null
            wait(0)
            var releases = $dispatch.calls.filter(function(c) { return c.call === "releaseController" })
            compare(releases.length, 1)
            compare(releases[0].controller, data.ctrl)
        }
    }
}
