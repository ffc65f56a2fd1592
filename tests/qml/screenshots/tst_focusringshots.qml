import QtQuick 2.15
import QtTest 1.15
import "../shared"
import "qrc:/ui/pages/login"
import "qrc:/ui/pages/main"
import "../shared/Frames.js" as Frames

// Not a check: a button, a link, a check box, a radio button, a switch and a language
// picker reached by Tab on the pages that hold them, with their focus rings, at the main
// window's sizes on 1280x720 and 960x600 screens (the quit prompt, which sits in the
// middle of the window whatever its size, once), in Chinese and English, at the default
// and the Large font ("screenshots/focus-*.png").
Rectangle {
    id: stage
    width: 1280
    height: 720
    color: "#808080"

    Item { id: frame }

    Component { id: loginComponent; LoginPage { anchors.fill: parent } }
    Component { id: mainComponent; MainPage {} }
    Component { id: quitComponent; WindowQuitPop {} }

    ShownTestCase {
        id: tc
        name: "FocusRingScreenshots"

        function useLanguage(code) {
            $state.language = code
            verify($testTranslator.use(code))
        }

        function cleanup() {
            useLanguage("zh")
            $testFont.use(0)
            $state.loginCurPage = "login"
            $state.mainCurPage = ""
        }

        function save(name, item) {
            if ($screenshotDir === "")
                skip("GLOSSAMER_SCREENSHOT_DIR is not set")
            Frames.finished(tc, item)
            // From the window, so that a pop-up above the item is in the picture.
            grabImage(item).save($screenshotDir + "/" + name + ".png")
        }

        // Where each control sits: the surface that holds it and its object name.
        readonly property var controls: [
            { name: "button", surface: "signin", item: "loginButton" },
            { name: "link", surface: "signin", item: "forgetLink" },
            { name: "check", surface: "signin", item: "autoLoginCheck" },
            { name: "radio", surface: "quit", item: "quitPopQuit" },
            { name: "switch", surface: "main", item: "selectSwitch" },
            { name: "picker", surface: "main", item: "picker" },
        ]

        function test_shots_data() {
            var rows = []
            for (var c of controls) {
                var sizes = c.surface === "quit" ? [[stage.width, stage.height]] : [[1024, 576], [768, 472]]
                for (var size of sizes)
                    for (var l of ["zh", "en"])
                        for (var f of [0, 2])
                            rows.push({ tag: "focus-" + c.name + (c.surface === "quit" ? "" : "-" + size[0])
                                             + "-" + l + (f ? "-large" : ""),
                                        control: c, w: size[0], h: size[1], lang: l, font: f })
            }
            return rows
        }

        function test_shots(data) {
            useLanguage(data.lang)
            $testFont.use(data.font)
            frame.width = data.w
            frame.height = data.h
            createTemporaryQmlObject("import QtQuick 2.15; Rectangle { anchors.fill: parent; color: 'white' }", frame)
            var surface
            if (data.control.surface === "signin") {
                $state.loginCurPage = "login"
                surface = createTemporaryObject(loginComponent, frame)
            } else if (data.control.surface === "main") {
                $state.mainCurPage = "textTransPage"
                surface = createTemporaryObject(mainComponent, frame, { width: data.w, height: data.h })
            } else {
                surface = createTemporaryObject(quitComponent, frame, { "trayAvailable": true })
                surface.open()
                tryCompare(surface, "opened", true)
                surface = surface.contentItem
            }
            Frames.drawn(tc, frame)
            var target = findChild(surface, data.control.item)
            verify(target, data.control.item)
            // Reached the way a user reaches it: Tab from the stop before it.
            var before = target.nextItemInFocusChain(false)
            verify(before && before !== target, "a stop before " + data.control.item)
            before.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            tryVerify(function() { return target.activeFocus }, 5000, data.control.item + " has the focus")
            save(data.tag, data.control.surface === "quit" ? stage : frame)
        }
    }
}
