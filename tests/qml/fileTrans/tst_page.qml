import QtQuick 2.15
import QtTest 1.15
import "../shared"
import "../shared/Frames.js" as Frames

Item {
    id: host
    width: 1200
    height: 860

    readonly property var langs: ({
        "zh": { "name": "中文", "enName": "Chinese", "group": "z", "prio": 2, "target": ["en", "de"] },
        "en": { "name": "英语", "enName": "English", "group": "y", "prio": 1, "target": ["zh", "de"] },
        "de": { "name": "德语", "enName": "German", "group": "d", "prio": -1, "target": ["en", "zh"] }
    })

    readonly property var records: [
        { "file_id": "done", "file_name": "report.docx", "source_type": "docx", "source_lang": "en", "target_lang": "zh",
          "progress": 100, "create_time": "2026-12-14 10:00:00.5", "trans_status": "completed" },
        { "file_id": "failed", "file_name": "scan.pdf", "source_type": "pdf", "source_lang": "en", "target_lang": "zh",
          "progress": 5, "create_time": "2026-12-14 10:01:00", "trans_status": "aborted",
          "error_message": "The local service cannot read pdf documents" },
        { "file_id": "queued", "file_name": "notes.txt", "source_type": "txt", "source_lang": "en", "target_lang": "zh",
          "progress": 11, "create_time": "2026-12-14 10:02:00", "trans_status": "translate_waiting" },
        { "file_id": "running", "file_name": "deck.pptx", "source_type": "pptx", "source_lang": "en", "target_lang": "zh",
          "progress": 45, "create_time": "2026-12-14 10:03:00", "trans_status": "translating" }
    ]

    ShownTestCase {
        id: tc
        name: "FileTransPage"

        property var pageComponent: null
        property var mainComponent: null

        function initTestCase() {
            pageComponent = Qt.createComponent("qrc:/ui/pages/fileTrans/FileTransPage.qml")
            compare(pageComponent.status, Component.Ready, pageComponent.errorString())
            mainComponent = Qt.createComponent("qrc:/ui/pages/main/MainPage.qml")
            compare(mainComponent.status, Component.Ready, mainComponent.errorString())
        }

        function init() {
            $state.language = "zh"
            $state.fileTransLangData = host.langs
            $state.fileTransSourceLang = ""
            $state.fileTransTargetLang = ""
            $state.fileTransStatus = 0
            $state.quickTransfileData = { "path": "", "name": "", "type": "", "typeValid": false }
            $testFileHistory.setRows([])
            $dispatch.clear()
        }

        // What a test that changes the font, the screen or the language leaves behind.
        function cleanup() {
            host.width = 1200
            host.height = 860
            $testFont.use(0)
            $testScreen.use(1600, 900)
            if ($state.language !== "zh") {
                $state.language = "zh"
                verify($testTranslator.use("zh"))
            }
            $state.mainCurPage = ""
        }

        function makePage() {
            var page = createTemporaryObject(pageComponent, host, { "width": host.width, "height": host.height })
            verify(page)
            Frames.drawn(tc, page)
            return page
        }

        function test_controllerFollowsThePage() {
            var page = makePage()
            compare($dispatch.calls[0].call, "initController")
            compare($dispatch.calls[0].controller, $dispatch.Ctrl_FileTrans)
            page.destroy()
            wait(0)
            var last = $dispatch.calls[$dispatch.calls.length - 1]
            compare(last.call, "releaseController")
            compare(last.controller, $dispatch.Ctrl_FileTrans)
        }

        function test_uploadAreaClick() {
            var page = makePage()
            var area = findChild(page, "uploadArea")
            $dispatch.clear()
            mouseClick(area)
            compare($dispatch.runsOf("warn"), [["请先选择翻译方向"]])
            compare($dispatch.runsOf("transWithBrowser"), [])

            $state.fileTransSourceLang = "en"
            $state.fileTransTargetLang = "zh"
            mouseClick(area)
            compare($dispatch.runsOf("transWithBrowser"), [["en", "zh"]])
        }

        function test_selectorsWriteTheDirection() {
            var page = makePage()
            var source = findChild(page, "sourceSelect")
            var target = findChild(page, "targetSelect")
            // Nothing chosen after mounting.
            compare(source.selectValue, "")
            verify(source.select("en"))
            compare($state.fileTransSourceLang, "en")
            verify(target.select("de"))
            compare($state.fileTransTargetLang, "de")
        }

        function test_drop() {
            var page = makePage()
            $dispatch.clear()
            page.dropFiles(["file:///tmp/a.txt"])
            compare($dispatch.runsOf("warn"), [["请选择翻译方向"]])
            compare($dispatch.runsOf("translation"), [])

            $state.fileTransSourceLang = "en"
            $state.fileTransTargetLang = "zh"
            page.dropFiles(["file:///tmp/a%20b.txt", "https://example.invalid/x.pdf", "file:///tmp/c.docx",
                            "file:///tmp/d.md"])
            compare($dispatch.runsOf("translation"), [["file:///tmp/a%20b.txt", "en", "zh"],
                                                      ["file:///tmp/c.docx", "en", "zh"],
                                                      ["file:///tmp/d.md", "en", "zh"]])
            compare(findChild(page, "dropArea").keys, ["text/uri-list"])
        }

        function rowOf(page, id) {
            var row = null
            tryVerify(function() { row = findChild(page, "fileRow_" + id); return row !== null })
            return row
        }

        function test_listStates_data() {
            return [
                { tag: "done", id: "done", text: "自动翻译成功", download: true, remove: true, cancel: false },
                { tag: "failed", id: "failed", text: "出错退出", download: false, remove: true, cancel: false },
                { tag: "queued", id: "queued", text: "等待进入翻译队列", download: false, remove: false, cancel: true },
                { tag: "translating", id: "running", text: "正在翻译49%", download: false, remove: false, cancel: false },
            ]
        }

        function test_listStates(data) {
            var page = makePage()
            $testFileHistory.setRows(host.records)
            var row = rowOf(page, data.id)
            compare(findChild(row, "processText").text, data.text)
            compare(findChild(row, "direction").text, "英语→中文")
            compare(findChild(row, "downloadButton").visible, data.download)
            compare(findChild(row, "removeButton").visible, data.remove)
            compare(findChild(row, "cancelButton").visible, data.cancel)
        }

        function test_rowButtons() {
            var page = makePage()
            $testFileHistory.setRows(host.records)
            $dispatch.clear()
            mouseClick(findChild(rowOf(page, "done"), "downloadButton"))
            compare($dispatch.runsOf("downloadTransHistory"), [["done"]])
            mouseClick(findChild(rowOf(page, "failed"), "removeButton"))
            mouseClick(findChild(rowOf(page, "queued"), "cancelButton"))
            compare($dispatch.runsOf("removeTransHistory"),
                    [[{ "id": "failed", "name": "scan.pdf", "time": "2026-12-14 10:01:00", "cancel": false }],
                     [{ "id": "queued", "name": "notes.txt", "time": "2026-12-14 10:02:00", "cancel": true }]])
        }

        // On a small screen at the Large font the upload area is as tall as its icon and
        // lines, which stay inside its border.
        function test_uploadAreaHoldsItsContent() {
            $state.language = "en"
            verify($testTranslator.use("en"))
            $testFont.use(2)
            var size = $testScreen.use(960, 600)
            var page = createTemporaryObject(pageComponent, host, { "width": size.width, "height": size.height })
            verify(page)
            Frames.drawn(tc, page)
            var area = findChild(page, "uploadArea")
            var column = findChild(area, "uploadContent")
            verify(area.height > 340 * $state.windowHeightScale, "taller than its share: " + area.height)
            for (var j = 0; j < column.children.length; ++j) {
                var item = column.children[j]
                if (!item.visible)
                    continue
                var top = item.mapToItem(area, 0, 0).y
                verify(top >= 0 && top + item.height <= area.height,
                       "line " + j + " from " + top + " to " + (top + item.height) + " inside 0.." + area.height)
            }
            page.destroy()
            $testFont.use(0)
            $testScreen.use(1600, 900)
            verify($testTranslator.use("zh"))
        }

        // The document page inside the main window's shell, the test's window standing
        // for the main window at its size on a screen.
        function shellPage(size) {
            host.width = size.width
            host.height = size.height
            $state.mainCurPage = "fileTransPage"
            var main = createTemporaryObject(mainComponent, host)
            verify(main)
            var loader = findChild(main, "mainPageLoader")
            tryVerify(function() { return loader.item !== null })
            Frames.drawn(tc, loader.item)
            return loader.item
        }

        // The whole row lies inside the list's view and the page's.
        function wholeRowShown(page, row) {
            var table = findChild(page, "fileHistoryTable")
            var inTable = row.mapToItem(table, 0, 0).y
            var inPage = row.mapToItem(page, 0, 0).y
            return inTable >= -0.5 && inTable + row.height <= table.height + 0.5
                    && inPage >= -0.5 && inPage + row.height <= page.height + 0.5
        }

        function test_historyInReach_data() {
            var rows = []
            // The smallest main windows: 768x472 on a 960x600 screen, 700x417 on 768x472.
            for (var screen of [[960, 600], [768, 472]])
                for (var lang of ["en", "zh"])
                    rows.push({ tag: screen.join("x") + "-large-" + lang, sw: screen[0], sh: screen[1],
                                lang: lang, font: 2, room: false })
            // Where there is room the page keeps its sizes and does not scroll.
            rows.push({ tag: "1600x900-default-en", sw: 1600, sh: 900, lang: "en", font: 0, room: true })
            return rows
        }

        // However small the window, a document of the history can be reached: by the
        // wheel, and by Tab to its Download button, which scrolls into view.
        function test_historyInReach(data) {
            $state.language = data.lang
            verify($testTranslator.use(data.lang))
            $testFont.use(data.font)
            var size = $testScreen.use(data.sw, data.sh)
            $testFileHistory.setRows([host.records[0]])
            var page = shellPage(size)
            var scroller = findChild(page, "pageScroller")
            var row = rowOf(page, "done")
            var settled = function() { return scroller === null || !scroller.moving }
            if (data.room) {
                verify(scroller === null || !scroller.interactive)
                compare(findChild(page, "uploadArea").height, 340 * $state.windowHeightScale)
                verify(wholeRowShown(page, row))
            }

            for (var i = 0; i < 20 && !wholeRowShown(page, row); ++i) {
                mouseWheel(page, page.width / 2, page.height - 5, 0, -120)
                tryVerify(settled)
            }
            verify(wholeRowShown(page, row), "the row is reached by the wheel")

            if (scroller !== null)
                scroller.contentY = 0
            var download = findChild(row, "downloadButton")
            findChild(page, "uploadArea").forceActiveFocus()
            for (var tabs = 0; tabs < 12 && !download.activeFocus; ++tabs)
                keyClick(Qt.Key_Tab)
            verify(download.activeFocus, "Tab reaches the row's Download button")
            tryVerify(function() { return wholeRowShown(page, row) }, 5000, "the focused row scrolled into view")
            var button = download.mapToItem(page, 0, 0).y
            verify(button >= 0 && button + download.height <= page.height)
        }

        // The file takes a quarter of the list, the direction and the status a fifth each
        // where their words are short.
        function test_columnsTakeTheirShare() {
            var page = makePage()
            $testFileHistory.setRows(host.records)
            var row = rowOf(page, "done")
            var table = findChild(page, "fileHistoryTable")
            var direction = findChild(row, "direction")
            tryCompare(direction, "width", table.width / 5 - 10)
            compare(direction.x, table.width / 4 + 10)
            compare(findChild(row, "processText").parent.width, table.width / 5 - 10)
        }

        // A name cut short by a narrow column shows whole in a hover tip; a whole one has none.
        function test_longFileNameHasAHoverTip() {
            var name = "a-quarterly-report-of-the-translation-team-with-every-figure-of-the-year.docx"
            var records = [Object.assign({}, host.records[0], { "file_name": name }), host.records[1]]
            var page = makePage()
            $testFileHistory.setRows(records)
            var text = findChild(rowOf(page, "done"), "fileName")
            var tip = findChild(rowOf(page, "done"), "fileNameTip")
            tryVerify(function() { return text.truncated })
            compare(tip.text, name)
            compare(findChild(rowOf(page, "failed"), "fileNameTip").text, "")
            mouseMove(text, 5, text.height / 2)
            tryVerify(function() { return tip.item !== null && tip.item.visible }, 10000, "the tip shows")
            compare(tip.item.text, name)
            mouseMove(page, 5, 5)
        }

        function test_busyOverlay_data() {
            return [
                { tag: "idle", status: 0, visible: false, title: "" },
                { tag: "listing", status: 1, visible: false, title: "" },
                { tag: "downloading", status: 2, visible: true, title: "文件下载中..." },
                { tag: "removing", status: 3, visible: true, title: "文件删除中..." },
            ]
        }

        function test_busyOverlay(data) {
            var page = makePage()
            $state.fileTransStatus = data.status
            var busy = findChild(page, "fileBusy")
            compare(busy.visible, data.visible)
            if (data.visible) {
                compare(busy.title, data.title)
                compare(busy.width, page.width)
                // The overlay takes the clicks meant for the upload area.
                $state.fileTransSourceLang = "en"
                $state.fileTransTargetLang = "zh"
                $dispatch.clear()
                mouseClick(findChild(page, "uploadArea"))
                compare($dispatch.runsOf("transWithBrowser"), [])
            }
            compare(findChild(page, "listLoading").running, data.status === 1)
        }

        function test_quickPopup() {
            var page = makePage()
            compare(page.quickPop.opened, false)
            // An unsupported file does not open it.
            $state.quickTransfileData = { "path": "/x/tool.exe", "name": "tool.exe", "type": "exe", "typeValid": false }
            // It opens as the record changes; a frame drawn after it comes later. Visible
            // covers its opening too.
            Frames.drawn(tc, page)
            compare(page.quickPop.visible, false)
            $state.quickTransfileData = { "path": "/x/Report.PDF", "name": "Report.PDF", "type": "pdf", "typeValid": true }
            tryCompare(page.quickPop, "opened", true)
            compare(findChild(page.quickPop.contentItem, "quickName").text, "Report.PDF")
            page.quickPop.sourceBox.currentIndex = page.quickPop.sourceBox.indexOfValue("en")
            compare(page.quickPop.targetModel.map(function(e) { return e.value }), ["zh", "de"])
            page.quickPop.targetBox.currentIndex = page.quickPop.targetBox.indexOfValue("de")
            $dispatch.clear()
            mouseClick(findChild(page.quickPop.contentItem, "quickOk"))
            compare($dispatch.runsOf("translation"), [["/x/Report.PDF", "en", "de"]])
            tryCompare(page.quickPop, "opened", false)
            compare($state.quickTransfileData["path"], "")

            // Escape closes it and clears the record too, without a submission.
            $state.quickTransfileData = { "path": "/x/a.txt", "name": "a.txt", "type": "txt", "typeValid": true }
            tryCompare(page.quickPop, "opened", true)
            $dispatch.clear()
            keyClick(Qt.Key_Escape)
            tryCompare(page.quickPop, "opened", false)
            compare($state.quickTransfileData["path"], "")
            compare($dispatch.runsOf("translation"), [])
        }
    }
}
