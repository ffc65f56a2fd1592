import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/pages/main"

Item {
    id: top
    width: 300
    height: 700

    Component {
        id: sidebarComponent
        MainSidebar { height: 664 }
    }

    TestCase {
        name: "MainSidebar"
        when: windowShown

        function init() {
            $state.mainCurPage = "textTransPage"
            $state.settingCurTab = "copyTrans"
            $dispatch.clear()
        }

        function cleanup() {
            $state.appThemeStyle = "light"
            $state.mainCurPage = ""
            $state.settingCurTab = "general"
        }

        function make() {
            var bar = createTemporaryObject(sidebarComponent, top)
            verify(bar)
            return bar
        }

        function menuItem(bar, name) {
            var items = bar.moreMenu.items
            for (var i = 0; i < items.length; ++i)
                if (items[i].objectName === name)
                    return items[i]
            fail("no menu item " + name)
        }

        function test_selected_data() {
            return [
                { tag: "text", page: "textTransPage", selected: "textTransButton", avatar: false },
                { tag: "documents", page: "fileTransPage", selected: "fileTransButton", avatar: false },
                { tag: "account", page: "userPage", selected: "", avatar: true },
                { tag: "environment", page: "envPage", selected: "", avatar: false },
                { tag: "none", page: "", selected: "", avatar: false },
            ]
        }

        function test_selected(data) {
            var bar = make()
            $state.mainCurPage = data.page
            var names = ["textTransButton", "fileTransButton", "termButton", "termSentButton"]
            for (var i = 0; i < names.length; ++i)
                compare(findChild(bar, names[i]).selected, names[i] === data.selected, names[i])
            compare(findChild(bar, "avatarRing").visible, data.avatar)
            compare(String(findChild(bar, "avatar").pureColor), data.avatar ? "#0052d9" : "#9a9a9a")
        }

        function test_buttons_data() {
            return [
                { tag: "text", button: "textTransButton", from: "fileTransPage", page: "textTransPage" },
                { tag: "documents", button: "fileTransButton", from: "textTransPage", page: "fileTransPage" },
                { tag: "account", button: "avatar", from: "textTransPage", page: "userPage" },
                { tag: "term bases", button: "termButton", from: "fileTransPage", page: "fileTransPage", window: "term" },
                { tag: "sentence bases", button: "termSentButton", from: "userPage", page: "userPage", window: "termSent" },
            ]
        }

        function test_buttons(data) {
            var bar = make()
            $state.mainCurPage = data.from
            mouseClick(findChild(bar, data.button))
            compare($state.mainCurPage, data.page)
            if (data.window === undefined) {
                compare($dispatch.calls.length, 0)
            } else {
                compare($dispatch.calls.length, 1)
                compare($dispatch.calls[0].controller, $dispatch.Ctrl_Global)
                compare($dispatch.runsOf("raiseWindow"), [[data.window]])
            }
        }

        function test_menu_data() {
            return [
                { tag: "settings", item: "settingItem", action: "raiseWindow", args: ["setting"], tab: "general" },
                { tag: "feedback", item: "feedbackItem", action: "openWebUrl", args: [$webBase + "/feedback", false] },
                { tag: "group", item: "groupItem", action: "openWebUrl", args: [$webBase + "/feedback/zo-group", false] },
                { tag: "about", item: "aboutItem", action: "raiseWindow", args: ["about"] },
            ]
        }

        function test_menu(data) {
            var bar = make()
            menuItem(bar, data.item).triggered()
            compare($dispatch.calls.length, 1)
            compare($dispatch.calls[0].controller, $dispatch.Ctrl_Global)
            compare($dispatch.calls[0].action, data.action)
            compare($dispatch.calls[0].args, data.args)
            compare($state.settingCurTab, data.tab === undefined ? "copyTrans" : data.tab)
        }

        // The sign-out controller is created and asked; once signed out (as here, with
        // no session) it is left to the sign-in page, which has come up meanwhile.
        function test_signOut() {
            verify(!$state.userLogined)
            var bar = make()
            menuItem(bar, "logoutItem").triggered()
            var calls = $dispatch.calls
            compare(calls.length, 2)
            compare([calls[0].call, calls[1].call], ["initController", "run"])
            for (var i = 0; i < 2; ++i)
                compare(calls[i].controller, $dispatch.Ctrl_UserLogin)
            compare(calls[1].action, "logout")
            compare(calls[1].args, [])
        }

        function test_quit() {
            var bar = make()
            var before = $testQuits.count
            menuItem(bar, "quitItem").triggered()
            compare($testQuits.count, before + 1)
            compare($dispatch.calls.length, 0)
        }

        function test_menuOrder() {
            var bar = make()
            var names = []
            var items = bar.moreMenu.items
            for (var i = 0; i < items.length; ++i)
                names.push(items[i].separator ? "-" : items[i].text)
            compare(names, ["设置", "-", "吐个槽", "反馈ZO群", "-", "关于Glossamer", "-", "注销", "-", "退出"])
        }

        function test_blackWhiteThemeStays() {
            var bar = make()
            var button = findChild(bar, "textTransButton")
            compare(String(button.selectColor), "#0052d9")
            $state.appThemeStyle = "blackwhite"
            compare(String(button.selectColor), "#000000")
            compare(String(button.hoverColor), "#88000000")
            $state.appThemeStyle = "light"
            compare(String(button.selectColor), "#000000")
        }

        // The selection switch keeps its gap of 40 under the buttons where the bar has the
        // room, and stays clear of the menu button where it has not (a low window on a
        // small screen with a panel).
        function test_switchClearOfTheMenu_data() {
            return [
                { tag: "tall", height: 664, yScale: 1, gap: 40 },
                // A 768x472 screen with a 40-px panel.
                { tag: "low", height: 372, yScale: 0.48, gap: -1 },
            ]
        }

        function test_switchClearOfTheMenu(data) {
            var yScale = $state.windowHeightScale
            $state.windowHeightScale = data.yScale
            try {
                var bar = make()
                bar.height = data.height
                var toggle = findChild(bar, "selectSwitch")
                var more = findChild(bar, "moreButton")
                var buttons = findChild(bar, "termSentButton")
                var buttonsBottom = buttons.mapToItem(bar, 0, buttons.height).y
                if (data.gap > 0)
                    compare(toggle.y - buttonsBottom, data.gap)
                verify(toggle.y + toggle.height <= more.y, "the switch ends at " + (toggle.y + toggle.height)
                       + ", the menu button starts at " + more.y)
            } finally {
                $state.windowHeightScale = yScale
            }
        }

        // The switch shows the setting and only asks the global controller to flip it.
        function test_selectionSwitch() {
            $state.copyTransBySelect = false
            $state.shortcutCopyTransOpen = "Ctrl+Super+O"
            $state.shortcutCopyTransQuick = "Ctrl+G"
            var bar = make()
            var toggle = findChild(bar, "selectSwitch")
            verify(toggle.visible)
            verify(!toggle.checked)
            compare(toggle.tip, "开启后，划动鼠标选词时会自动提示翻译结果；开启快捷键:Ctrl+Super+O；快速翻译快捷键:Ctrl+G")
            mouseClick(toggle)
            compare($dispatch.runsOf("switchCopyTransBySelect"), [[]])
            compare($dispatch.calls[0].controller, $dispatch.Ctrl_Global)
            verify(!toggle.checked)
            $state.copyTransBySelect = true
            verify(toggle.checked)
            $state.copyTransBySelect = false
        }
    }
}
