import QtQuick 2.15
import QtTest 1.15
import "../shared"
import "qrc:/ui/pages/login"

// The password reset and the registration forms: both ask for an e-mailed code and
// follow the controller through retcode.
Item {
    id: top
    width: 500
    height: 520

    Component {
        id: forgetComponent
        UserForgetPanel { width: 461; height: 460 }
    }
    Component {
        id: registerComponent
        UserRegisterPanel { width: 461; height: 460 }
    }

    readonly property var forms: ({
        "forget": { component: forgetComponent, pending: 101, sent: 110, done: 100,
                    codeAction: "sendAddUserVerifyCode", submitAction: "resetPasswdByCode" },
        "register": { component: registerComponent, pending: 301, sent: 310, done: 300,
                      codeAction: "sendAddBindEmailCode", submitAction: "addRegisterUser" }
    })

    QtObject {
        id: seen
        property var titles: []
        property var disabledWhileCounting: []
    }

    ShownTestCase {
        name: "CodeForms"

        function init() {
            $state.loginCurPage = "forget"
            $state.retcode = 0
            $dispatch.clear()
        }

        function useLanguage(code) {
            $state.language = code
            return $testTranslator.use(code)
        }

        function cleanup() {
            if ($state.language !== "zh")
                useLanguage("zh")
            $state.retcode = 0
            $state.loginCurPage = "login"
        }

        function make(kind) {
            var form = createTemporaryObject(top.forms[kind].component, top)
            verify(form)
            return form
        }

        function bothForms() {
            return [ { tag: "forget", kind: "forget" }, { tag: "register", kind: "register" } ]
        }

        // Watches the code button's text and, at each change while the count-down
        // runs, whether the button is disabled.
        function watch(button) {
            seen.titles = []
            seen.disabledWhileCounting = []
            button.titleChanged.connect(function() {
                seen.titles.push(button.title)
                seen.disabledWhileCounting.push(button.disable)
            })
        }

        // The timer that counts the code button down.
        function countdownTimer(button) {
            for (var i = 0; i < button.resources.length; ++i)
                if (String(button.resources[i]).indexOf("QQmlTimer") === 0)
                    return button.resources[i]
            fail("the code button has a timer")
        }

        // What the controller does for a code request that succeeds.
        function codeSent(f) {
            $state.retcode = f.pending
            $state.retcode = f.sent
        }

        function test_codeRequest_data() { return bothForms() }

        function test_codeRequest(data) {
            var f = top.forms[data.kind]
            var form = make(data.kind)
            var button = findChild(form, "codeButton")

            mouseClick(button)
            compare($dispatch.runsOf(f.codeAction).length, 0, "no e-mail, no request")

            findChild(form, "emailInput").setValue("a@example.com")
            $state.retcode = f.pending
            mouseClick(button)
            compare($dispatch.runsOf(f.codeAction).length, 0, "a request is already in flight")

            $state.retcode = 0
            mouseClick(button)
            compare($dispatch.runsOf(f.codeAction), [["a@example.com"]])
            compare($dispatch.calls[0].controller, $dispatch.Ctrl_UserLogin)
        }

        function test_countdownKeepsTheButtonDisabled_data() { return bothForms() }

        function test_countdownKeepsTheButtonDisabled(data) {
            var f = top.forms[data.kind]
            var form = make(data.kind)
            var button = findChild(form, "codeButton")
            findChild(form, "emailInput").setValue("a@example.com")
            button.countdownFrom = 2
            watch(button)

            for (var round = 1; round <= 2; ++round) {
                mouseClick(button)
                compare($dispatch.runsOf(f.codeAction).length, round)
                codeSent(f)
                verify(button.disable)
                mouseClick(button)
                compare($dispatch.runsOf(f.codeAction).length, round, "no request during the count-down")
                tryCompare($state, "retcode", 0, 10000)
                verify(!button.disable)
                compare(button.title, "获取验证码")
                // 2 s in half-second steps: 1.5 and 1 read "1", 0.5 reads "0", 0 ends it.
                compare(seen.titles, ["1s后重新获取", "0s后重新获取", "获取验证码"])
                compare(seen.disabledWhileCounting, [true, true, true])
                seen.titles = []
                seen.disabledWhileCounting = []
            }
        }

        function test_failedCodeRequest_data() { return bothForms() }

        function test_failedCodeRequest(data) {
            var f = top.forms[data.kind]
            var form = make(data.kind)
            var button = findChild(form, "codeButton")
            findChild(form, "emailInput").setValue("a@example.com")
            mouseClick(button)
            $state.retcode = f.pending
            $state.retcode = 0
            verify(!button.disable)
            compare(button.title, "获取验证码")
            mouseClick(button)
            compare($dispatch.runsOf(f.codeAction).length, 2)
        }

        function test_submitDuringCountdown_data() { return bothForms() }

        // Submitting resets retcode: the count-down stops and the button keeps the
        // last count it showed until the next one.
        function test_submitDuringCountdown(data) {
            var f = top.forms[data.kind]
            var form = make(data.kind)
            var button = findChild(form, "codeButton")
            findChild(form, "emailInput").setValue("a@example.com")
            findChild(form, "codeInput").setValue("123456")
            findChild(form, "passwdInput").setValue("pw1")
            mouseClick(button)
            codeSent(f)
            tryCompare(button, "title", "59s后重新获取", 10000)
            mouseClick(findChild(form, "submitButton"))
            compare($state.retcode, 0)
            compare($dispatch.runsOf(f.submitAction).length, 1)
            verify(!button.disable)
            // Only the button's timer changes its text: stopped, no count follows.
            verify(!countdownTimer(button).running, "the count-down stops")
            compare(button.title, "59s后重新获取")
        }

        function test_submit_data() {
            return [
                { tag: "forget, all filled", kind: "forget", name: "", email: "a@x.io", code: "1", passwd: "p",
                  sent: ["a@x.io", "1", "p", "p"] },
                { tag: "forget, no e-mail", kind: "forget", name: "", email: "", code: "1", passwd: "p" },
                { tag: "forget, no code", kind: "forget", name: "", email: "a@x.io", code: "", passwd: "p" },
                { tag: "forget, no password", kind: "forget", name: "", email: "a@x.io", code: "1", passwd: "" },
                { tag: "register, all filled", kind: "register", name: "bob", email: "a@x.io", code: "1", passwd: "p",
                  sent: ["bob", "a@x.io", "1", "p"] },
                // Name and code are checked by the controller, which names the missing one.
                { tag: "register, no name or code", kind: "register", name: "", email: "a@x.io", code: "", passwd: "p",
                  sent: ["", "a@x.io", "", "p"] },
                { tag: "register, no e-mail", kind: "register", name: "bob", email: "", code: "1", passwd: "p" },
                { tag: "register, no password", kind: "register", name: "bob", email: "a@x.io", code: "1", passwd: "" },
            ]
        }

        function test_submit(data) {
            var f = top.forms[data.kind]
            var form = make(data.kind)
            if (data.kind === "register")
                findChild(form, "nameInput").setValue(data.name)
            findChild(form, "emailInput").setValue(data.email)
            findChild(form, "codeInput").setValue(data.code)
            findChild(form, "passwdInput").setValue(data.passwd)
            var submit = findChild(form, "submitButton")
            compare(submit.disable, data.sent === undefined)
            mouseClick(submit)
            var runs = $dispatch.runsOf(f.submitAction)
            if (data.sent === undefined) {
                compare(runs.length, 0)
            } else {
                compare(runs, [data.sent])
                compare($dispatch.calls[0].controller, $dispatch.Ctrl_UserLogin)
            }
        }

        function test_successView_data() { return bothForms() }

        function test_successView(data) {
            var f = top.forms[data.kind]
            var form = make(data.kind)
            var view = findChild(form, "successView")
            verify(findChild(form, "form").visible)
            verify(!view.visible)
            $state.retcode = f.done
            verify(view.visible)
            verify(!findChild(form, "form").visible)
            mouseClick(findChild(view, "successButton"))
            compare($state.loginCurPage, "login")
            compare($state.retcode, 0)
        }

        function test_backKeepsTheCountdown_data() { return bothForms() }

        function test_backKeepsTheCountdown(data) {
            var f = top.forms[data.kind]
            var form = make(data.kind)
            $state.loginCurPage = data.kind
            $state.retcode = f.sent
            mouseClick(findChild(form, "backLink"))
            compare($state.loginCurPage, "login")
            compare($state.retcode, f.sent)
        }

        function test_passwordIsMasked_data() { return bothForms() }

        function test_passwordIsMasked(data) {
            var passwd = findChild(make(data.kind), "passwdInput")
            verify(passwd.encypt)
            verify(!passwd.plainShown)
        }

        // Both count-downs read in the interface language.
        function test_countdownInEnglish_data() { return bothForms() }

        function test_countdownInEnglish(data) {
            verify(useLanguage("en"))
            var f = top.forms[data.kind]
            var form = make(data.kind)
            var button = findChild(form, "codeButton")
            compare(button.title, "Get captcha")
            findChild(form, "emailInput").setValue("a@example.com")
            mouseClick(button)
            codeSent(f)
            tryCompare(button, "title", "59s", 10000)
        }
    }
}
