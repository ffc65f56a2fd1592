import QtQuick 2.15
import QtTest 1.15
import "../shared"
import "qrc:/ui/copyTransWindow"
import "../shared/Frames.js" as Frames

// Not a check: the selection-translation detail window as a person sees it, in the
// build folder ("screenshots/copytrans-*.png"), in the Chinese and the English interface.
Item {
    id: stage
    width: 100
    height: 100

    readonly property var langs: ({
        "zh": { "name": "中文", "enName": "Chinese", "prio": 2, "target": ["en", "fr"] },
        "en": { "name": "英语", "enName": "English", "prio": 1, "target": ["zh", "fr"] },
        "fr": { "name": "法语", "enName": "French", "prio": -1, "target": ["zh", "en"] }
    })

    Component {
        id: detailComponent
        CopyTransWindow {}
    }

    ShownTestCase {
        id: tc
        name: "CopyTransScreenshots"

        function initTestCase() {
            if ($screenshotDir === "")
                skip("GLOSSAMER_SCREENSHOT_DIR is not set")
        }

        function cleanupTestCase() {
            $testTranslator.use("zh")
            $state.language = "zh"
            $state.showCopyTransDetail = false
        }

        function shoot(detail, name) {
            Frames.finished(tc, detail)
            grabImage(detail.contentItem).save($screenshotDir + "/" + name + ".png")
        }

        function test_detail_data() {
            return [{ tag: "zh" }, { tag: "en" }]
        }

        function test_detail(data) {
            verify($testTranslator.use(data.tag))
            $state.language = data.tag
            $state.textTransLangData = stage.langs
            $state.copyTransData = { "source": "Good morning. The weather is fine today, let us walk in the park.",
                                     "target": "", "sourceLang": "en", "targetLang": "zh", "autoLang": false,
                                     "state": 1, "x": 200, "y": 200, "posi": "righttop",
                                     "posiXoff": 8, "posiYoff": 8 }
            var detail = createTemporaryObject(detailComponent, stage)
            verify(detail)
            detail.show()
            shoot(detail, "copytrans-translating-" + data.tag)
            var done = $state.copyTransData
            done.state = 0
            done.target = "早上好。今天天气很好，我们去公园散步吧。"
            $state.copyTransData = done
            shoot(detail, "copytrans-detail-" + data.tag)
            done.state = -1
            $state.copyTransData = done
            shoot(detail, "copytrans-failed-" + data.tag)
            // Long texts on a 768x472 screen: both areas scroll inside the screen's height.
            detail.room = Qt.size(768, 448)
            var longText = ""
            for (var i = 0; i < 60; ++i)
                longText += "Good morning. The weather is fine today. "
            done.state = 0
            done.source = longText
            done.target = longText
            $state.copyTransData = done
            shoot(detail, "copytrans-long-768x472-" + data.tag)
        }
    }
}
