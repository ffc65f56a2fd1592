import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/pages/user/UserLogic.js" as Logic

// The user page's logic without QML: amounts, addresses, the token mask, dates and
// the workgroup lists.
TestCase {
    name: "UserLogic"

    function test_money_data() {
        return [
            { tag: "two decimals", value: 12.5, text: "12.50" },
            { tag: "rounded to two", value: 3.14159, text: "3.14" },
            { tag: "no exponent", value: 1000000, text: "1000000.00" },
            { tag: "large", value: 12345678901, text: "12345678901.00" },
            { tag: "small, more digits", value: 0.001234, text: "0.001" },
            { tag: "beyond six digits", value: 0.0000004, text: "0.00" },
            { tag: "six digits shown", value: 0.000004, text: "0.000004" },
            { tag: "zero", value: 0, text: "0.00" },
            { tag: "negative", value: -0.004, text: "-0.004" },
            { tag: "text from a map", value: "7", text: "7.00" },
            { tag: "not a number", value: undefined, text: "-" },
        ]
    }

    function test_money(data) {
        compare(Logic.formatMoney(data.value), data.text)
    }

    function test_balance_data() {
        return [
            { tag: "not loaded", value: -1.0, text: "-" },
            { tag: "missing", value: undefined, text: "-" },
            { tag: "zero", value: 0, text: "0.00" },
            { tag: "amount", value: 88.8, text: "88.80" },
        ]
    }

    function test_balance(data) {
        compare(Logic.balanceText(data.value), data.text)
    }

    function test_addresses_data() {
        return [
            { tag: "ip", ip: "192.168.0.1", valid: true },
            { tag: "ip two-digit zero", ip: "01.02.3.4", valid: true },
            { tag: "ip three-digit zero", ip: "001.2.3.4", valid: false },
            { tag: "ip 256", ip: "10.0.0.256", valid: false },
            { tag: "ip three parts", ip: "10.0.1", valid: false },
            { tag: "ip trailing", ip: "10.0.0.1x", valid: false },
        ]
    }

    function test_addresses(data) {
        compare(Logic.isIpv4(data.ip), data.valid)
    }

    function test_email_data() {
        return [
            { tag: "plain", text: "ann@example.org", valid: true },
            { tag: "dashes", text: "a_b-c@d-e.co", valid: true },
            { tag: "only the start matters", text: "ann@example.org and more", valid: true },
            // Any character may start a pair after the domain's first part.
            { tag: "loose domain", text: "ann@example", valid: true },
            { tag: "nothing after the domain", text: "ann@e", valid: false },
            { tag: "no at", text: "ann.example.org", valid: false },
            { tag: "empty", text: "", valid: false },
        ]
    }

    function test_email(data) {
        compare(Logic.isEmail(data.text), data.valid)
    }

    function test_bindNeeded_data() {
        return [
            { tag: "none", email: "", need: true },
            { tag: "own", email: "ann@example.org", need: false },
            { tag: "service domain", email: "x1@Users.Glossamer.invalid", need: true },
            { tag: "look-alike domain", email: "x1@evilusers.glossamer.invalid", need: false },
        ]
    }

    function test_bindNeeded(data) {
        compare(Logic.needBindEmail(data.email, "users.glossamer.invalid"), data.need)
    }

    function test_tokenMask() {
        var token = "abcd0123456789wxyz"
        var masked = Logic.maskToken(token)
        compare(masked.substring(0, 4), "abcd")
        compare(masked.substring(masked.length - 4), "wxyz")
        verify(masked.indexOf("0123") < 0)
        compare(Logic.maskToken("short"), "\u2022\u2022\u2022\u2022\u2022")
        compare(Logic.maskToken(""), "")
    }

    readonly property var info: ({
        "w2": { "name": "beta", "type": "post" },
        "me": { "name": "我自己", "type": "$myself", "id": "me" },
        "w1": { "name": "alpha", "type": "pre", "members": [{ "id": "u1" }], "ips": undefined },
        "w3": { "type": "pre" }
    })

    function test_groupList() {
        compare(Logic.groupList(info), [{ "name": "alpha", "id": "w1" }, { "name": "beta", "id": "w2" },
                                        { "name": "", "id": "w3" }])
        compare(Logic.groupList({}), [])
    }

    function test_curGroupInfo() {
        var cur = Logic.curGroupInfo(info, "w1")
        compare(cur.name, "alpha")
        compare(cur.members.length, 1)
        compare(cur.ips, [])
        compare(Logic.curGroupInfo(info, "w2").members, [])
        var gone = Logic.curGroupInfo(info, "deleted")
        compare(gone.name, "")
        compare(gone.balance, "0")
        compare(gone.selfAdmin, false)
        compare(Logic.curGroupInfo(info, "").members, [])
    }

    function test_entityChoices() {
        var built = Logic.entityChoices(info, "w2")
        compare(built.choices.map(function(c) { return c.value }), ["me", "w1", "w2", "w3"])
        compare(built.choices[0].text, "我自己")
        compare(built.index, 2)
        compare(Logic.entityChoices(info, "unknown").index, 0)
        compare(Logic.recordName(info, "w1"), "alpha")
        compare(Logic.recordName(info, "unknown"), "-")
    }

    function test_chargeTypes() {
        compare(["pre", "post", "month", "other"].map(Logic.chargeTypeText), ["预付费", "后付费", "包月", ""])
        verify($testTranslator.use("en"))
        compare(Logic.chargeTypeText("month"), "Monthly package")
        $testTranslator.use("zh")
    }

    function test_dates() {
        compare(Logic.dateNum(new Date(2023, 0, 5)), 20230105)
        compare(Logic.dateText(20230105), "2023-1-5")
        compare(Logic.dateText(20231231), "2023-12-31")
    }
}
