import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import "qrc:/ui/copyTransWindow"
import "qrc:/ui/copyTransWindow/CopyTransLogic.js" as Logic

Item {
    id: top
    width: 100
    height: 100

    Component {
        id: triggerComponent
        CopyTransTriggerWindow {}
    }
    Component {
        id: detailComponent
        CopyTransWindow {}
    }

    readonly property var langs: ({
        "de": { "name": "德语", "enName": "German", "prio": -1, "target": ["en"] },
        "en": { "name": "英语", "enName": "English", "prio": 1, "target": ["zh", "fr"] },
        "fr": { "name": "法语", "enName": "French", "prio": -1, "target": ["en"] },
        "zh": { "name": "中文", "enName": "Chinese", "prio": 2, "target": ["en"] }
    })

    function record(extra) {
        var data = { "source": "good morning", "target": "", "sourceLang": "en", "targetLang": "zh",
                     "autoLang": false, "state": 1, "x": 500, "y": 300, "posi": "righttop",
                     "posiXoff": 8, "posiYoff": 8 }
        for (var key in extra)
            data[key] = extra[key]
        return data
    }

    function values(list) {
        return list.map(function(entry) { return entry.value })
    }

    TestCase {
        name: "CopyTransWindows"
        when: windowShown

        function init() {
            $state.language = "zh"
            $state.textTransLangData = top.langs
            $state.copyTransData = top.record({})
            $state.showCopyTransTrigger = true
            $state.showCopyTransDetail = true
            $dispatch.clear()
        }

        function cleanup() {
            $state.showCopyTransTrigger = false
            $state.showCopyTransDetail = false
        }

        function test_languageLists_data() {
            return [
                { tag: "source with auto", target: false, auto: true, source: "", want: ["auto", "zh", "en", "de", "fr"] },
                { tag: "source without auto", target: false, auto: false, source: "", want: ["zh", "en", "de", "fr"] },
                { tag: "target of auto", target: true, auto: false, source: "auto", want: ["zh", "en", "de", "fr"] },
                { tag: "target of a language", target: true, auto: false, source: "en", want: ["zh", "fr"] },
                { tag: "target of an unknown code", target: true, auto: false, source: "xx", want: [] },
            ]
        }

        function test_languageLists(data) {
            var list = Logic.makeTransModel(top.langs, data.target, data.auto, data.source, false, "自动")
            compare(top.values(list), data.want)
        }

        function test_names() {
            compare(Logic.makeTransModel(top.langs, false, false, "", true, "")[0].key, "Chinese")
            compare(Logic.makeTransModel(top.langs, false, false, "", false, "")[0].key, "中文")
        }

        function test_trigger() {
            $state.copyTransData = top.record({ "posi": "leftop", "posiXoff": 12, "posiYoff": 12 })
            var trigger = createTemporaryObject(triggerComponent, top)
            verify(trigger)
            compare(trigger.title, "Glossamer_CopyTransTrigger")
            compare(Qt.point(trigger.x, trigger.y), Qt.point(456, 256))
            compare([trigger.width, trigger.height], [32, 32])
            verify(!$state.showCopyTransDetail)
            compare($dispatch.runsOf("windowStateChange"), [["copyTransTrigger", true]])
            compare($dispatch.runsOf("makePanelWindow"), [[true]])
            $dispatch.clear()
            trigger.destroy()
            wait(0)
            verify(!$state.showCopyTransTrigger)
            compare($dispatch.runsOf("windowStateChange"), [["copyTransTrigger", false]])
            compare($dispatch.runsOf("closePanelWindow"), [[true]])
        }

        function test_detailOpens() {
            var detail = createTemporaryObject(detailComponent, top)
            verify(detail)
            compare(detail.title, "Glossamer_CopyTrans")
            // Where the trigger was: righttop, 8 and 8 from (500, 300).
            compare(Qt.point(detail.x, detail.y), Qt.point(508, 260))
            var actions = $dispatch.calls.map(function(c) { return c.action })
            compare(actions.slice(0, 4), ["windowStateChange", "windowRoomInScreen", "makePanelWindow", "requestTrans"])
            compare($dispatch.runsOf("windowRoomInScreen"), [["copyTransDetail"]])
            compare($dispatch.runsOf("makePanelWindow"), [[false]])
            var sourceSelect = findChild(detail, "sourceSelect")
            var targetSelect = findChild(detail, "targetSelect")
            compare(top.values(detail.sourceModel), ["auto", "zh", "en", "de", "fr"])
            compare(sourceSelect.currentValue, "en")
            compare(top.values(detail.targetModel), ["zh", "fr"])
            compare(targetSelect.currentValue, "zh")
            compare(findChild(detail, "sourceText").text, "good morning")
            verify(findChild(detail, "translatingLine").visible)
            verify(!findChild(detail, "resultBlock").visible)
        }

        function test_detailStates() {
            var detail = createTemporaryObject(detailComponent, top)
            var retry = findChild(detail, "retryButton")
            $state.copyTransData = top.record({ "state": -1 })
            verify(retry.visible)
            verify(!findChild(detail, "translatingLine").visible)
            $dispatch.clear()
            mouseClick(retry)
            compare($dispatch.runsOf("requestTrans"), [[]])

            // Done, with broken lines merged in the source meanwhile.
            $state.copyTransData = top.record({ "state": 0, "target": "好早上", "source": "good  morning" })
            verify(findChild(detail, "resultBlock").visible)
            compare(findChild(detail, "targetText").text, "好早上")
            compare(findChild(detail, "sourceText").text, "good  morning")
            $dispatch.clear()
            mouseClick(findChild(detail, "copyTargetButton"))
            compare($dispatch.runsOf("copyText"), [["好早上"]])

            $dispatch.clear()
            mouseClick(findChild(detail, "moreButton"))
            verify(!$state.showCopyTransDetail)
            compare($dispatch.runsOf("closePanelWindow"), [[false]])
            compare($dispatch.runsOf("raiseMainWindowAndTrans"), [["good  morning", "en", "zh"]])
        }

        function test_sourceChoiceEqualToTarget() {
            var detail = createTemporaryObject(detailComponent, top)
            var sourceSelect = findChild(detail, "sourceSelect")
            var targetSelect = findChild(detail, "targetSelect")
            $dispatch.clear()
            // The user picks Chinese, the language shown as the target.
            var index = Logic.indexOf(detail.sourceModel, "zh")
            sourceSelect.currentIndex = index
            sourceSelect.activated(index)
            compare(top.values(detail.targetModel), ["en"])
            compare($dispatch.runsOf("setSourceLanguage"), [["zh"]])
            compare($dispatch.runsOf("setTargetLanguage"), [])

            $dispatch.clear()
            var t = Logic.indexOf(detail.targetModel, "en")
            targetSelect.currentIndex = t
            targetSelect.activated(t)
            compare($dispatch.runsOf("setTargetLanguage"), [["en"]])
        }

        function test_languagesFollowTheRecord() {
            var detail = createTemporaryObject(detailComponent, top)
            var targetSelect = findChild(detail, "targetSelect")
            $dispatch.clear()
            // The service detected another source: lists rebuilt, the target kept.
            $state.copyTransData = top.record({ "sourceLang": "auto", "autoLang": true, "state": 0 })
            compare(findChild(detail, "sourceSelect").currentValue, "auto")
            compare(top.values(detail.targetModel), ["zh", "en", "de", "fr"])
            compare(targetSelect.currentValue, "zh")
            $state.copyTransData = top.record({ "sourceLang": "auto", "autoLang": true, "targetLang": "fr" })
            compare(targetSelect.currentValue, "fr")
            // Refilling lists is no choice of the user's.
            compare($dispatch.runsOf("setSourceLanguage"), [])
            compare($dispatch.runsOf("setTargetLanguage"), [])
        }

        function test_longSourceScrolls() {
            var detail = createTemporaryObject(detailComponent, top)
            var scroll = findChild(detail, "sourceScroll")
            var shortHeight = detail.height
            // The window asks once after it opens to be kept on screen: not the request
            // checked below.
            tryVerify(function() { return $dispatch.runsOf("fixDetailWindowPosi").length >= 1 }, 10000)
            $dispatch.clear()
            var text = ""
            for (var i = 0; i < 80; ++i)
                text += "good morning today is good. "
            $state.copyTransData = top.record({ "source": text, "state": 0, "target": "好" })
            tryVerify(function() { return scroll.height === detail.textMaxHeight })
            verify(detail.height > shortHeight)
            var tall = detail.height
            // The grown window asks to be kept on screen.
            tryVerify(function() { return $dispatch.runsOf("fixDetailWindowPosi").length >= 1 }, 10000)
            // A longer source, translated anew, scrolls in the same height. The source
            // is shown again as the result comes; the window asks to be kept on screen
            // once it is laid out.
            $dispatch.clear()
            $state.copyTransData = top.record({ "source": text + text, "state": 1 })
            $state.copyTransData = top.record({ "source": text + text, "state": 0, "target": "好" })
            tryVerify(function() { return $dispatch.runsOf("fixDetailWindowPosi").length >= 1 }, 10000)
            compare(findChild(detail, "sourceText").length, (text + text).length)
            compare(scroll.height, detail.textMaxHeight)
            compare(detail.height, tall)
        }

        // Both text areas at their most still leave the window inside the screen: the
        // areas give up height where the screen is too low for it, and only there.
        function test_longTextsFitTheScreen_data() {
            return [
                { tag: "room to spare", room: 900, full: true },
                { tag: "960x600 work area", room: 576, full: false },
                { tag: "768x472 work area", room: 448, full: false }
            ]
        }

        function test_longTextsFitTheScreen(data) {
            var detail = createTemporaryObject(detailComponent, top, { "room": Qt.size(450, data.room) })
            var text = ""
            for (var i = 0; i < 80; ++i)
                text += "good morning today is good. "
            $state.copyTransData = top.record({ "source": text, "state": 0, "target": text })
            var source = findChild(detail, "sourceScroll")
            var target = findChild(detail, "targetScroll")
            tryVerify(function() { return source.height === detail.textMaxHeight && target.height > detail.textMaxHeight })
            compare(detail.textMaxHeight === 100 + 100 * $state.windowHeightScale, data.full)
            verify(detail.height <= data.room, detail.height + " > " + data.room)
            verify(detail.textMaxHeight >= detail.sourceLineHeight)
        }
    }
}
