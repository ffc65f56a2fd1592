import QtQuick 2.15
import QtTest 1.15
import "../shared"
import "../shared/Frames.js" as Frames

// Not a check: the document page as a person sees it, in the build folder
// ("screenshots/filetrans-*.png"), in the Chinese and the English interface.
Rectangle {
    id: stage
    width: 1344
    height: 820
    color: "white"

    readonly property var langs: ({
        "zh": { "name": "中文", "enName": "Chinese", "group": "z", "prio": 2, "target": ["en", "ja", "de"] },
        "en": { "name": "英语", "enName": "English", "group": "y", "prio": 1, "target": ["zh", "ja", "de"] },
        "ja": { "name": "日语", "enName": "Japanese", "group": "r", "prio": -1, "target": ["zh", "en"] },
        "de": { "name": "德语", "enName": "German", "group": "d", "prio": -1, "target": ["en", "zh"] }
    })

    function record(id, name, type, status, progress, error) {
        return { "file_id": id, "file_name": name, "source_type": type, "source_lang": "en", "target_lang": "zh",
                 "progress": progress, "create_time": "2026-12-14 13:0" + id + ":12.345", "trans_status": status,
                 "error_message": error || "" }
    }

    ShownTestCase {
        id: tc
        name: "FileTransScreenshots"

        property var pageComponent: null
        property var mainComponent: null

        function initTestCase() {
            if ($screenshotDir === "")
                skip("GLOSSAMER_SCREENSHOT_DIR is not set")
            pageComponent = Qt.createComponent("qrc:/ui/pages/fileTrans/FileTransPage.qml")
            compare(pageComponent.status, Component.Ready, pageComponent.errorString())
            mainComponent = Qt.createComponent("qrc:/ui/pages/main/MainPage.qml")
            compare(mainComponent.status, Component.Ready, mainComponent.errorString())
        }

        function cleanupTestCase() {
            $testTranslator.use("zh")
            $state.language = "zh"
            $testFileHistory.setRows([])
        }

        function save(name) {
            Frames.finished(tc, stage)
            grabImage(stage).save($screenshotDir + "/" + name + ".png")
        }

        // The smallest main window (768x472) with the main window's shell, a document in
        // the history, at the default and the Large font: at the top, and scrolled to the end.
        function test_smallWindow_data() {
            var rows = []
            for (var lang of ["zh", "en"])
                for (var font of [0, 2])
                    rows.push({ tag: lang + "-" + (font === 2 ? "large" : "default"), lang: lang, font: font })
            return rows
        }

        function test_smallWindow(data) {
            verify($testTranslator.use(data.lang))
            $state.language = data.lang
            $testFont.use(data.font)
            var size = $testScreen.use(960, 600)
            $state.fileTransLangData = stage.langs
            $state.fileTransSourceLang = "en"
            $state.fileTransTargetLang = "zh"
            $state.fileTransStatus = 0
            $testFileHistory.setRows([stage.record("3", "quarterly-report.docx", "docx", "completed", 100),
                                      stage.record("2", "slides.pptx", "pptx", "translating", 45)])
            stage.width = size.width
            stage.height = size.height
            $state.mainCurPage = "fileTransPage"
            var main = createTemporaryObject(mainComponent, stage)
            verify(main)
            var loader = findChild(main, "mainPageLoader")
            tryVerify(function() { return loader.item !== null })
            save("filetrans-768x472-" + data.tag)
            var scroller = findChild(loader.item, "pageScroller")
            scroller.contentY = Math.max(0, scroller.contentHeight - scroller.height)
            save("filetrans-768x472-" + data.tag + "-end")
            main.destroy()
            stage.width = 1344
            stage.height = 820
            $testFont.use(0)
            $testScreen.use(1600, 900)
            $state.mainCurPage = ""
        }

        function test_page_data() {
            return [{ tag: "zh" }, { tag: "en" }]
        }

        function test_page(data) {
            verify($testTranslator.use(data.tag))
            $state.language = data.tag
            $state.fileTransLangData = stage.langs
            $state.fileTransSourceLang = ""
            $state.fileTransTargetLang = ""
            $state.fileTransStatus = 0
            $testFileHistory.setRows([])
            // The model reads the interface language when it is made: rows go in first.
            var page = createTemporaryObject(pageComponent, stage, { "width": stage.width, "height": stage.height })
            verify(page)
            save("filetrans-empty-" + data.tag)

            $state.fileTransSourceLang = "en"
            $state.fileTransTargetLang = "zh"
            $testFileHistory.setRows([stage.record("3", "quarterly-report.docx", "docx", "translating", 45),
                                      stage.record("2", "slides.pptx", "pptx", "translate_waiting", 11),
                                      stage.record("1", "notes.md", "md", "preparing", 0)])
            save("filetrans-translating-" + data.tag)

            $testFileHistory.setRows([stage.record("3", "quarterly-report.docx", "docx", "completed", 100),
                                      stage.record("2", "slides.pptx", "pptx", "completed", 100)])
            save("filetrans-done-" + data.tag)

            $testFileHistory.setRows([stage.record("4", "scan.pdf", "pdf", "aborted", 5,
                                                   "The local service cannot read pdf documents"),
                                      stage.record("3", "huge.txt", "txt", "aborted", 5, "File is too large: 10 MB"),
                                      stage.record("2", "slides.pptx", "pptx", "completed", 100)])
            save("filetrans-failed-" + data.tag)
            $testFileHistory.setRows([])
        }
    }
}
