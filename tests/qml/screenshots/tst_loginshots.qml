import QtQuick 2.15
import QtTest 1.15
import "../shared"
import "qrc:/ui/pages/login"
import "qrc:/ui/pages/main"
import "../shared/Frames.js" as Frames

// Not a check: the sign-in page, its forms and the signed-in page's sidebar in PNG
// files under the build folder ("screenshots/"), in Chinese and in English.
Rectangle {
    id: stage
    // The main window's size on a 1600 by 900 screen.
    width: 1280
    height: 720
    color: "white"

    Component {
        id: loginComponent
        LoginPage {}
    }
    Component {
        id: mainComponent
        MainPage {}
    }

    ShownTestCase {
        id: tc
        name: "LoginScreenshots"

        function useLanguage(code) {
            $state.language = code
            verify($testTranslator.use(code))
        }

        function cleanup() {
            if ($state.language !== "zh")
                useLanguage("zh")
            $state.loginCurPage = "login"
            $state.userLoginStatus = 0
            $state.retcode = 0
            $state.mainCurPage = ""
        }

        function save(name) {
            if ($screenshotDir === "")
                skip("GLOSSAMER_SCREENSHOT_DIR is not set")
            Frames.finished(tc, stage)
            grabImage(stage).save($screenshotDir + "/" + name + ".png")
        }

        function test_login_data() {
            return [
                { tag: "login-zh", lang: "zh", page: "login" },
                { tag: "login-en", lang: "en", page: "login" },
                { tag: "login-busy-zh", lang: "zh", page: "login", busy: true },
                { tag: "register-zh", lang: "zh", page: "register" },
                { tag: "register-en", lang: "en", page: "register" },
                { tag: "register-countdown-zh", lang: "zh", page: "register", retcode: 310 },
                { tag: "register-countdown-en", lang: "en", page: "register", retcode: 310 },
                { tag: "register-done-zh", lang: "zh", page: "register", retcode: 300 },
                { tag: "forget-zh", lang: "zh", page: "forget" },
                { tag: "forget-en", lang: "en", page: "forget" },
                { tag: "forget-done-en", lang: "en", page: "forget", retcode: 100 },
            ]
        }

        function test_login(data) {
            useLanguage(data.lang)
            $state.loginCurPage = data.page
            var page = createTemporaryObject(loginComponent, stage)
            if (data.busy)
                $state.userLoginStatus = 1
            if (data.retcode !== undefined)
                $state.retcode = data.retcode
            // The count-down shows its first count.
            if (data.retcode === 310 || data.retcode === 110) {
                var button = findChild(page, "codeButton")
                tryVerify(function() { return button.title.indexOf("59") >= 0 }, 10000, button.title)
            }
            save(data.tag)
        }

        function test_sidebar_data() {
            return [
                { tag: "main-sidebar-zh", lang: "zh", page: "textTransPage" },
                { tag: "main-sidebar-en", lang: "en", page: "userPage" },
            ]
        }

        function test_sidebar(data) {
            useLanguage(data.lang)
            $state.mainCurPage = data.page
            createTemporaryObject(mainComponent, stage)
            save(data.tag)
        }
    }
}
