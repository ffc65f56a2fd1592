import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import "../shared"
import "qrc:/ui/pages/term"
import "qrc:/ui/pages/termSentence"
import "qrc:/ui/pages/fileTrans"
import "../shared/Frames.js" as Frames

// Not a check: the base windows and the document page with the keyboard focus on one
// of their controls, at the main window's size on 1280x720 and 960x600 screens, in
// Chinese and English, at the default and the Large font ("screenshots/keys-*.png").
Item {
    id: host
    width: 100
    height: 100

    Component { id: termComponent; TermPage {} }
    Component { id: termSentComponent; TermSentPage {} }
    Component {
        id: filesComponent
        Window {
            FileTransPage { anchors.fill: parent }
        }
    }

    ShownTestCase {
        id: tc
        name: "BaseKeyScreenshots"

        property var win: null

        function init() {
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
        }
        function cleanup() {
            if (win)
                win.destroy()
            win = null
            $testFont.use(0)
            $state.language = "zh"
            $testTranslator.use("zh")
            $testFileHistory.setRows([])
            wait(0)
        }

        function fillBases(prefix) {
            var bases = {}
            var names = ["Computing", "Medicine", "Finance"]
            for (var i = 0; i < names.length; ++i)
                bases["b" + i] = { id: "b" + i, name: names[i], exchange: "英语\u2192中文", sourceLang: "en",
                                   targetLang: "zh", reverse: false, sentences: {}, sentenceCount: 0, pageCount: 0,
                                   createTime: i + 1 }
            $testBases.setBases(prefix, bases, false)
            var pairs = [["machine translation", "机器翻译"], ["neural network", "神经网络"], ["term base", "术语库"]]
            var list = []
            for (var j = 0; j < pairs.length; ++j)
                list.push({ id: "e" + j, source: pairs[j][0], target: pairs[j][1] })
            $testBases.setPage(prefix, "b0", 0, list, 30, 3)
        }

        function test_shots_data() {
            var rows = []
            var surfaces = [
                { name: "term", component: termComponent, prefix: "termRepo", focus: "fn_copySource" },
                { name: "term-list", component: termComponent, prefix: "termRepo", focus: "repoTable" },
                { name: "termSent", component: termSentComponent, prefix: "termSentRepo", focus: "entryTable" },
                { name: "termSent-pager", component: termSentComponent, prefix: "termSentRepo", focus: "pager" },
                { name: "files", component: filesComponent, prefix: "", focus: "uploadArea" },
                { name: "files-row", component: filesComponent, prefix: "", focus: "downloadButton" },
            ]
            for (var s of surfaces)
                for (var size of [{ w: 1024, h: 576 }, { w: 768, h: 472 }])
                    for (var lang of ["zh", "en"])
                        for (var font of [0, 2])
                            rows.push({ tag: s.name + "-" + size.w + "-" + lang + (font ? "-large" : ""), surface: s,
                                        w: size.w, h: size.h, lang: lang, font: font })
            return rows
        }

        function test_shots(data) {
            if ($screenshotDir === "")
                skip("GLOSSAMER_SCREENSHOT_DIR is not set")
            $state.language = data.lang
            verify($testTranslator.use(data.lang))
            $testFont.use(data.font)
            win = data.surface.component.createObject(host)
            win.width = data.w
            win.height = data.h
            Frames.shown(tc, win)
            if (data.surface.prefix !== "") {
                fillBases(data.surface.prefix)
                $state[data.surface.prefix + "SentIndex"] = 1
                tryCompare(findChild(win.contentItem, "entryTable"), "rows", 3)
            } else {
                $testFileHistory.setRows([
                    { "file_id": "done", "file_name": "report.docx", "source_type": "docx", "source_lang": "en",
                      "target_lang": "zh", "progress": 100, "create_time": "2026-12-14 10:00:00",
                      "trans_status": "completed" },
                    { "file_id": "failed", "file_name": "scan.pdf", "source_type": "pdf", "source_lang": "en",
                      "target_lang": "zh", "progress": 5, "create_time": "2026-12-14 10:01:00",
                      "trans_status": "aborted" }])
                tryCompare(findChild(win.contentItem, "fileHistoryTable"), "rows", 2)
            }
            Frames.drawn(tc, win)
            var focus = data.surface.focus
            if (focus === "pager") {
                var bar = findChild(win.contentItem, "entryPageBar")
                for (var i = 0; i < bar.children.length; ++i)
                    if (bar.children[i].modelData && bar.children[i].modelData.kind === "next")
                        bar.children[i].forceActiveFocus(Qt.TabFocusReason)
            } else if (focus === "downloadButton") {
                findChild(win.contentItem, "fileHistoryTable").forceActiveFocus(Qt.TabFocusReason)
                keyClick(Qt.Key_Tab)
            } else {
                findChild(win.contentItem, focus).forceActiveFocus(Qt.TabFocusReason)
            }
            verify(win.activeFocusItem && win.activeFocusItem !== win.contentItem, "something has the focus")
            Frames.finished(tc, win)
            grabImage(win.contentItem).save($screenshotDir + "/keys-" + data.tag + ".png")
        }
    }
}
