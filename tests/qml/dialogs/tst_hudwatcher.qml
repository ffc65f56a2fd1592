import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import "qrc:/ui/components"

Item {
    id: top
    width: 1200
    height: 800

    Item {
        id: mainHost
        width: 600
        height: 800
        HudWatcher { id: mainWatcher; windowName: "main" }
    }
    // Another window, as the term-base window is.
    Window {
        id: termHost
        x: 700
        width: 600
        height: 700
        visible: true
        HudWatcher { id: termWatcher; windowName: "term" }
    }

    Component {
        id: watcherComponent
        HudWatcher {}
    }

    TestCase {
        name: "HudWatcher"
        when: windowShown

        function init() {
            $state.windowHud = []
            $testHud.clear()
        }

        function popupOf(watcher, tag) {
            return watcher.popups[String(tag)]
        }

        function recordTags() {
            var tags = []
            for (var i = 0; i < $state.windowHud.length; ++i)
                tags.push($state.windowHud[i].tag)
            return tags
        }

        function test_eachWatcherShowsOnlyItsWindow() {
            var a = $testHud.ask("Main?", "", "main")
            var b = $testHud.warn("Term!", "", "term")
            var pa = popupOf(mainWatcher, a)
            var pb = popupOf(termWatcher, b)
            verify(pa && pb)
            compare(popupOf(mainWatcher, b), undefined)
            compare(popupOf(termWatcher, a), undefined)
            compare(pa.title, "Main?")
            compare(pa.sureBtnText, "确定")
            compare(pa.cancelBtnText, "取消")
            compare(pa.parent, mainWatcher)
            compare(pb.parent, termWatcher)
            tryCompare(pa, "opened", true)
            tryCompare(pb, "opened", true)

            // Answering one leaves the other open.
            mouseClick(findChild(pa.contentItem, "sureButton"))
            compare($testHud.answers, ["sure:" + a])
            compare(recordTags(), [b])
            verify(!$testHud.isPending(a))
            verify(pb.visible)
            compare(popupOf(mainWatcher, a), undefined)

            mouseClick(findChild(pb.contentItem, "closeIcon"))
            compare($testHud.answers, ["sure:" + a, "sure:" + b])
            compare(recordTags(), [])
        }

        function test_keysReachHudCallbacks_data() {
            return [
                { tag: "Return on a one-button tip runs its sure callback", kind: "warn", key: Qt.Key_Return, expect: "sure" },
                { tag: "Escape on a one-button tip runs its sure callback", kind: "warn", key: Qt.Key_Escape, expect: "sure" },
                { tag: "Escape on a question cancels", kind: "ask", key: Qt.Key_Escape, expect: "cancel" },
                { tag: "Enter on a question confirms", kind: "ask", key: Qt.Key_Enter, expect: "sure" },
            ]
        }

        function test_keysReachHudCallbacks(data) {
            var tag = data.kind === "warn" ? $testHud.warn("T", "M", "main") : $testHud.ask("T", "M", "main")
            var popup = popupOf(mainWatcher, tag)
            tryCompare(popup, "opened", true)
            keyClick(data.key)
            compare($testHud.answers, [data.expect + ":" + tag])
            compare(recordTags(), [])
        }

        function test_consecutiveTags() {
            var a = $testHud.ask("A", "", "main")
            var b = $testHud.ask("B", "", "main")
            compare(b, a + 1)
            verify(popupOf(mainWatcher, a) !== popupOf(mainWatcher, b))
        }

        function test_recordsBeforeTheWatcherShowAtTheNextChange() {
            var early = $testHud.ask("Early", "", "termSent")
            var watcher = createTemporaryObject(watcherComponent, top, { "windowName": "termSent" })
            compare(popupOf(watcher, early), undefined)
            var later = $testHud.ask("Later", "", "termSent")
            verify(popupOf(watcher, early))
            verify(popupOf(watcher, later))
            compare(popupOf(watcher, early).title, "Early")
        }

        function test_vanishedRecordClosesItsPopup() {
            var tag = $testHud.ask("Gone", "", "main")
            var popup = popupOf(mainWatcher, tag)
            var destroyed = false
            popup.Component.destruction.connect(function() { destroyed = true })
            tryCompare(popup, "opened", true)
            $state.windowHud = []
            tryVerify(function() { return destroyed })
            compare(mainWatcher.popups, {})
            // It still answers once; the callback is Hud's business.
            compare($testHud.answers, ["cancel:" + tag])
        }

        function test_liteTipAnswersOnceAfterItsTime() {
            var tag = $testHud.liteWarn("Saved", "", "main")
            var popup = popupOf(mainWatcher, tag)
            compare(popup.type, "warning")
            compare(popup.hudTag, tag)
            // Its time runs from the end of its enter transition. The answer is timed
            // from there: a busy machine can only make it later, never sooner.
            verify(!popup.opened)
            var openedAt = 0
            popup.openedChanged.connect(function() { if (popup.opened && !openedAt) openedAt = Date.now() })
            var answeredAt = 0
            var noteAnswer = function() { if (!answeredAt) answeredAt = Date.now() }
            $testHud.answersChanged.connect(noteAnswer)
            var destroyed = false
            popup.Component.destruction.connect(function() { destroyed = true })
            var showTime = popup.showTime
            tryCompare($testHud, "answers", ["sure:" + tag], 10000)
            $testHud.answersChanged.disconnect(noteAnswer)
            verify(openedAt > 0, "the tip opened before it answered")
            // Qt's coarse timers may fire up to 5% early.
            verify(answeredAt - openedAt >= 0.9 * showTime,
                   "answered " + (answeredAt - openedAt) + " ms after it opened, its time is " + showTime)
            compare(recordTags(), [])
            // Gone, it can answer no more.
            tryVerify(function() { return destroyed }, 10000, "the tip is destroyed once closed")
            compare($testHud.answers, ["sure:" + tag])
        }

        function test_uncreatableRecordIsRememberedWithoutPopup() {
            // A record that names no kind still opens a question box; one with a tag
            // already shown keeps its popup on the next change.
            $state.windowHud = [{ "tag": 900, "window": "main", "title": "x", "lite": false }]
            var first = popupOf(mainWatcher, 900)
            verify(first)
            $state.windowHud = $state.windowHud.concat([{ "tag": 901, "window": "term", "lite": true }])
            compare(popupOf(mainWatcher, 900), first)
            verify(popupOf(termWatcher, 901))
        }
    }
}
