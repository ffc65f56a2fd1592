import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/pages/user"
import "../shared/Frames.js" as Frames

// The user page's frame and its password sub-page: the controllers it holds, the menu,
// log-out, and the password change through retcode.
Item {
    id: host
    width: 1200
    height: 800

    Component {
        id: pageComponent
        UserPage { width: 1200; height: 800 }
    }

    TestCase {
        id: tc
        name: "UserPage"
        when: windowShown

        function init() {
            $testAccount.clear()
            $testAccount.set({ "name": "alice", "loginType": 0 })
            $state.retcode = 0
            $state.workgroupInfo = {}
            $state.workgroupCurId = ""
            $dispatch.clear()
        }

        function cleanup() {
            $state.retcode = 0
            $testAccount.clear()
        }

        function make() {
            var page = createTemporaryObject(pageComponent, host)
            verify(page)
            Frames.drawn(tc, page)
            return page
        }

        function calls(kind, controller) {
            return $dispatch.calls.filter(function(c) {
                return c.call === kind && c.controller === controller
            }).length
        }

        function click(item) {
            verify(item, "item to click")
            verify(item.visible, item.objectName + " is visible")
            mouseClick(item)
        }

        function test_holdsTheUserControllerWhileShown() {
            var page = make()
            compare(calls("initController", $dispatch.Ctrl_UserInfo), 1)
            compare(page.subPage.objectName, "userInfo")
            page.destroy()
            wait(0)
            tryCompare($dispatch.calls.filter(function(c) { return c.call === "releaseController" }), "length", 1)
            compare(calls("releaseController", $dispatch.Ctrl_UserInfo), 1)
        }

        function test_menu_data() {
            return [
                { tag: "cost records", entry: "menu_bill", page: "userBill" },
                { tag: "password", entry: "menu_changePsw", page: "userChangePsw" },
                { tag: "basics", entry: "menu_info", page: "userInfo" },
            ]
        }

        function test_menu(data) {
            var page = make()
            page.curPage = data.entry === "menu_info" ? "bill" : "info"
            $state.retcode = 400
            click(findChild(page, data.entry))
            compare($state.retcode, 0, "a menu entry resets the result code")
            tryVerify(function() { return page.subPage && page.subPage.objectName === data.page })
            verify(findChild(page, data.entry).font.bold)
        }

        function test_socialAccountHasNoPasswordEntry() {
            $testAccount.set({ "loginType": 1 })
            var page = make()
            verify(!findChild(page, "menu_changePsw").visible)
            compare(findChild(page, "userMenu").height, 108)
            $testAccount.set({ "loginType": 0 })
            verify(findChild(page, "menu_changePsw").visible)
            compare(findChild(page, "userMenu").height, 152)
        }

        function test_logout() {
            var page = make()
            $dispatch.clear()
            click(findChild(page, "logoutButton"))
            var list = $dispatch.calls.map(function(c) { return c.call + ":" + c.controller + ":" + (c.action || "") })
            // Not signed in here, so the sign-in page would keep the controller.
            compare(list, ["initController:1:", "run:1:logout"])
        }

        function test_passwordChange() {
            var page = make()
            page.curPage = "changePsw"
            tryVerify(function() { return page.subPage && page.subPage.objectName === "userChangePsw" })
            var form = page.subPage
            compare(calls("initController", $dispatch.Ctrl_UserLogin), 1)
            var button = findChild(form, "changePswButton")
            verify(button.disable)
            findChild(form, "oldPswInput").setValue("old one")
            findChild(form, "newPswInput").setValue("new one")
            findChild(form, "repeatPswInput").setValue("new on")
            verify(button.disable, "the repetition differs")
            findChild(form, "repeatPswInput").setValue("new one")
            verify(!button.disable)
            click(button)
            compare($dispatch.runsOf("updatePasswd"), [["old one", "new one"]])

            // The controller's answer drives the form.
            $state.retcode = 201
            compare(findChild(form, "backLink").text, "密码修改中...")
            click(findChild(form, "backLink"))
            compare(page.curPage, "changePsw", "no way back while the change is pending")
            $state.retcode = 200
            verify(!findChild(form, "changePswForm").visible)
            verify(findChild(form, "changePswSuccess").visible)
            click(findChild(form, "successOkButton"))
            compare(page.curPage, "info")
            compare($state.retcode, 0)
            tryCompare(page.subPage, "objectName", "userInfo")
            compare(calls("releaseController", $dispatch.Ctrl_UserLogin), 1)
        }

        function test_backLinkReturnsToInfo() {
            var page = make()
            page.curPage = "changePsw"
            tryVerify(function() { return page.subPage && page.subPage.objectName === "userChangePsw" })
            click(findChild(page.subPage, "backLink"))
            compare(page.curPage, "info")
        }
    }
}
