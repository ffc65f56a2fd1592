import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/pages/user"
import "../shared/Frames.js" as Frames

// The "info" sub-page: the account rows, the token, the workgroup panel and the four
// pop-ups, each driven as the user would and checked by what it asks the controllers.
Item {
    id: host
    width: 1000
    height: 700

    Component {
        id: infoComponent
        UserInfo { width: 1000; height: 700 }
    }

    readonly property string token: "tk01" + "x".repeat(56) + "9zz9"
    readonly property var twoGroups: ({
        "me1": { "name": "我自己", "type": "$myself", "id": "me1" },
        "g1": { "name": "alpha", "type": "pre", "balance": 12.5, "selfAdmin": true, "adminId": "u1",
                "members": [{ "id": "u1", "name": "alice", "self": true, "admin": true },
                            { "id": "u2", "name": "bob", "self": false, "admin": false }],
                "ips": ["10.0.0.1"] },
        "g2": { "name": "beta", "type": "month", "balance": 0, "selfAdmin": false, "adminId": "u3",
                "members": [{ "id": "u1", "name": "alice", "self": true, "admin": false },
                            { "id": "u3", "name": "carl", "self": false, "admin": true }] }
    })

    TestCase {
        id: tc
        name: "UserInfo"
        when: windowShown

        function init() {
            $testAccount.clear()
            $testAccount.set({ "name": "alice", "email": "alice@example.org", "balance": 3.5,
                               "chargeType": "post", "token": "", "defaultWorkgroup": "me1" })
            $state.retcode = 0
            $state.workgroupInfo = {}
            $state.workgroupCurId = ""
            $dispatch.clear()
        }

        function cleanup() {
            $state.retcode = 0
            $testAccount.clear()
        }

        function make(groups, current) {
            if (groups !== undefined) {
                $state.workgroupInfo = groups
                $state.workgroupCurId = current
            }
            var info = createTemporaryObject(infoComponent, host)
            verify(info)
            Frames.drawn(tc, info)
            return info
        }

        function click(item) {
            verify(item, "item to click")
            verify(item.visible, item.objectName + " is visible")
            // Rows place what has just become visible at their next polish.
            if (item.parent)
                waitForItemPolished(item.parent)
            mouseClick(item)
        }

        function openAndWait(pop, opener) {
            click(opener)
            tryCompare(pop, "opened", true)
            return pop
        }

        function type(input, text) {
            input.setFocus(true)
            input.setValue("")
            for (var i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function test_accountRows() {
            var info = make()
            compare(findChild(info, "nameValue").text, "alice")
            compare(findChild(info, "balanceValue").text, "3.50元")
            compare(findChild(info, "emailValue").text, "alice@example.org")
            verify(!findChild(info, "bindEmailButton").visible)
            compare(findChild(info, "chargeTypeValue").text, "后付费")
            compare(findChild(info, "defaultEntityValue").text, "-")
            $state.workgroupInfo = host.twoGroups
            compare(findChild(info, "defaultEntityValue").text, "我自己")
            $testAccount.set({ "balance": -1.0, "email": "", "chargeType": "other" })
            compare(findChild(info, "balanceValue").text, "-")
            compare(findChild(info, "emailValue").text, "-")
            verify(findChild(info, "bindEmailButton").visible)
            compare(findChild(info, "chargeTypeValue").text, "-")
            $testAccount.set({ "email": "sn_42@" + $serviceMailDomain })
            compare(findChild(info, "emailValue").text, "-", "an address of the service's own is no binding")
            click(findChild(info, "copyNameButton"))
            compare($dispatch.runsOf("copyText"), [["alice"]])
        }

        function test_tokenMaskedRevealedAndCopiedWhole() {
            var info = make()
            compare(findChild(info, "tokenValue").text, "未设置")
            verify(!findChild(info, "copyTokenButton").visible)
            click(findChild(info, "setTokenButton"))
            compare($dispatch.runsOf("updateApiToken"), [[]])

            $testAccount.set({ "token": host.token })
            var shown = findChild(info, "tokenValue").text
            compare(shown.substring(0, 4), "tk01")
            compare(shown.substring(shown.length - 4), "9zz9")
            verify(shown.indexOf("xxxx") < 0, "the middle is hidden")
            click(findChild(info, "revealTokenButton"))
            compare(findChild(info, "tokenValue").text, host.token)
            click(findChild(info, "revealTokenButton"))
            verify(findChild(info, "tokenValue").text !== host.token)

            $dispatch.clear()
            click(findChild(info, "copyTokenButton"))
            compare($dispatch.runsOf("copyText"), [[host.token]])
            click(findChild(info, "updateTokenButton"))
            compare($dispatch.runsOf("updateApiToken"), [[]])
        }

        function test_noWorkgroup() {
            var info = make({ "me1": host.twoGroups["me1"] }, "")
            verify(findChild(info, "noGroup").visible)
            verify(!findChild(info, "groupDetails").visible)
            compare(findChild(info, "groupList").count, 0, "the own account is no workgroup")
        }

        function test_administratorSeesRemovals() {
            var info = make(host.twoGroups, "g1")
            var panel = info.workgroup
            compare(findChild(info, "groupList").count, 2)
            compare(findChild(info, "groupNameValue").text, "alpha")
            compare(findChild(info, "groupBalanceValue").text, "12.50元")
            compare(findChild(info, "groupTypeValue").text, "预付费")
            var me = findChild(panel, "member_0")
            var bob = findChild(panel, "member_1")
            compare(findChild(me, "memberName").text, "alice  (我)  (管理员)")
            verify(!findChild(me, "removeMember").visible, "never oneself")
            click(findChild(bob, "removeMember"))
            click(findChild(bob, "transferAdmin"))
            compare($dispatch.runsOf("rmWorkgroupMem"), [["g1", "bob"]])
            compare($dispatch.runsOf("updateWorkgroupAdmin"), [["g1", "u2", "bob"]])

            click(findChild(panel, "ipTab"))
            verify(findChild(panel, "ipList").visible)
            click(findChild(findChild(panel, "ip_0"), "removeIp"))
            compare($dispatch.runsOf("rmWorkgroupIP"), [["g1", "10.0.0.1"]])

            // The delete icon is always there.
            click(findChild(findChild(panel, "group_1"), "deleteGroup"))
            compare($dispatch.runsOf("rmWorkgroup"), [["g2", "beta"]])
        }

        function test_memberSeesNoRemovals() {
            var info = make(host.twoGroups, "g1")
            var panel = info.workgroup
            // Selecting a workgroup only changes the current key.
            click(findChild(findChild(panel, "group_1"), "groupName"))
            compare($state.workgroupCurId, "g2")
            compare($dispatch.calls.filter(function(c) { return c.call === "run" }).length, 0)
            compare(findChild(info, "groupTypeValue").text, "包月")
            compare(findChild(info, "groupBalanceValue").text, "0.00元")
            var carl = findChild(panel, "member_1")
            compare(findChild(carl, "memberName").text, "carl  (管理员)")
            verify(!findChild(carl, "removeMember").visible)
            verify(!findChild(carl, "transferAdmin").visible)
            click(findChild(panel, "ipTab"))
            verify(findChild(panel, "noData").visible, "no addresses yet")
        }

        function test_deletedCurrentWorkgroupShowsPlaceholder() {
            var info = make(host.twoGroups, "gone")
            compare(findChild(info, "groupNameValue").text, "")
            verify(findChild(info, "noData").visible)
        }

        function test_defaultEntityPop() {
            var info = make(host.twoGroups, "g1")
            $state.retcode = 400
            var pop = openAndWait(info.defaultPop, findChild(info, "changeDefaultButton"))
            compare($state.retcode, 0)
            var choice = findChild(pop.contentItem, "defaultChoice")
            compare(choice.count, 3)
            compare(choice.currentValue, "me1", "the current default is chosen first")
            compare(findChild(pop.contentItem, "currentDefault").text, "我自己")
            // Unchanged: nothing sent.
            click(findChild(pop.contentItem, "sureButton"))
            tryCompare(pop, "visible", false)
            compare($dispatch.runsOf("updateDefaultWorkgroup"), [])

            openAndWait(pop, findChild(info, "changeDefaultButton"))
            choice.currentIndex = choice.indexOfValue("g2")
            click(findChild(pop.contentItem, "sureButton"))
            compare($dispatch.runsOf("updateDefaultWorkgroup"), [["g2"]])
            tryCompare(pop, "visible", false)
        }

        function test_bindEmailPop() {
            $testAccount.set({ "email": "" })
            var info = make()
            var pop = openAndWait(info.bindEmailPop, findChild(info, "bindEmailButton"))
            var email = findChild(pop.contentItem, "emailInput")
            var code = findChild(pop.contentItem, "codeInput")
            var button = findChild(pop.contentItem, "codeButton")

            // A bad address: the button only points at it.
            type(email, "alice@")
            verify(findChild(pop.contentItem, "emailHint").visible)
            code.setFocus(true)
            click(button)
            verify(email.inputFocused)
            compare($dispatch.runsOf("sendBindEmailCode"), [])

            type(email, "alice@example.org")
            verify(!findChild(pop.contentItem, "emailHint").visible)
            click(button)
            compare($dispatch.runsOf("sendBindEmailCode"), [["alice@example.org"]])
            // The controller marks the request in flight at once: a second click waits.
            $state.retcode = 401
            click(button)
            compare($dispatch.runsOf("sendBindEmailCode").length, 1)
            $state.retcode = 400
            verify(button.disable)
            tryVerify(function() { return /^59s后重新获取$/.test(button.title) }, 10000)

            type(code, "123456")
            click(findChild(pop.contentItem, "sureButton"))
            compare($dispatch.runsOf("updateEmail"), [["alice@example.org", "123456"]])
            tryCompare(pop, "visible", false)

            // Opening again starts clean.
            openAndWait(pop, findChild(info, "bindEmailButton"))
            compare($state.retcode, 0)
            compare(email.value, "")
            verify(!findChild(pop.contentItem, "emailHint").visible)
            pop.close()
        }

        // Return in the address before any code is asked for keeps the pop-up and what
        // was typed, and asks for the code at its field.
        function test_bindEmailReturnBeforeTheCode() {
            $testAccount.set({ "email": "" })
            var info = make()
            var pop = openAndWait(info.bindEmailPop, findChild(info, "bindEmailButton"))
            var email = findChild(pop.contentItem, "emailInput")
            var code = findChild(pop.contentItem, "codeInput")
            verify(email.inputFocused)
            var address = "bob@example.org"
            for (var i = 0; i < address.length; ++i)
                keyClick(address.charAt(i))
            keyClick(Qt.Key_Return)
            compare($dispatch.runsOf("updateEmail"), [])
            verify(pop.opened)
            compare(email.value, address)
            verify(code.inputFocused)
            verify(code.hintInside)
            compare(findChild(code, "placeholder").text, "请填写此项")

            keyClick("7")
            verify(!code.error, "typing clears the mark")
            keyClick(Qt.Key_Return)
            compare($dispatch.runsOf("updateEmail"), [[address, "7"]])
            tryCompare(pop, "visible", false)

            // Opened again, the code field is unmarked.
            openAndWait(pop, findChild(info, "bindEmailButton"))
            verify(!code.error)
            pop.close()
        }

        function test_addGroupPop() {
            var info = make({}, "")
            var pop = openAndWait(info.addGroupPop, findChild(info.workgroup, "newGroupButton"))
            compare(findChild(pop.contentItem, "adminName").text, "alice")
            var name = findChild(pop.contentItem, "groupNameInput")
            type(name, "abc")
            verify(findChild(pop.contentItem, "groupNameHint").visible)
            type(name, "abcd")
            verify(!findChild(pop.contentItem, "groupNameHint").visible)
            name.setValue("")
            click(findChild(pop.contentItem, "sureButton"))
            compare($dispatch.runsOf("addWorkgroup"), [])
            verify(pop.opened, "an empty name does nothing")
            type(name, "team one")
            click(findChild(pop.contentItem, "sureButton"))
            compare($dispatch.runsOf("addWorkgroup"), [["team one"]])
            tryCompare(pop, "visible", false)
        }

        // A workgroup name outside 4-50 characters only warns: it is sent and the pop-up closes.
        function test_groupNameLengthOnlyWarns_data() {
            return [
                { tag: "two letters", value: "QA" },
                { tag: "51 characters", value: "x".repeat(51) },
            ]
        }

        function test_groupNameLengthOnlyWarns(data) {
            var info = make({}, "")
            var pop = openAndWait(info.addGroupPop, findChild(info.workgroup, "newGroupButton"))
            findChild(pop.contentItem, "groupNameInput").setValue(data.value)
            verify(findChild(pop.contentItem, "groupNameHint").visible)
            click(findChild(pop.contentItem, "sureButton"))
            compare($dispatch.runsOf("addWorkgroup"), [[data.value]])
            tryCompare(pop, "visible", false)
        }

        // A value the hint calls wrong is not sent: the pop-up stays with the hint shown.
        function test_okRefusesWhatTheHintFlags_data() {
            return [
                { tag: "bad address", pop: "bindEmailPop", opener: "bindEmailButton", input: "emailInput",
                  hint: "emailHint", value: "alice@", action: "updateEmail" },
            ]
        }

        function test_okRefusesWhatTheHintFlags(data) {
            $testAccount.set({ "email": "" })
            var info = make({}, "")
            var pop = openAndWait(info[data.pop], findChild(info, data.opener))
            var input = findChild(pop.contentItem, data.input)
            input.setValue(data.value)
            verify(findChild(pop.contentItem, data.hint).visible)
            click(findChild(pop.contentItem, "sureButton"))
            compare($dispatch.runsOf(data.action), [])
            verify(pop.opened)
            verify(input.inputFocused)
            pop.close()
            tryCompare(pop, "visible", false)
        }

        function test_addMemberPop_data() {
            return [
                { tag: "user", kind: 0, input: "memberNameInput", value: "dave", action: "addWorkgroupMem" },
                { tag: "address", kind: 1, input: "ipInput", value: "10.9.8.7", action: "addWorkgroupIP" },
            ]
        }

        function test_addMemberPop(data) {
            var info = make(host.twoGroups, "g1")
            var pop = openAndWait(info.addMemPop, findChild(info.workgroup, "addMemberButton"))
            findChild(pop.contentItem, "memberTypeChoice").currentIndex = data.kind
            var input = findChild(pop.contentItem, data.input)
            verify(input.visible)
            type(input, data.value)
            click(findChild(pop.contentItem, "sureButton"))
            compare($dispatch.runsOf(data.action), [["g1", data.value]])
            verify(pop.opened, "open until the addition ends")

            // An unknown user keeps it open; the end of the addition closes it and shows
            // the list added to.
            $state.retcode = 0
            $state.retcode = 501
            verify(pop.opened)
            $state.retcode = 0
            $state.retcode = 500
            tryCompare(pop, "visible", false)
            compare(info.workgroup.showIpMem, data.kind === 1)
        }

        // An address the pattern refuses is warned about and sent all the same: the
        // service decides. An empty one is not sent.
        function test_addressWarnedThenSent() {
            var info = make(host.twoGroups, "g1")
            var pop = openAndWait(info.addMemPop, findChild(info.workgroup, "addMemberButton"))
            findChild(pop.contentItem, "memberTypeChoice").currentIndex = 1
            var input = findChild(pop.contentItem, "ipInput")
            var hint = findChild(pop.contentItem, "ipHint")
            click(findChild(pop.contentItem, "sureButton"))
            compare($dispatch.runsOf("addWorkgroupIP"), [])
            verify(hint.visible)
            verify(input.inputFocused)
            type(input, "010.0.0.1")
            verify(hint.visible)
            click(findChild(pop.contentItem, "sureButton"))
            compare($dispatch.runsOf("addWorkgroupIP"), [["g1", "010.0.0.1"]])
            verify(hint.visible, "the warning stays")
            verify(pop.opened, "open until the addition ends")
            pop.close()
            tryCompare(pop, "visible", false)
            // Reopened: inputs emptied, the type kept.
            openAndWait(pop, findChild(info.workgroup, "addMemberButton"))
            compare(findChild(pop.contentItem, "memberTypeChoice").currentIndex, 1)
            compare(input.value, "")
            verify(!findChild(pop.contentItem, "ipHint").visible)
            pop.close()
        }
    }
}
