import QtQuick 2.15
import QtTest 1.15
import "../shared"
import "qrc:/ui/pages/login"
import "qrc:/ui/pages/main"
import "qrc:/ui/pages/user"
import "qrc:/ui/pages/term"
import "qrc:/ui/components"
import "../shared/Frames.js" as Frames

// Not a check: the quit prompt and the forms with their field hints, in PNG files under
// the build folder ("screenshots/"), in Chinese and English, at the default and the
// Large font.
Rectangle {
    id: stage
    width: 1280
    height: 720
    color: "white"

    readonly property var fontDefault: ({ "level": 0, "large": 16, "normal": 14, "medium": 13, "small": 12,
                                          "largeTitle": 18, "transInput": 14, "transInputHeight": 26 })
    readonly property var fontLarge: ({ "level": 2, "large": 22, "normal": 18, "medium": 16, "small": 15,
                                        "largeTitle": 24, "transInput": 22, "transInputHeight": 30 })

    Component { id: loginComponent; LoginPage {} }
    Component { id: quitComponent; WindowQuitPop {} }
    Component { id: changePswComponent; UserChangePsw { x: 40; y: 40; width: 700; height: 500 } }
    Component { id: bindEmailComponent; UserBindEmailActionPop {} }
    Component { id: entryComponent; TermAddPairPop {} }
    Component {
        id: pickerComponent
        PinyinDropSelect {
            x: 100; y: 40; popWidth: 700; popHeight: 300
            currentSelect: ({ "key": "中文", "value": "zh" })
            modal: ({ "pre": [{ "key": "中文", "value": "zh" }, { "key": "英语", "value": "en" }],
                      "py": [{ "py": "D", "datas": [{ "key": "德语", "value": "de" }] },
                             { "py": "F", "datas": [{ "key": "法语", "value": "fr" }, { "key": "芬兰语", "value": "fi" }] }] })
        }
    }
    TextInput { id: beforePicker; width: 1; height: 1 }

    ShownTestCase {
        id: tc
        name: "FormHintScreenshots"

        function setUp(lang, large) {
            $state.language = lang
            verify($testTranslator.use(lang))
            $state.windowFontSize = large ? stage.fontLarge : stage.fontDefault
        }

        function cleanup() {
            setUp("zh", false)
            $state.loginCurPage = "login"
            $state.retcode = 0
        }

        function save(name) {
            if ($screenshotDir === "")
                skip("GLOSSAMER_SCREENSHOT_DIR is not set")
            Frames.finished(tc, stage)
            grabImage(stage).save($screenshotDir + "/" + name + ".png")
        }

        function variants(prefix) {
            return [
                { tag: prefix + "-zh", lang: "zh", large: false },
                { tag: prefix + "-en", lang: "en", large: false },
                { tag: prefix + "-zh-large", lang: "zh", large: true },
                { tag: prefix + "-en-large", lang: "en", large: true },
            ]
        }

        function test_quitPrompt_data() {
            var rows = variants("quit-prompt-tray")
            var noTray = variants("quit-prompt-notray")
            for (var i = 0; i < noTray.length; ++i) {
                noTray[i].noTray = true
                rows.push(noTray[i])
            }
            return rows
        }
        function test_quitPrompt(data) {
            setUp(data.lang, data.large)
            var pop = createTemporaryObject(quitComponent, stage, { "trayAvailable": !data.noTray })
            pop.open()
            tryCompare(pop, "opened", true)
            save(data.tag)
        }

        function test_signInHints_data() { return variants("login-hints") }
        function test_signInHints(data) {
            setUp(data.lang, data.large)
            $state.loginCurPage = "login"
            var page = createTemporaryObject(loginComponent, stage)
            var button = findChild(page, "loginButton")
            tryVerify(function() { return button.width > 0 })
            mouseClick(button)
            save(data.tag)
        }

        function test_registerHints_data() { return variants("register-hints") }
        function test_registerHints(data) {
            setUp(data.lang, data.large)
            $state.loginCurPage = "register"
            var page = createTemporaryObject(loginComponent, stage)
            var name = findChild(page, "nameInput")
            tryVerify(function() { return name && name.inputFocused })
            keyClick(Qt.Key_Return)
            save(data.tag)
        }

        // Return after the address, before any code.
        function test_bindEmailCodeHint_data() { return variants("bind-email-code-hint") }
        function test_bindEmailCodeHint(data) {
            setUp(data.lang, data.large)
            var pop = createTemporaryObject(bindEmailComponent, stage)
            pop.open()
            tryCompare(pop, "opened", true)
            findChild(pop.contentItem, "emailInput").setValue("bob@example.org")
            keyClick(Qt.Key_Return)
            save(data.tag)
        }

        // Ctrl+Return with a target of only spaces.
        function test_entryBlankSide_data() { return variants("entry-blank-side") }
        function test_entryBlankSide(data) {
            setUp(data.lang, data.large)
            var pop = createTemporaryObject(entryComponent, stage, { "initSource": "source", "initTarget": "  " })
            pop.open()
            tryCompare(pop, "opened", true)
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            save(data.tag)
        }

        // The picker reached by Tab, its list opened and walked by keys.
        function test_pickerByKeyboard_data() { return variants("picker-keyboard") }
        function test_pickerByKeyboard(data) {
            setUp(data.lang, data.large)
            var picker = createTemporaryObject(pickerComponent, stage)
            beforePicker.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Space)
            tryCompare(picker, "opened", true)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            save(data.tag)
        }

        function test_changePasswordHints_data() { return variants("change-password-mismatch") }
        function test_changePasswordHints(data) {
            setUp(data.lang, data.large)
            var form = createTemporaryObject(changePswComponent, stage)
            findChild(form, "oldPswInput").setValue("old")
            findChild(form, "newPswInput").setValue("new1")
            findChild(form, "repeatPswInput").setFocus(true)
            keyClick("n")
            keyClick("2")
            save(data.tag)
        }
    }
}
