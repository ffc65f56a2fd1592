import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/pages/login"

Item {
    id: top
    width: 500
    height: 520

    Component {
        id: panelComponent
        UserLoginPanel { width: 461; height: 460 }
    }

    TestCase {
        name: "SignInPanel"
        when: windowShown

        function init() {
            $state.loginCurPage = "login"
            $state.loginName = ""
            $state.retcode = 0
            $dispatch.clear()
        }

        function makePanel() {
            var panel = createTemporaryObject(panelComponent, top)
            verify(panel)
            return panel
        }

        function test_signIn_data() {
            return [
                { tag: "both filled, button", name: "alice", passwd: "pw1", enter: false, sent: true },
                { tag: "both filled, Enter", name: "alice@example.com", passwd: "pw1", enter: true, sent: true },
                { tag: "empty name", name: "", passwd: "pw1", enter: false, sent: false },
                { tag: "empty password", name: "alice", passwd: "", enter: false, sent: false },
                { tag: "empty password, Enter", name: "alice", passwd: "", enter: true, sent: false },
                { tag: "spaces are text", name: " ", passwd: " ", enter: false, sent: true },
            ]
        }

        function test_signIn(data) {
            var panel = makePanel()
            var name = findChild(panel, "nameInput")
            var passwd = findChild(panel, "passwdInput")
            name.setValue(data.name)
            passwd.setValue(data.passwd)
            if (data.enter) {
                passwd.setFocus(true)
                keyClick(Qt.Key_Return)
            } else {
                mouseClick(findChild(panel, "loginButton"))
            }
            var runs = $dispatch.runsOf("login")
            if (!data.sent) {
                compare(runs.length, 0)
                compare(passwd.value, data.passwd)
                return
            }
            compare(runs.length, 1)
            compare(runs[0], [data.name, data.passwd, false])
            compare($dispatch.calls[0].controller, $dispatch.Ctrl_UserLogin)
            compare(passwd.value, "", "the password does not stay in the form")
            compare(name.value, data.name)
        }

        function test_rememberMeIsSent() {
            var panel = makePanel()
            findChild(panel, "nameInput").setValue("alice")
            findChild(panel, "passwdInput").setValue("pw1")
            var check = findChild(panel, "autoLoginCheck")
            compare(check.checked, false)
            mouseClick(check)
            mouseClick(findChild(panel, "loginButton"))
            compare($dispatch.runsOf("login")[0][2], true)
        }

        function test_nameComesFromTheSavedSignIn() {
            $state.loginName = "restored"
            var panel = makePanel()
            compare(findChild(panel, "nameInput").value, "restored")
        }

        function test_passwordIsMaskedUntilAsked() {
            var panel = makePanel()
            var passwd = findChild(panel, "passwdInput")
            verify(passwd.encypt)
            compare(passwd.plainShown, false)
            verify(passwd.canPlain)
        }

        function test_links_data() {
            return [
                { tag: "forgot password", link: "forgetLink", page: "forget" },
                { tag: "sign up", link: "registerLink", page: "register" },
            ]
        }

        // The links start their form afresh: a count-down left over from the other
        // form must not carry over.
        function test_links(data) {
            var panel = makePanel()
            $state.retcode = 310
            mouseClick(findChild(panel, data.link))
            compare($state.retcode, 0)
            compare($state.loginCurPage, data.page)
        }

        function test_feedbackLink() {
            var panel = makePanel()
            mouseClick(findChild(panel, "feedbackLink"))
            compare($dispatch.runsOf("openWebUrl"), [[$webBase + "/feedback", false]])
            compare($dispatch.calls[0].controller, $dispatch.Ctrl_Global)
            compare($state.loginCurPage, "login")
        }

        // The page never builds the sign-in address: the native side makes it with a
        // hash of its own and takes the link that comes back only while that sign-in is pending.
        function test_socialButtons_data() {
            return [ { tag: "sn", type: "sn" }, { tag: "zo", type: "zo" } ]
        }

        function test_socialButtons(data) {
            var panel = makePanel()
            mouseClick(findChild(panel, "social_" + data.type))
            compare($dispatch.calls.length, 1)
            compare($dispatch.calls[0].controller, $dispatch.Ctrl_UserLogin)
            compare($dispatch.calls[0].action, "loginWithWeb")
            compare($dispatch.calls[0].args, [data.type])
        }
    }
}
