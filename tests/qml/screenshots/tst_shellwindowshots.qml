import QtQuick 2.15
import QtTest 1.15
import "../shared"
import "qrc:/ui/settingWindow"
import "qrc:/ui/aboutWindow"
import "qrc:/ui/updateWindow"
import "../shared/Frames.js" as Frames

// Not a check: the settings tabs, the about window and the update window in PNG files
// under the build folder ("screenshots/"), in Chinese and in English.
Item {
    id: top

    Component { id: settingComponent; SettingMain {} }
    Component { id: aboutComponent; AboutMain {} }
    Component { id: updateComponent; UpdateWindow {} }

    ShownTestCase {
        id: tc
        name: "ShellWindowScreenshots"

        function useLanguage(code) {
            $state.language = code
            verify($testTranslator.use(code))
        }

        function cleanup() {
            if ($state.language !== "zh")
                useLanguage("zh")
            $state.settingCurTab = "general"
            $state.updateInfo = { "state": 0, "type": "mac_arm64" }
        }

        function shoot(component, name) {
            if ($screenshotDir === "")
                skip("GLOSSAMER_SCREENSHOT_DIR is not set")
            var window = createTemporaryObject(component, top)
            window.show()
            Frames.finished(tc, window)
            grabImage(window.contentItem).save($screenshotDir + "/" + name + ".png")
        }

        function test_windows_data() {
            var rows = []
            var langs = ["zh", "en"]
            for (var i = 0; i < langs.length; ++i) {
                var l = langs[i]
                rows.push({ tag: "setting-general-" + l, lang: l, kind: "setting", tab: "general" })
                rows.push({ tag: "setting-copytrans-" + l, lang: l, kind: "setting", tab: "copyTrans" })
                rows.push({ tag: "about-" + l, lang: l, kind: "about", info: { "state": 2, "version": "0.9.0" } })
                rows.push({ tag: "update-newer-forced-" + l, lang: l, kind: "update",
                            info: { "state": 2, "version": "0.9.0", "force": true, "url": "https://example.test/",
                                    "desc": "1. Faster translations\n2. Selection translation on Linux\n3. Fixes" } })
                rows.push({ tag: "update-newer-manual-" + l, lang: l, kind: "update",
                            info: { "state": 2, "version": "0.9.0", "force": false, "url": "https://example.test/",
                                    "desc": "1. Faster translations" } })
                rows.push({ tag: "update-current-" + l, lang: l, kind: "update", info: { "state": 1 } })
                rows.push({ tag: "update-failed-" + l, lang: l, kind: "update",
                            info: { "state": -1, "desc": l === "en" ? "Check version failed" : "检查异常" } })
            }
            return rows
        }

        function test_windows(data) {
            useLanguage(data.lang)
            $state.shortcutCopyTransOpen = "Ctrl+Super+O"
            $state.shortcutCopyTransQuick = "Ctrl+Alt+Q"
            if (data.tab)
                $state.settingCurTab = data.tab
            if (data.info)
                $state.updateInfo = data.info
            var component = data.kind === "setting" ? settingComponent
                          : data.kind === "about" ? aboutComponent : updateComponent
            shoot(component, data.tag)
        }

        // The hot-key rows after a refused change, in both languages and at the
        // normal and the largest font.
        function test_refusedHotkey_data() {
            return [
                { tag: "setting-hotkey-refused-zh", lang: "zh", large: false },
                { tag: "setting-hotkey-refused-en", lang: "en", large: false },
                { tag: "setting-hotkey-refused-zh-large", lang: "zh", large: true },
                { tag: "setting-hotkey-refused-en-large", lang: "en", large: true },
            ]
        }

        function test_refusedHotkey(data) {
            if ($screenshotDir === "")
                skip("GLOSSAMER_SCREENSHOT_DIR is not set")
            useLanguage(data.lang)
            var fontSize = $state.windowFontSize
            if (data.large)
                $state.windowFontSize = { "level": 2, "large": 22, "normal": 18, "medium": 16, "small": 15,
                                          "largeTitle": 24, "transInput": 22, "transInputHeight": 30 }
            $state.shortcutCopyTransOpen = "Ctrl+Super+O"
            $state.shortcutCopyTransQuick = "Ctrl+Super+G"
            $state.settingCurTab = "copyTrans"
            var window = createTemporaryObject(settingComponent, top)
            window.show()
            Frames.drawn(tc, window)
            var modifier = findChild(window.contentItem, "copyTransQuickModifier")
            modifier.currentIndex = 3
            modifier.activated(3)
            var row = findChild(window.contentItem, "copyTransQuickRow")
            tryVerify(function() { return row.refusalShown })
            Frames.finished(tc, window)
            grabImage(window.contentItem).save($screenshotDir + "/" + data.tag + ".png")
            $state.windowFontSize = fontSize
        }
    }
}
