import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/settingWindow"
import "qrc:/ui/aboutWindow"
import "qrc:/ui/updateWindow"

// Not a check: the settings tabs, the about window and the update window in PNG files
// under the build folder ("screenshots/"), in Chinese and in English.
Item {
    id: top

    Component { id: settingComponent; SettingMain {} }
    Component { id: aboutComponent; AboutMain {} }
    Component { id: updateComponent; UpdateWindow {} }

    TestCase {
        name: "ShellWindowScreenshots"
        when: windowShown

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
            waitForRendering(window.contentItem)
            wait(250)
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
            $state.shortcutCopyTransOpen = "Ctrl+Command+O"
            $state.shortcutCopyTransQuick = "Ctrl+Shift+Q"
            if (data.tab)
                $state.settingCurTab = data.tab
            if (data.info)
                $state.updateInfo = data.info
            var component = data.kind === "setting" ? settingComponent
                          : data.kind === "about" ? aboutComponent : updateComponent
            shoot(component, data.tag)
        }
    }
}
