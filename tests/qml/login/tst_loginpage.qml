import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import "qrc:/ui/pages/login"
import "../shared/Frames.js" as Frames

Item {
    id: top
    width: 1100
    height: 700

    Component {
        id: pageComponent
        LoginPage {}
    }

    // A window not yet on screen, as the main window is while start-up makes its page.
    Component {
        id: unshownWindowComponent
        Window {
            property alias page: page
            width: 1100
            height: 700
            visible: false
            LoginPage { id: page }
        }
    }

    TestCase {
        name: "LoginPage"
        when: windowShown

        function init() {
            $state.loginCurPage = "login"
            $state.userLoginStatus = 0
            $state.retcode = 0
            $dispatch.clear()
        }

        function cleanup() {
            $state.appThemeStyle = "light"
            $state.loginCurPage = "login"
            $state.userLoginStatus = 0
        }

        function makePage() {
            var page = createTemporaryObject(pageComponent, top)
            verify(page)
            return page
        }

        function test_controllerLivesWithThePage() {
            var page = makePage()
            var calls = $dispatch.calls
            compare(calls.length, 2)
            compare(calls[0].call, "initController")
            compare(calls[0].controller, $dispatch.Ctrl_UserLogin)
            compare(calls[1].call, "run")
            compare(calls[1].controller, $dispatch.Ctrl_UserLogin)
            compare(calls[1].action, "autoLoginIfNeeded")
            compare(calls[1].args, [])
            page.destroy()
            tryVerify(function() { return $dispatch.calls.length === 3 })
            compare($dispatch.calls[2].call, "releaseController")
            compare($dispatch.calls[2].controller, $dispatch.Ctrl_UserLogin)
        }

        function test_subPage_data() {
            return [
                { tag: "login", page: "login", file: "UserLoginPanel.qml" },
                { tag: "forget", page: "forget", file: "UserForgetPanel.qml" },
                { tag: "register", page: "register", file: "UserRegisterPanel.qml" },
                { tag: "unknown", page: "user", file: "" },
                { tag: "empty", page: "", file: "" },
            ]
        }

        function test_subPage(data) {
            var page = makePage()
            var loader = findChild(page, "subPageLoader")
            $state.loginCurPage = data.page
            var source = String(loader.source)
            if (data.file === "") {
                compare(source, "")
                compare(loader.item, null)
            } else {
                verify(source.endsWith("/pages/login/" + data.file), source)
                tryVerify(function() { return loader.status === Loader.Ready })
            }
        }

        // The overlay belongs to the sign-in form: a sign-in started from a link while
        // another sub-page is open does not cover it.
        function test_overlay_data() {
            return [
                { tag: "login busy", page: "login", status: 1, shown: true },
                { tag: "login idle", page: "login", status: 0, shown: false },
                { tag: "forget busy", page: "forget", status: 1, shown: false },
                { tag: "register busy", page: "register", status: 1, shown: false },
            ]
        }

        function test_overlay(data) {
            var page = makePage()
            $state.loginCurPage = data.page
            $state.userLoginStatus = data.status
            compare(findChild(page, "loginOverlay").visible, data.shown)
        }

        // The card stands in the first frame where it stays once everything has come
        // (the form, the line at the foot, the cover picture loaded off the thread):
        // a first frame without the words would draw it elsewhere. Also where the
        // window is too low for the line at the foot.
        function test_cardStaysFromTheFirstFrame_data() {
            return [
                { tag: "roomy window", width: 1100, height: 700 },
                { tag: "low window", width: 1100, height: 430 },
            ]
        }

        function test_cardStaysFromTheFirstFrame(data) {
            var window = createTemporaryObject(unshownWindowComponent, top,
                                               { width: data.width, height: data.height })
            var card = findChild(window.page, "signWindow")
            // Taken as the first frame is about to be drawn (the scene is then synchronised
            // from the items).
            var firstFrame = null
            var mark = function() {
                if (!firstFrame)
                    firstFrame = card.mapToItem(null, 0, 0, card.width, card.height)
            }
            window.afterAnimating.connect(mark)
            try {
                Frames.shown(this, window)
            } finally {
                window.afterAnimating.disconnect(mark)
            }
            verify(findChild(findChild(window.page, "subPageLoader").item, "loginButton"))
            verify(findChild(window.page, "taglineLoader").item.text.length > 0)
            Frames.finished(this, window.page)
            var settled = card.mapToItem(null, 0, 0, card.width, card.height)
            compare(Qt.rect(firstFrame.x, firstFrame.y, firstFrame.width, firstFrame.height),
                    Qt.rect(settled.x, settled.y, settled.width, settled.height))
        }

        // On a screen of one device pixel per point the pictures come from the stored
        // sizes that need no upscaling, and load.
        function test_pictures_data() {
            return [
                { tag: "cover, standard screen", name: "coverImage", scale: 1, file: "/assets/welcomCover-750.png" },
                { tag: "cover, small screen", name: "coverImage", scale: 0.5, file: "/assets/welcomCover-750.png" },
                { tag: "title, standard screen", name: "titleImage", scale: 1, file: "/assets/titlebar-288.png" },
            ]
        }

        function test_pictures(data) {
            var saved = $state.windowWidthScale
            $state.windowWidthScale = data.scale
            try {
                var page = makePage()
                var picture = findChild(page, data.name)
                verify(String(picture.source).endsWith(data.file), String(picture.source))
                tryCompare(picture, "status", Image.Ready)
            } finally {
                $state.windowWidthScale = saved
            }
        }

        function test_blackWhiteThemeStays() {
            var page = makePage()
            var title = findChild(page, "titleImage")
            verify(/\/assets\/titlebar(-288)?\.png$/.test(String(title.source)), String(title.source))
            $state.appThemeStyle = "blackwhite"
            verify(/\/assets\/titlebar_blackwhite(-288)?\.png$/.test(String(title.source)))
            $state.appThemeStyle = "light"
            verify(/\/assets\/titlebar_blackwhite(-288)?\.png$/.test(String(title.source)))
        }
    }
}
