import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import "../shared"
import "qrc:/ui/settingWindow"
import "qrc:/ui/aboutWindow"
import "qrc:/ui/updateWindow"
import "qrc:/ui/components/WindowSizing.js" as WindowSizing
import "qrc:/ui/settingWindow/SettingLogic.js" as SettingLogic
import "../shared/Frames.js" as Frames

// The settings, about and update windows against the real State and a recording
// dispatcher.
Item {
    id: top

    Component { id: settingComponent; SettingMain {} }
    Component { id: aboutComponent; AboutMain {} }
    Component { id: updateComponent; UpdateWindow {} }
    Component { id: measureComponent; SettingPanelMeasure {} }

    ShownTestCase {
        id: tc
        name: "ShellWindows"

        function init() {
            $dispatch.clear()
            $state.settingCurTab = "general"
            $state.language = "zh"
            $state.shortcutCopyTransOpen = ""
            $state.shortcutCopyTransQuick = ""
            $state.copyTransData = { "posi": "righttop", "posiXoff": 8, "posiYoff": 8 }
        }

        function cleanup() {
            $testFont.use(0)
            $testScreen.use(1600, 900)
            $state.showSettingWindow = false
            $state.showUpdateWindow = false
            $state.showAboutWindow = false
            $state.updateInfo = { "state": 0, "type": "mac_arm64" }
        }

        function open(component, properties) {
            var window = createTemporaryObject(component, top, properties || {})
            verify(window)
            window.show()
            Frames.drawn(tc, window.contentItem)
            return window
        }

        function runs(action) {
            return $dispatch.runsOf(action)
        }

        function test_reportsAndCloseDropsTheFlag_data() {
            return [
                { tag: "setting", component: settingComponent, name: "setting", flag: "showSettingWindow" },
                { tag: "about", component: aboutComponent, name: "about", flag: "showAboutWindow" },
                { tag: "update", component: updateComponent, name: "update", flag: "showUpdateWindow" },
            ]
        }

        function test_reportsAndCloseDropsTheFlag(data) {
            $state[data.flag] = true
            var window = open(data.component)
            compare(runs("windowStateChange")[0], [data.name, true])
            compare(runs("hideWindowTitleBar")[0], [data.name])
            compare(runs("windowCenterInScreen")[0], [data.name])
            // The room is asked for before the window sizes and places itself.
            compare(runs("windowRoomInScreen"), [[data.name]])
            var asked = $dispatch.calls.map(function(c) { return c.action })
            verify(asked.indexOf("windowRoomInScreen") < asked.indexOf("windowCenterInScreen"))
            window.close()
            // The close itself is refused: the loader destroys the window by the flag.
            verify(window.visible)
            compare($state[data.flag], false)
            var states = runs("windowStateChange")
            compare(states[states.length - 1], [data.name, false])
            // The loader's destruction that follows reports nothing again.
            window.destroy()
            wait(0)
            compare(runs("windowStateChange").filter(function(s) { return !s[1] }).length, 1)
        }

        function test_settingSize() {
            var window = open(settingComponent)
            var a = Screen.desktopAvailableWidth
            verify(a >= 1000)
            // 0.24 of the width, 4:3, at the window scales.
            var w = Math.max(540, Math.min(1200, 0.24 * a))
            compare(window.width, Math.floor(0.6 * w + 0.4 * w * $state.windowWidthScale))
            compare(window.minimumWidth, window.width)
            compare(window.maximumHeight, window.height)
        }

        // At every font size and in both languages the window holds its whole panel; it
        // keeps its usual size where that is enough and grows where the content needs more.
        function test_settingHoldsItsPanelAtEveryFont_data() {
            var rows = []
            for (var lang of ["zh", "en"])
                for (var tab of ["general", "copyTrans"])
                    for (var level of [-1, 0, 1, 2])
                        rows.push({ tag: lang + " " + tab + " level " + level, lang: lang, tab: tab, level: level })
            return rows
        }

        function test_settingHoldsItsPanelAtEveryFont(data) {
            $state.language = data.lang
            verify($testTranslator.use(data.lang))
            $state.settingCurTab = data.tab
            $testFont.use(data.level)
            var window = open(settingComponent)
            var panel = findChild(window.contentItem, "settingPanelLoader").item
            var content = panel.mapToItem(window.contentItem, panel.childrenRect.x, panel.childrenRect.y)
            var usual = Math.floor(0.6 * Math.max(540, Math.min(1200, 0.24 * Screen.desktopAvailableWidth))
                                   + 0.4 * Math.max(540, Math.min(1200, 0.24 * Screen.desktopAvailableWidth))
                                   * $state.windowWidthScale)
            $testFont.use(0)
            $testTranslator.use("zh")
            verify(window.width >= content.x + panel.childrenRect.width, "the panel's width fits")
            verify(window.height >= content.y + panel.childrenRect.height, "the panel's height fits")
            verify(window.width >= usual, "never below the usual width")
        }

        function test_settingGrowsWithItsContent() {
            var window = open(settingComponent)
            // The rule's size, which either tab's panel may already pass.
            window.neededWidth = 0
            window.neededHeight = 0
            var usual = { width: window.width, height: window.height }
            window.neededWidth = usual.width + 120
            window.neededHeight = usual.height + 80
            compare(window.width, usual.width + 120)
            compare(window.height, usual.height + 80)
            compare(window.minimumWidth, window.width)
            compare(window.maximumHeight, window.height)
            window.neededWidth = 0
            window.neededHeight = 0
            compare(window.width, usual.width)
            compare(window.height, usual.height)
            compare(window.maximumWidth, usual.width)
        }

        // The room the window opened with bounds it, also when its content asks for more.
        function test_settingKeepsWithinItsRoom() {
            var window = open(settingComponent, { room: Qt.size(500, 360) })
            compare(window.width, 500)
            compare(window.height, 360)
            window.neededWidth = 800
            window.neededHeight = 600
            compare(window.width, 500)
            compare(window.height, 360)
        }

        // The window opens at one size whichever tab shows, the larger panel's, also after
        // the font changed while it was open; the panel not shown leaves no controls
        // behind in the window. (The copyTrans panel, with its seven rows, is the taller.)
        function test_settingOneSizeForBothTabs_data() {
            return [
                { tag: "zh default", lang: "zh", level: 0, then: 2 },
                { tag: "en large", lang: "en", level: 2, then: -1 },
                { tag: "en small", lang: "en", level: -1, then: 2 },
                // At the scale of a 768x472 screen the rule's width is less than what the
                // panels need at the Large font.
                { tag: "zh large small screen", lang: "zh", level: 2, then: 0, screen: { w: 768, h: 472 } },
                { tag: "en large small screen", lang: "en", level: 2, then: 0, screen: { w: 768, h: 472 } },
            ]
        }

        // A panel measured ahead, in the background, has the size the panel itself takes.
        function test_settingPanelMeasuredAhead_data() {
            return [
                { tag: "general zh", tab: "general", lang: "zh", level: 0 },
                { tag: "copyTrans zh", tab: "copyTrans", lang: "zh", level: 0 },
                { tag: "copyTrans en large", tab: "copyTrans", lang: "en", level: 2 },
                // A scale at which the labels, not the scale, set the label column.
                { tag: "copyTrans zh large narrow", tab: "copyTrans", lang: "zh", level: 2, scale: 0.5 },
            ]
        }

        function test_settingPanelMeasuredAhead(data) {
            var scale = $state.windowWidthScale
            $state.language = data.lang
            verify($testTranslator.use(data.lang))
            $testFont.use(data.level)
            try {
                // A scale no other test uses: nothing is kept for it yet.
                $state.windowWidthScale = data.scale || 0.8125 + data.level / 64
                var measure = createTemporaryObject(measureComponent, top)
                verify(!SettingLogic.hasPanelNeeds(data.tab, measure.key))
                measure.prepare(data.tab)
                tryVerify(function() { return SettingLogic.hasPanelNeeds(data.tab, measure.key) }, 10000)
                var prepared = measure.needs(data.tab)
                var panel = createTemporaryObject(Qt.createComponent("qrc:/ui/settingWindow/" + measure.panelFile(data.tab)),
                                                  top)
                // As the panel is drawn: its rows laid out.
                Frames.drawn(tc, panel)
                compare(prepared.width + "x" + prepared.height, panel.implicitWidth + "x" + panel.implicitHeight)
            } finally {
                $state.windowWidthScale = scale
                $testFont.use(0)
                $testTranslator.use("zh")
            }
        }

        function test_settingOneSizeForBothTabs(data) {
            if (data.screen)
                $testScreen.use(data.screen.w, data.screen.h)
            $state.language = data.lang
            verify($testTranslator.use(data.lang))
            var sizes = {}
            var fits = function(window) {
                var panel = findChild(window.contentItem, "settingPanelLoader").item
                var content = panel.mapToItem(window.contentItem, panel.childrenRect.x, panel.childrenRect.y)
                return window.width >= content.x + panel.childrenRect.width
                       && window.height >= content.y + panel.childrenRect.height
            }
            try {
                for (var level of [data.level, data.then]) {
                    $testFont.use(level)
                    for (var tab of ["general", "copyTrans"]) {
                        $state.settingCurTab = tab
                        var window = open(settingComponent)
                        var size = window.width + "x" + window.height
                        var hidden = tab === "general" ? "cornerSelect" : "languageSelect"
                        tryVerify(function() { return findChild(window.contentItem, hidden) === null },
                                  10000, "no " + hidden + " while the " + tab + " tab shows")
                        $state.settingCurTab = tab === "general" ? "copyTrans" : "general"
                        Frames.drawn(tc, window.contentItem)
                        compare(window.width + "x" + window.height, size, "the same size on the other tab")
                        verify(fits(window), "the other tab's panel fits")
                        // The font changes while the window is open: it takes the size a
                        // window opened at that font takes.
                        $testFont.use(level === data.level ? data.then : data.level)
                        Frames.drawn(tc, window.contentItem)
                        verify(fits(window), "the panel fits at the new font")
                        sizes[tab + " " + level] = size
                        sizes[tab + " " + level + " then"] = window.width + "x" + window.height
                        $testFont.use(level)
                        window.destroy()
                    }
                }
            } finally {
                $testFont.use(0)
                $testTranslator.use("zh")
            }
            compare(sizes["copyTrans " + data.level], sizes["general " + data.level])
            compare(sizes["copyTrans " + data.then], sizes["general " + data.then])
            compare(sizes["general " + data.level + " then"], sizes["general " + data.then])
            compare(sizes["general " + data.then + " then"], sizes["general " + data.level])
        }

        function test_tabsAndPanels() {
            var window = open(settingComponent)
            verify(!$state.userLogined)
            var copyTab = findChild(window.contentItem, "copyTransTab")
            verify(!copyTab.visible)
            verify(findChild(window.contentItem, "generalPanel"))
            // The tab may be hidden, but the panel follows settingCurTab.
            $state.settingCurTab = "copyTrans"
            tryVerify(function() { return findChild(window.contentItem, "copyTransPanel") !== null })
            compare(findChild(window.contentItem, "generalPanel"), null)
            mouseClick(findChild(window.contentItem, "generalTab"))
            compare($state.settingCurTab, "general")
        }

        function languageSelect(window) {
            return findChild(window.contentItem, "languageSelect")
        }

        function test_languageSameAsCurrentAsksNothing() {
            $state.language = "en"
            var window = open(settingComponent)
            var select = languageSelect(window)
            compare(select.currentValue, "en")
            select.activated(1)
            // A question opens as the choice is handled; a frame drawn after it comes later.
            Frames.drawn(tc, window)
            compare(findChild(window.contentItem, "generalPanel").question, null)
            compare(runs("changeLanguage").length, 0)
        }

        function test_languageChangeAsksThenRestarts_data() {
            return [
                { tag: "restart", sure: true },
                { tag: "cancel", sure: false },
            ]
        }

        function test_languageChangeAsksThenRestarts(data) {
            var window = open(settingComponent)
            var select = languageSelect(window)
            compare(select.currentIndex, 0)
            select.currentIndex = 1
            select.activated(1)
            var question = findChild(window.contentItem, "generalPanel").question
            verify(question)
            verify(question.opened)
            question.answer(data.sure)
            question.close()
            if (data.sure) {
                compare(runs("changeLanguage"), [["en"]])
            } else {
                compare(runs("changeLanguage").length, 0)
                compare(select.currentIndex, 0)
            }
        }

        function test_fontSizeAndCache() {
            var window = open(settingComponent)
            var slider = findChild(window.contentItem, "fontSizeSlider")
            compare(slider.value, $state.windowFontSize["level"] || 0)
            slider.value = 2
            slider.moved()
            compare(runs("changeFontSizeLevel"), [[2]])
            mouseClick(findChild(window.contentItem, "clearCacheButton"))
            compare(runs("clearCache").length, 1)
        }

        function test_copyTransPanelSelections_data() {
            return [
                { tag: "stored", open: "Ctrl+Super+O", xoff: 4, corner: "lefbottom", modifier: 5, key: "O", distance: 0, cornerIndex: 3 },
                { tag: "alt", open: "Ctrl+Alt+F4", xoff: 8, corner: "righttop", modifier: 3, key: "F4", distance: 1, cornerIndex: 0 },
                { tag: "nothing stored", open: "", xoff: undefined, corner: "", modifier: 0, key: "A", distance: 1, cornerIndex: 0 },
            ]
        }

        function test_copyTransPanelSelections(data) {
            $state.shortcutCopyTransOpen = data.open
            $state.copyTransData = { "posi": data.corner, "posiXoff": data.xoff }
            $state.settingCurTab = "copyTrans"
            var window = open(settingComponent)
            var modifier = findChild(window.contentItem, "copyTransOpenModifier")
            var key = findChild(window.contentItem, "copyTransOpenKey")
            compare(modifier.currentIndex, data.modifier)
            compare(key.currentText, data.key)
            compare(findChild(window.contentItem, "distanceSelect").currentIndex, data.distance)
            compare(findChild(window.contentItem, "cornerSelect").currentIndex, data.cornerIndex)
        }

        function test_copyTransPanelActions() {
            $state.settingCurTab = "copyTrans"
            var window = open(settingComponent)
            mouseClick(findChild(window.contentItem, "bySelectSwitch"))
            compare(runs("switchCopyTransBySelect").length, 1)
            var distance = findChild(window.contentItem, "distanceSelect")
            distance.activated(0)
            compare(runs("setCopyTransTriggerPosiOff"), [[4, 4]])
            findChild(window.contentItem, "cornerSelect").activated(2)
            compare(runs("setCopyTransTriggerPosi"), [["leftop"]])
            var modifier = findChild(window.contentItem, "copyTransQuickModifier")
            var key = findChild(window.contentItem, "copyTransQuickKey")
            key.currentIndex = 37 // "F2"
            modifier.currentIndex = 4
            modifier.activated(4)
            compare(runs("installHotkey"), [["copyTransQuick", "F2", true, true, false, false]])
        }

        function test_hotkeyModifierNames() {
            $state.settingCurTab = "copyTrans"
            var window = open(settingComponent)
            var modifier = findChild(window.contentItem, "copyTransOpenModifier")
            var names = []
            for (var i = 0; i < modifier.count; ++i)
                names.push(modifier.textAt(i))
            compare(names, ["Ctrl", "Alt", "Super", "Ctrl + Alt", "Ctrl + Shift", "Ctrl + Super"])
        }

        function test_hotkeyRefusedShowsKeyInForce() {
            $state.shortcutCopyTransQuick = "Ctrl+Super+G"
            $state.settingCurTab = "copyTrans"
            var window = open(settingComponent)
            var modifier = findChild(window.contentItem, "copyTransQuickModifier")
            var key = findChild(window.contentItem, "copyTransQuickKey")
            var row = findChild(window.contentItem, "copyTransQuickRow")
            verify(!row.refusalShown)

            // Nothing answers the change: it was refused, the key in force shows again.
            modifier.currentIndex = 1
            modifier.activated(1)
            compare(runs("installHotkey"), [["copyTransQuick", "G", false, false, false, true]])
            compare(modifier.currentText, "Ctrl + Super")
            compare(key.currentText, "G")
            verify(row.refused)
            tryVerify(function() { return row.refusalShown })

            // Accepted: the display follows the choice and the line goes.
            var accept = function() { $state.shortcutCopyTransQuick = "Alt+K" }
            $dispatch.callsChanged.connect(accept)
            modifier.currentIndex = 1
            key.currentIndex = 10 // "K"
            key.activated(10)
            $dispatch.callsChanged.disconnect(accept)
            compare(modifier.currentText, "Alt")
            compare(key.currentText, "K")
            verify(!row.refused)
            tryVerify(function() { return !row.refusalShown })
        }

        function test_aboutButtonAndLinks() {
            $state.updateInfo = { "state": 1 }
            var window = open(aboutComponent)
            var button = findChild(window.contentItem, "checkVersionButton")
            verify(!findChild(window.contentItem, "newVersionDot").visible)
            mouseClick(button)
            compare(runs("checkVersion"), [[true]])
            $state.updateInfo = { "state": 2, "version": "9.9.9" }
            verify(findChild(window.contentItem, "newVersionDot").visible)
            mouseClick(findChild(window.contentItem, "crashLogsLink"))
            compare(runs("exploreCrashLogs").length, 1)
            mouseClick(findChild(window.contentItem, "feedbackLink"))
            compare(runs("openWebUrl")[0][0], $webBase + "/feedback")
        }

        function test_updateStatusPanel_data() {
            return [
                { tag: "checking", state: 0, title: "检查更新中...", okEnabled: false },
                { tag: "current", state: 1, title: "您使用的就是最新版本！", okEnabled: true },
                { tag: "failed", state: -1, title: "检查异常", okEnabled: true },
            ]
        }

        function test_updateStatusPanel(data) {
            $state.updateInfo = { "state": data.state, "desc": "检查异常" }
            $state.showUpdateWindow = true
            var window = open(updateComponent)
            verify(findChild(window.contentItem, "statusPanel"))
            compare(findChild(window.contentItem, "statusTitle").text, data.title)
            var ok = findChild(window.contentItem, "okButton")
            compare(!ok.disable, data.okEnabled)
            if (data.okEnabled) {
                mouseClick(ok)
                compare($state.showUpdateWindow, false)
            }
        }

        function test_updateNewerPanel_data() {
            return [
                { tag: "automatic, later", force: true, download: false, later: "稍后提示" },
                { tag: "automatic, download", force: true, download: true, later: "稍后提示" },
                { tag: "manual, cancel", force: false, download: false, later: "取消" },
                { tag: "manual, download", force: false, download: true, later: "取消" },
            ]
        }

        function test_updateNewerPanel(data) {
            $state.updateInfo = { "state": 2, "version": "9.9.9", "desc": "Notes", "url": "https://example.test/v",
                                  "force": data.force }
            $state.showUpdateWindow = true
            var window = open(updateComponent)
            verify(findChild(window.contentItem, "newerPanel"))
            compare(findChild(window.contentItem, "releaseNotes").text, "Notes")
            compare(findChild(window.contentItem, "laterButton").title, data.later)
            mouseClick(findChild(window.contentItem, data.download ? "downloadButton" : "laterButton"))
            compare($state.showUpdateWindow, false)
            compare(runs("blockCheckVersion"), data.force ? [["9.9.9"]] : [])
            var opened = runs("openWebUrl")
            compare(opened.length, data.download ? 1 : 0)
            if (data.download)
                verify(/^https:\/\/example\.test\/v#\d{1,5}$/.test(opened[0][0]), opened[0][0])
        }

        // The window keeps the width of its rule: a long version wraps (anywhere, when it
        // alone is wider than the window), and the window grows in height only where the
        // title, the heading, four lines of the notes and the buttons need more, before it
        // is centred.
        function test_updateNewerTitleAndNotes_data() {
            var notes = "1. Faster translations\n2. Selection translation\n3. Term bases\n4. Documents\n5. Memory\n6. Errors"
            return [
                { tag: "short version, default font", screen: [1600, 900], font: 0, version: "9.9.9", notes: notes,
                  grows: false, versionLines: 1 },
                { tag: "build version, large font, small screen", screen: [768, 472], font: 2,
                  version: "Alpha0.9.2(20231204)", notes: notes, grows: true, versionLines: 1 },
                { tag: "unbroken long version, large font, small screen", screen: [768, 472], font: 2,
                  version: "Alpha0.9.2(20231204-nightly.7f3a9c1e5b2d40aa9e63)", notes: notes, grows: true,
                  versionLines: 2 },
            ]
        }

        function test_updateNewerTitleAndNotes(data) {
            $testScreen.use(data.screen[0], data.screen[1])
            $testFont.use(data.font)
            $state.updateInfo = { "state": 2, "version": data.version, "desc": data.notes,
                                  "url": "https://example.test/v", "force": true }
            // Created, it has asked to be centred: at the size it keeps.
            var window = createTemporaryObject(updateComponent, top)
            compare(runs("windowCenterInScreen"), [["update"]])
            var centred = { width: window.width, height: window.height }
            window.show()
            Frames.drawn(tc, window.contentItem)
            compare(window.width, centred.width)
            compare(window.height, centred.height)
            var rule = WindowSizing.size(WindowSizing.updateNewer, Screen.desktopAvailableWidth,
                                         Screen.desktopAvailableHeight, $state.windowWidthScale,
                                         $state.windowHeightScale)
            compare(window.width, rule.width)
            if (data.grows)
                verify(window.height > rule.height, window.height + " grows past " + rule.height)
            else
                compare(window.height, rule.height)

            var root = window.contentItem
            var version = findChild(root, "newerVersion")
            var words = findChild(root, "newerTitle")
            compare(version.text, data.version)
            compare(version.lineCount, data.versionLines)
            verify(!words.truncated && words.lineCount === 1, "the words of the title stay on one line")
            var column = words.parent.parent
            for (var part of [words, version]) {
                var p = part.mapToItem(column, 0, 0)
                verify(p.x >= 0 && p.x + Math.max(part.width, part.contentWidth) <= column.width + 0.5,
                       part.objectName + " lies inside its column")
            }
            var notes = findChild(root, "releaseNotes")
            var view = notes.parent.parent
            verify(view.height >= notes.topPadding + 4 * notes.contentHeight / notes.lineCount - 1,
                   "four lines of the notes show in " + view.height)
            for (var name of ["laterButton", "downloadButton"]) {
                var button = findChild(root, name)
                var b = button.mapToItem(root, 0, 0)
                verify(b.y >= view.mapToItem(root, 0, view.height).y && b.y + button.height <= window.height,
                       name + " lies under the notes, inside the window")
            }
        }

        function test_updateWithoutSafeAddressOpensNothing() {
            $state.updateInfo = { "state": 2, "version": "9.9.9", "desc": "", "url": "", "force": false }
            var window = open(updateComponent)
            mouseClick(findChild(window.contentItem, "downloadButton"))
            compare(runs("openWebUrl").length, 0)
        }
    }
}
