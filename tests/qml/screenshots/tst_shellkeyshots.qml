import QtQuick 2.15
import QtTest 1.15
import "../shared"
import "qrc:/ui/pages/login"
import "qrc:/ui/pages/main"
import "qrc:/ui/pages/user"
import "../shared/Frames.js" as Frames

// Not a check: the keyboard's marks in PNG files under the build folder
// ("screenshots/shell-*"), at the main window's sizes on 1280x720 and 960x600 screens, in
// Chinese and English, at the default and the Large font: the sidebar with a focus
// ring, a drop-down with its ring, the sign-in page with its hint in the focused name
// field, and the sign-up success view.
Rectangle {
    id: stage
    width: 1280
    height: 720
    color: "#808080"

    Item { id: frame }

    Component { id: loginComponent; LoginPage { anchors.fill: parent } }
    Component { id: mainComponent; MainPage {} }
    Component { id: billComponent; UserBill { x: 20; y: 20; width: frame.width - 40; height: frame.height - 40 } }

    ShownTestCase {
        id: tc
        name: "ShellKeyboardScreenshots"

        function useLanguage(code) {
            $state.language = code
            verify($testTranslator.use(code))
        }

        function cleanup() {
            useLanguage("zh")
            $testFont.use(0)
            $state.loginCurPage = "login"
            $state.retcode = 0
            $state.mainCurPage = ""
        }

        function save(name) {
            if ($screenshotDir === "")
                skip("GLOSSAMER_SCREENSHOT_DIR is not set")
            Frames.finished(tc, frame)
            var done = false
            frame.grabToImage(function(result) {
                result.saveToFile($screenshotDir + "/" + name + ".png")
                done = true
            })
            tryVerify(function() { return done }, 10000)
        }

        function test_shots_data() {
            var rows = []
            var sizes = [[1024, 576], [768, 472]]
            var surfaces = ["sidebar", "dropdown", "signin", "signup-success"]
            for (var s = 0; s < surfaces.length; ++s)
                for (var z = 0; z < sizes.length; ++z)
                    for (var l of ["zh", "en"])
                        for (var f of [0, 2])
                            rows.push({ tag: "shell-" + surfaces[s] + "-" + sizes[z][0] + "-" + l + (f ? "-large" : ""),
                                        surface: surfaces[s], w: sizes[z][0], h: sizes[z][1], lang: l, font: f })
            return rows
        }

        function test_shots(data) {
            useLanguage(data.lang)
            $testFont.use(data.font)
            frame.width = data.w
            frame.height = data.h
            var white = createTemporaryQmlObject("import QtQuick 2.15; Rectangle { anchors.fill: parent; color: 'white' }",
                                                 frame)
            if (data.surface === "sidebar") {
                $state.mainCurPage = "textTransPage"
                var page = createTemporaryObject(mainComponent, frame, { width: data.w, height: data.h })
                Frames.drawn(tc, page)
                findChild(page, "fileTransButton").forceActiveFocus(Qt.TabFocusReason)
            } else if (data.surface === "dropdown") {
                var bill = createTemporaryObject(billComponent, frame)
                Frames.drawn(tc, bill)
                findChild(bill, "granularityChoice").forceActiveFocus(Qt.TabFocusReason)
            } else if (data.surface === "signin") {
                $state.loginCurPage = "login"
                createTemporaryObject(loginComponent, frame)
            } else {
                $state.loginCurPage = "register"
                createTemporaryObject(loginComponent, frame)
                $state.retcode = 300
            }
            save(data.tag)
        }
    }
}
