import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/pages/login"
import "qrc:/ui/pages/user"
import "../shared/Frames.js" as Frames

// Every form by keyboard alone, with real key events: where typing starts, the Tab
// order, Return submitting, Escape leaving, and an empty or mismatched field named
// at the field instead of a silent no-op.
Item {
    id: top
    width: 700
    height: 600

    Component { id: signInComponent; UserEmailLogin { width: 461; height: 460 } }
    Component { id: registerComponent; UserRegisterPanel { width: 461; height: 460 } }
    Component { id: forgetComponent; UserForgetPanel { width: 461; height: 460 } }
    Component { id: changePswComponent; UserChangePsw { width: 600; height: 460 } }
    Component { id: addGroupComponent; UserAddGroupActionPop {} }
    Component { id: addMemberComponent; UserAddGroupMemActionPop {} }

    SignalSpy { id: naviSpy; signalName: "naviPop" }

    TestCase {
        id: tc
        name: "FormKeyboard"
        when: windowShown

        function init() {
            $state.language = "zh"
            $state.loginCurPage = "login"
            $state.loginName = ""
            $state.retcode = 0
            $dispatch.clear()
            naviSpy.clear()
        }

        function make(component) {
            var form = createTemporaryObject(component, top)
            verify(form)
            Frames.drawn(tc, form)
            return form
        }

        function focusedInput(form, name) {
            return findChild(form, name).inputFocused
        }

        function typeText(text) {
            for (var i = 0; i < text.length; ++i)
                keyClick(text.charAt(i))
        }

        function hint(form, name) { return shownHint(findChild(form, name)) }

        // The hint a field shows: in its empty box, else under it.
        function shownHint(field) {
            var below = findChild(field, "errorHint")
            if (below.visible)
                return below.text
            var inside = findChild(field, "placeholder")
            return inside.visible && field.hintInside ? inside.text : ""
        }

        // From the focused first field, Tab must visit exactly these items in order.
        function checkTabOrder(form, order) {
            for (var i = 0; i < order.length; ++i) {
                keyClick(Qt.Key_Tab)
                var item = findChild(form, order[i])
                verify(item.inputFocused !== undefined ? item.inputFocused : item.activeFocus,
                       "Tab step " + (i + 1) + " should reach " + order[i])
            }
        }

        function test_signInTabOrderAndTyping() {
            var form = make(signInComponent)
            verify(focusedInput(form, "nameInput"), "typing starts in the name")
            typeText("alice")
            keyClick(Qt.Key_Tab)
            verify(focusedInput(form, "passwdInput"))
            typeText("pw1")
            compare(findChild(form, "nameInput").value, "alice")
            compare(findChild(form, "passwdInput").value, "pw1")
            checkTabOrder(form, ["loginButton", "autoLoginCheck"])
            keyClick(Qt.Key_Space)
            verify(findChild(form, "autoLoginCheck").checked)
            checkTabOrder(form, ["forgetLink", "registerLink", "feedbackLink"])
            for (var i = 0; i < 4; ++i)
                keyClick(Qt.Key_Backtab)
            verify(findChild(form, "loginButton").activeFocus)
            keyClick(Qt.Key_Return)
            compare($dispatch.runsOf("login"), [["alice", "pw1", true]])
        }

        // The links are reached and followed by keyboard too.
        function test_signInLinksByKeyboard() {
            var form = make(signInComponent)
            findChild(form, "registerLink").forceActiveFocus(Qt.TabFocusReason)
            verify(findChild(findChild(form, "registerLink"), "focusRing").visible, "a focused link shows it")
            keyClick(Qt.Key_Return)
            compare($state.loginCurPage, "register")
        }

        function test_signInStartsAtThePasswordWhenTheNameIsKnown() {
            $state.loginName = "restored"
            var form = make(signInComponent)
            verify(focusedInput(form, "passwdInput"))
        }

        function test_signInReturn_data() {
            return [
                { tag: "Return in the name, both filled", name: "alice", pw: "pw1", from: "nameInput",
                  sent: true, nameHint: "", pwHint: "", focus: "passwdInput" },
                { tag: "Return in the password, both filled", name: "alice", pw: "pw1", from: "passwdInput",
                  sent: true, nameHint: "", pwHint: "", focus: "passwdInput" },
                { tag: "empty password", name: "alice", pw: "", from: "nameInput",
                  sent: false, nameHint: "", pwHint: "请输入密码", focus: "passwdInput" },
                { tag: "both empty", name: "", pw: "", from: "passwdInput",
                  sent: false, nameHint: "请输入用户名或邮箱", pwHint: "请输入密码", focus: "nameInput" },
            ]
        }
        function test_signInReturn(data) {
            var form = make(signInComponent)
            findChild(form, "nameInput").setValue(data.name)
            findChild(form, "passwdInput").setValue(data.pw)
            findChild(form, data.from).setFocus(true)
            keyClick(Qt.Key_Return)
            compare($dispatch.runsOf("login").length, data.sent ? 1 : 0)
            compare(hint(form, "nameInput"), data.nameHint)
            compare(hint(form, "passwdInput"), data.pwHint)
            verify(focusedInput(form, data.focus), "focus on " + data.focus)
            if (!data.sent) {
                // Typing clears the hint of that field.
                typeText("x")
                compare(hint(form, data.focus), "")
            }
        }

        function test_codeForms_data() {
            return [
                { tag: "sign up", component: registerComponent, first: "nameInput", action: "addRegisterUser",
                  order: ["emailInput", "codeInput", "codeButton", "passwdInput"],
                  required: ["emailInput", "passwdInput"] },
                { tag: "forgotten password", component: forgetComponent, first: "emailInput",
                  action: "resetPasswdByCode", order: ["codeInput", "codeButton", "passwdInput"],
                  required: ["emailInput", "codeInput", "passwdInput"] },
            ]
        }
        function test_codeForms(data) {
            $state.loginCurPage = data.tag === "sign up" ? "register" : "forget"
            var form = make(data.component)
            verify(focusedInput(form, data.first))
            checkTabOrder(form, data.order)

            // Return with the required fields empty names them and sends nothing.
            keyClick(Qt.Key_Return)
            compare($dispatch.runsOf(data.action).length, 0)
            for (var i = 0; i < data.required.length; ++i)
                compare(hint(form, data.required[i]), "请填写此项")
            verify(focusedInput(form, data.required[0]))

            var fields = ["nameInput", "emailInput", "codeInput", "passwdInput"]
            for (var f = 0; f < fields.length; ++f) {
                var field = findChild(form, fields[f])
                if (field)
                    field.setValue(fields[f] === "emailInput" ? "a@example.org" : "v" + f)
            }
            // The submit button is enabled now, so Tab reaches it after the last field.
            findChild(form, "passwdInput").setFocus(true)
            keyClick(Qt.Key_Tab)
            verify(findChild(form, "submitButton").activeFocus)
            findChild(form, "passwdInput").setFocus(true)
            keyClick(Qt.Key_Return)
            compare($dispatch.runsOf(data.action).length, 1)

            keyClick(Qt.Key_Escape)
            compare($state.loginCurPage, "login")
        }

        function test_changePassword() {
            var form = make(changePswComponent)
            naviSpy.target = form
            verify(focusedInput(form, "oldPswInput"))
            typeText("old")
            keyClick(Qt.Key_Tab)
            verify(focusedInput(form, "newPswInput"))
            typeText("new1")
            keyClick(Qt.Key_Tab)
            verify(focusedInput(form, "repeatPswInput"))
            typeText("new2")
            // A repeat that differs is said at once.
            compare(hint(form, "repeatPswInput"), "两次输入的密码不一致")
            keyClick(Qt.Key_Return)
            compare($dispatch.runsOf("updatePasswd").length, 0)
            keyClick(Qt.Key_Backspace)
            typeText("1")
            compare(hint(form, "repeatPswInput"), "")
            keyClick(Qt.Key_Tab)
            verify(findChild(form, "changePswButton").activeFocus)
            keyClick(Qt.Key_Return)
            compare($dispatch.runsOf("updatePasswd"), [["old", "new1"]])
            keyClick(Qt.Key_Escape)
            compare(naviSpy.count, 1)
        }

        function test_changePasswordEmptyFields() {
            var form = make(changePswComponent)
            keyClick(Qt.Key_Return)
            compare($dispatch.runsOf("updatePasswd").length, 0)
            compare(hint(form, "oldPswInput"), "请填写此项")
            compare(hint(form, "newPswInput"), "请填写此项")
            compare(hint(form, "repeatPswInput"), "请填写此项")
            verify(focusedInput(form, "oldPswInput"))
        }

        // The account pop-ups: typing starts in the field, Return answers the blue
        // button, an empty field is named, Escape closes.
        function test_accountPopups_data() {
            return [
                { tag: "new workgroup", component: addGroupComponent, input: "groupNameInput",
                  hint: "groupNameHint", text: "Team1", action: "addWorkgroup" },
                { tag: "new member", component: addMemberComponent, input: "memberNameInput",
                  hint: "", text: "bob", action: "addWorkgroupMem" },
            ]
        }
        function test_accountPopups(data) {
            var pop = createTemporaryObject(data.component, top)
            verify(pop)
            pop.open()
            tryCompare(pop, "opened", true)
            var input = findChild(pop.contentItem, data.input)
            verify(input.inputFocused)
            keyClick(Qt.Key_Return)
            compare($dispatch.runsOf(data.action).length, 0)
            verify(pop.opened)
            if (data.hint !== "")
                verify(findChild(pop.contentItem, data.hint).visible, "the empty field is named")
            else
                compare(shownHint(input), "请填写此项")
            verify(input.inputFocused)
            typeText(data.text)
            keyClick(Qt.Key_Return)
            compare($dispatch.runsOf(data.action).length, 1)
            if (pop.opened) {
                keyClick(Qt.Key_Escape)
                tryCompare(pop, "opened", false)
            }
        }
    }
}
