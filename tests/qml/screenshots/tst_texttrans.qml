import QtQuick 2.15
import QtTest 1.15
import "../shared"
import "../shared/Frames.js" as Frames

// Not a check: the text translation page as a person sees it, in the build folder
// ("screenshots/texttrans-*.png"), in the Chinese and the English interface.
Rectangle {
    id: stage
    width: 1344
    height: 820
    color: "white"

    readonly property var langs: ({
        "auto": { "name": "自动选择", "prio": 3 },
        "zh": { "name": "中文", "enName": "Chinese", "group": "z", "prio": 2, "target": ["en", "ja", "fr"] },
        "en": { "name": "英语", "enName": "English", "group": "y", "prio": 1, "target": ["zh", "ja", "fr"] },
        "ja": { "name": "日语", "enName": "Japanese", "group": "r", "prio": -1, "target": ["zh", "en"] },
        "fr": { "name": "法语", "enName": "French", "group": "f", "prio": -1, "target": ["zh", "en"] },
        "de": { "name": "德语", "enName": "German", "group": "d", "prio": -1, "target": ["en", "zh"] }
    })

    // Where pasted text comes from: copying from it fills the clipboard.
    TextEdit { id: clipboardFeed; visible: false }

    ListModel {
        id: fakeHistory
        ListElement { itemId: "31"; display: "今天天气很好，我们去公园散步吧。"; switchPaire: "中文→英语"; imageIcon: false; sourceType: "zh"; targetType: "en" }
        ListElement { itemId: "30"; display: "The quick brown fox jumps over the lazy dog."; switchPaire: "英语→中文"; imageIcon: false; sourceType: "en"; targetType: "zh" }
        ListElement { itemId: "29"; display: "会议纪要 第三季度"; switchPaire: "中文→日语"; imageIcon: true; sourceType: "zh"; targetType: "ja" }
        ListElement { itemId: "$end"; display: ""; switchPaire: ""; imageIcon: false; sourceType: "auto"; targetType: "" }
    }

    ShownTestCase {
        id: tc
        name: "TextTransScreenshots"

        property var pageComponent: null

        function initTestCase() {
            if ($screenshotDir === "")
                skip("GLOSSAMER_SCREENSHOT_DIR is not set")
            pageComponent = Qt.createComponent("qrc:/ui/pages/textTrans/TextTransPage.qml")
            compare(pageComponent.status, Component.Ready, pageComponent.errorString())
        }

        function cleanupTestCase() {
            $testTranslator.use("zh")
            $state.language = "zh"
        }

        // The whole stage, or the page alone where it is smaller.
        function save(name, page) {
            Frames.finished(tc, stage)
            grabImage(page || stage).save($screenshotDir + "/" + name + ".png")
        }

        function prepare(language, size) {
            verify($testTranslator.use(language))
            $state.language = language
            $state.textTransLangData = stage.langs
            $state.textTransSugLangData = ({ "zh": { "target": ["en"] } })
            $state.textTransSourceLang = "auto"
            $state.textTransTargetLang = "en"
            $state.textTransStreamed = true
            $state.textTransResult = ""
            $state.textTransSourceIndexes = []
            $state.textTransResultIndexes = []
            $state.textTransStatus = 0
            var page = createTemporaryObject(pageComponent, stage, size || { "width": stage.width, "height": stage.height })
            verify(page)
            return page
        }

        function test_page_data() {
            return [{ tag: "zh" }, { tag: "en" }]
        }

        function test_page(data) {
            var page = prepare(data.tag)
            page.historyLoader.item.model = fakeHistory
            save("texttrans-empty-" + data.tag)

            var source = "今天天气很好。我们去公园散步吧！\n公园里有很多人在跑步。"
            page.input.setText(source, false)
            $state.textTransSourceLang = "zh"
            $state.textTransStatus = 0
            $state.textTransResult = "The weather is nice today. Let's go for a walk in the park!\nMany people are running in the park."
            $state.textTransSourceIndexes = [{ "start": 0, "len": 7 }, { "start": 7, "len": 9 }, { "start": 16, "len": 12 }]
            $state.textTransResultIndexes = [{ "start": 0, "len": 26 }, { "start": 26, "len": 33 }, { "start": 59, "len": 38 }]
            $state.textTransSelectSugStcs = [{ "source": "今天天气很好，适合出门。", "trans": "The weather is fine today, good for going out.",
                                               "ratioStr": "86%", "repoStr": "公共例句库" }]
            $state.textTransSelectSugTerms = [{ "source": "公园", "trans": [{ "text": "park", "repo_name": "default" },
                                                                          { "text": "public garden", "repo_name": "城市" }] }]
            page.result.pick(page.result.rangeOf(1), true)
            save("texttrans-result-" + data.tag)

            $state.textTransStatus = 1
            page.input.setText(source + "再见", false)
            save("texttrans-translating-" + data.tag)
            $state.textTransStatus = 0
            $state.textTransSelectSugStcs = []
            $state.textTransSelectSugTerms = []
        }
    
        // On a 960x600 screen at the default and the Large font: the view after a pasted
        // paste shows the caret at its end, and a hovered result sentence marks its source
        // sentence while the caret stays where the user types.
        function test_pasteAndHover_data() {
            return [{ tag: "zh", lang: "zh", font: 0 }, { tag: "en", lang: "en", font: 0 },
                    { tag: "zh-large", lang: "zh", font: 2 }, { tag: "en-large", lang: "en", font: 2 }]
        }

        function test_pasteAndHover(data) {
            $testFont.use(data.font)
            var page = prepare(data.lang, $testScreen.use(960, 600))
            var sentence = data.lang === "zh" ? "今天天气很好，我们去公园散步吧。" : "The weather is nice today, let us walk in the park. "
            var pasted = ""
            while (pasted.length < 5520)
                pasted += sentence + (pasted.length % 7 === 0 ? "\n" : "")
            clipboardFeed.text = pasted.substring(0, 5520)
            clipboardFeed.selectAll()
            clipboardFeed.copy()
            var e = page.input.editor()
            e.forceActiveFocus()
            keySequence(StandardKey.Paste)
            compare(e.cursorPosition, 5000)
            tryVerify(function() {
                var r = e.cursorRectangle
                var p = e.mapToItem(page.flick, r.x, r.y)
                return p.y >= 0 && p.y + r.height <= page.flick.height
            }, 5000, "the caret is in view")
            save("texttrans-paste-" + data.tag, page)

            page.input.setText(data.lang === "zh" ? "今天天气很好。我们去公园散步吧！公园里有很多人。"
                                                  : "The weather is nice. Let us walk in the park! Many people run there.", false)
            e.cursorPosition = 3
            page.flick.contentY = 0
            if (data.lang === "zh") {
                $state.textTransResult = "The weather is nice today. Let's go for a walk in the park! There are many people in the park."
                $state.textTransSourceIndexes = [{ "start": 0, "len": 7 }, { "start": 7, "len": 9 }, { "start": 16, "len": 8 }]
                $state.textTransResultIndexes = [{ "start": 0, "len": 26 }, { "start": 26, "len": 33 }, { "start": 59, "len": 35 }]
            } else {
                $state.textTransResult = "天气很好。我们去公园散步吧！那里有很多人在跑步。"
                $state.textTransSourceIndexes = [{ "start": 0, "len": 20 }, { "start": 20, "len": 25 }, { "start": 45, "len": 23 }]
                $state.textTransResultIndexes = [{ "start": 0, "len": 5 }, { "start": 5, "len": 9 }, { "start": 14, "len": 10 }]
            }
            var re = page.result.editor()
            var mid = page.result.rangeOf(1)
            var r = re.positionToRectangle(mid.start + 3)
            var p = re.mapToItem(stage, r.x + 2, r.y + r.height / 2)
            mouseMove(stage, p.x - 20, p.y)
            mouseMove(stage, p.x, p.y)
            tryVerify(function() { return page.input.hoverText !== "" }, 5000, "the source sentence is marked")
            save("texttrans-hover-" + data.tag, page)
            mouseMove(stage, 1, 1)
            page.destroy()
            $testFont.use(0)
            $testScreen.use(1600, 900)
        }

        function test_editor_data() {
            return [{ tag: "zh" }, { tag: "en" }]
        }

        // A picked pair with its examples and terms, and the smart editor with the
        // suggested sentence, the tip behind the typed text and the candidate window.
        function test_editor(data) {
            var page = prepare(data.tag)
            var english = data.tag === "en"
            page.input.setText("今天天气很好。我们去公园散步吧！", false)
            $state.textTransSourceLang = "zh"
            $state.textTransResult = "The weather is very good today. Let's go for a walk in the park!"
            $state.textTransSourceIndexes = [{ "start": 0, "len": 7 }, { "start": 7, "len": 9 }]
            $state.textTransResultIndexes = [{ "start": 0, "len": 31 }, { "start": 32, "len": 32 }]
            tryVerify(function() { return page.detailLoader.item !== null })
            $state.textTransSelectSugStcs = [
                { "source": "今天天气很好。", "trans": "The weather is very good today.", "ratioStr": "100%",
                  "repoStr": english ? "Common" : "公共句库" },
                { "source": "早上好，你今天好吗？", "trans": "Good morning, how are you today?", "ratioStr": "25%",
                  "repoStr": english ? "Common" : "公共句库" }]
            $state.textTransSelectSugTerms = [
                { "source": "今天", "trans": [{ "text": "today", "repo_name": "default" }] },
                { "source": "天气", "trans": [{ "text": "weather", "repo_name": "default" },
                                            { "text": "climate", "repo_name": "气象" }] }]
            var editor = page.detailLoader.item.editor
            editor.getFocus()
            for (var c of "The weather is w")
                keyClick(c)
            $state.textTransDynamicSugStc = "<font color=#333333><b>The weather is w</b></font>"
                    + "<font color=#0052D9>onderful today.</font>"
            $state.textTransDynamicSugTips = "The weather is wonderful today."
            $state.textTransDynamicSugIME = [
                { "text": "wonderful", "target": "w", "replace": "wonderful" },
                { "text": "warm", "target": "w", "replace": "warm" },
                { "text": "windy", "target": "w", "replace": "windy" },
                { "text": "wet", "target": "w", "replace": "wet" }]
            $state.textTransSelectPartSugStcs = english ? [] : ["好天气", "天气很好"]
            page.tipX = 40
            page.tipY = 60
            page.flick.contentY = Math.max(0, page.detailLoader.y - 60)
            verify(editor.candidateWindow.visible)
            save("texttrans-editor-" + data.tag)
            $state.textTransSelectSugStcs = []
            $state.textTransSelectSugTerms = []
            $state.textTransSelectPartSugStcs = []
            $state.textTransDynamicSugIME = []
        }
}
}
