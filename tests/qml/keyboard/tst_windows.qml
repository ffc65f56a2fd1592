import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import "qrc:/ui/settingWindow"
import "qrc:/ui/aboutWindow"
import "qrc:/ui/updateWindow"
import "qrc:/ui/pages/term"
import "qrc:/ui/pages/termSentence"
import "../shared/Frames.js" as Frames

// Escape closes each window of its own, after any popup open in it; in the base
// windows the new-base form works by keyboard and starts from the text page's pair.
Item {
    id: top
    width: 100
    height: 100

    Component { id: settingComponent; SettingMain {} }
    Component { id: aboutComponent; AboutMain {} }
    Component { id: updateComponent; UpdateWindow {} }
    Component { id: termComponent; TermPage {} }
    Component { id: termSentComponent; TermSentPage {} }

    TestCase {
        id: tc
        name: "WindowKeyboard"
        when: windowShown

        property var win: null

        function init() {
            $dispatch.clear()
            $state.language = "zh"
            $state.settingCurTab = "general"
            $state.retcode = 0
            $state.textTransLangData = {
                "zh": { name: "中文", enName: "Chinese", prio: 3, target: ["en", "ja"] },
                "en": { name: "英语", enName: "English", prio: 2, target: ["zh", "ja"] },
                "ja": { name: "日语", enName: "Japanese", prio: 1, target: ["zh", "en"] }
            }
        }
        function cleanup() {
            if (win)
                win.destroy()
            win = null
            wait(0)
            $state.showSettingWindow = false
            $state.showAboutWindow = false
            $state.showUpdateWindow = false
            $state.showTermWindow = false
            $state.showTermSentWindow = false
        }

        // Drawn and active, so that key presses reach it.
        function open(component) {
            win = createTemporaryObject(component, top)
            verify(win)
            Frames.shown(tc, win)
            return win
        }

        // The hint a field shows: in its empty box, else under it.
        function shownHint(field) {
            var below = findChild(field, "errorHint")
            if (below.visible)
                return below.text
            var inside = findChild(field, "placeholder")
            return inside.visible && field.hintInside ? inside.text : ""
        }

        function test_escapeCloses_data() {
            return [
                { tag: "settings", component: settingComponent, flag: "showSettingWindow" },
                { tag: "about", component: aboutComponent, flag: "showAboutWindow" },
                { tag: "update", component: updateComponent, flag: "showUpdateWindow" },
                { tag: "term bases", component: termComponent, flag: "showTermWindow" },
                { tag: "sentence bases", component: termSentComponent, flag: "showTermSentWindow" },
            ]
        }
        function test_escapeCloses(data) {
            $state[data.flag] = true
            open(data.component)
            keyClick(Qt.Key_Escape)
            compare($state[data.flag], false)
        }

        // An open drop-down takes the first Escape; the second closes the window.
        function test_escapeClosesAnOpenDropDownFirst() {
            $state.showSettingWindow = true
            open(settingComponent)
            var select = findChild(win.contentItem, "languageSelect")
            verify(select, "languageSelect")
            mouseClick(select)
            tryCompare(select.popup, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(select.popup, "opened", false)
            compare($state.showSettingWindow, true)
            keyClick(Qt.Key_Escape)
            compare($state.showSettingWindow, false)
        }

        // A tip showing takes no Escape from the window: the hover tip of a switch, and
        // the refusal of a hot key, which stays until something closes it.
        function test_escapeClosesWhileATipShows_data() {
            return [
                { tag: "hover tip", refusal: false },
                { tag: "refused hot key", refusal: true },
            ]
        }
        function test_escapeClosesWhileATipShows(data) {
            var shortcut = $state.shortcutCopyTransQuick
            $state.shortcutCopyTransQuick = "Ctrl+Super+G"
            $state.settingCurTab = "copyTrans"
            $state.showSettingWindow = true
            open(settingComponent)
            if (data.refusal) {
                var row = findChild(win.contentItem, "copyTransQuickRow")
                var modifier = findChild(win.contentItem, "copyTransQuickModifier")
                modifier.currentIndex = 1
                modifier.activated(1)
                tryVerify(function() { return row.refusalShown })
            } else {
                var tip = hoverTipIn(win.contentItem)
                verify(tip, "a switch with a hover tip")
                mouseMove(tip.parent, tip.parent.width / 2, tip.parent.height / 2)
                tryVerify(function() { return tip.item !== null && tip.item.opened }, 10000)
            }
            keyClick(Qt.Key_Escape)
            $state.shortcutCopyTransQuick = shortcut
            compare($state.showSettingWindow, false)
        }

        // The loader of the first shown button's hover tip.
        function hoverTipIn(item) {
            var pending = [item]
            while (pending.length) {
                var n = pending.shift()
                if (n.tip !== undefined && n.tip !== "" && n.visible) {
                    for (var i = 0; i < n.children.length; ++i)
                        if (n.children[i].hovered !== undefined && n.children[i].source !== undefined)
                            return n.children[i]
                }
                for (var j = 0; j < n.children.length; ++j)
                    pending.push(n.children[j])
            }
            return null
        }

        // The language question of the settings: Escape answers it as Cancel (the
        // choice goes back) and leaves the window; Return answers the default button.
        function test_questionInTheSettings_data() {
            return [
                { tag: "Escape cancels", key: Qt.Key_Escape, restart: false },
                { tag: "Return restarts", key: Qt.Key_Return, restart: true },
            ]
        }
        function test_questionInTheSettings(data) {
            $state.showSettingWindow = true
            open(settingComponent)
            var select = findChild(win.contentItem, "languageSelect")
            select.currentIndex = 1
            select.activated(1)
            var question = findChild(win.contentItem, "generalPanel").question
            verify(question)
            tryCompare(question, "opened", true)
            keyClick(data.key)
            if (data.restart)
                tryVerify(function() { return $dispatch.runsOf("changeLanguage").length === 1 })
            else
                tryCompare(select, "currentIndex", 0)
            compare($dispatch.runsOf("changeLanguage").length, data.restart ? 1 : 0)
            compare($state.showSettingWindow, true)
        }

        // Ctrl+Return with a side empty or of only spaces names that side and puts the
        // cursor there, instead of doing nothing.
        function test_blankSideOfAnEntry_data() {
            return [
                { tag: "blank target", source: "ab", target: "  ", marked: [false, true], focus: "pairTargetArea" },
                { tag: "blank source", source: " ", target: "cd", marked: [true, false], focus: "pairSourceArea" },
                { tag: "both empty", source: "", target: "", marked: [true, true], focus: "pairSourceArea" },
            ]
        }
        function test_blankSideOfAnEntry(data) {
            $state.showTermWindow = true
            open(termComponent)
            var pop = win.pairPop
            win.openPairPop(null)
            tryCompare(pop, "opened", true)
            var sourceArea = findChild(pop.contentItem, "pairSourceArea")
            verify(sourceArea.activeFocus)
            typeText(data.source)
            keyClick(Qt.Key_Tab)
            verify(findChild(pop.contentItem, "pairTargetArea").activeFocus)
            typeText(data.target)
            $dispatch.clear()
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            verify(pop.opened)
            compare($dispatch.runsOf("addRepoSent").length, 0)
            var hints = [findChild(pop.contentItem, "pairSourceHint"), findChild(pop.contentItem, "pairTargetHint")]
            compare([hints[0].visible, hints[1].visible], data.marked)
            compare(hints[data.marked[0] ? 0 : 1].text, "请填写此项")
            var focused = findChild(pop.contentItem, data.focus)
            verify(focused.activeFocus)

            // Typing there clears its mark; both filled, Ctrl+Return saves.
            keyClick("x")
            verify(!hints[data.focus === "pairSourceArea" ? 0 : 1].visible)
            if (data.marked[0] && data.marked[1]) {
                keyClick(Qt.Key_Tab)
                keyClick("y")
            }
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            tryCompare(pop, "opened", false)
            compare($dispatch.runsOf("addRepoSent").length, 1)
        }

        function typeText(text) {
            for (var i = 0; i < text.length; ++i)
                keyClick(text.charAt(i) === " " ? Qt.Key_Space : text.charAt(i))
        }

        function test_newBaseByKeyboard_data() {
            return [
                { tag: "term, from the text page's pair", component: termComponent, flag: "showTermWindow",
                  source: "en", target: "ja", expect: ["en", "ja"] },
                { tag: "sentences, from the text page's pair", component: termSentComponent,
                  flag: "showTermSentWindow", source: "ja", target: "zh", expect: ["ja", "zh"] },
                { tag: "detection on the text page keeps the first source", component: termComponent,
                  flag: "showTermWindow", source: "auto", target: "en", expect: ["zh", "en"] },
            ]
        }
        function test_newBaseByKeyboard(data) {
            $state.textTransSourceLang = data.source
            $state.textTransTargetLang = data.target
            $state[data.flag] = true
            open(data.component)
            mouseClick(findChild(win.contentItem, "repoAddButton"))
            var pop = win.groupPop
            tryCompare(pop, "opened", true)
            var name = findChild(pop.contentItem, "groupNameInput")
            verify(name.inputFocused, "typing starts in the name")
            $dispatch.clear()

            // Return with no name says so at the field and keeps the form.
            keyClick(Qt.Key_Return)
            verify(pop.opened)
            compare($dispatch.runsOf("addRepo").length, 0)
            compare(shownHint(name), "请填写此项")

            keyClick("B")
            keyClick(Qt.Key_Return)
            tryCompare(pop, "opened", false)
            compare($dispatch.runsOf("addRepo"), [["B", data.expect[0], data.expect[1], true]])
            compare($state[data.flag], true)

            // Escape closes the form first, then the window.
            mouseClick(findChild(win.contentItem, "repoAddButton"))
            tryCompare(pop, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(pop, "opened", false)
            compare($state[data.flag], true)
            keyClick(Qt.Key_Escape)
            compare($state[data.flag], false)
        }
    }
}
