.pragma library
.import "../../components/CalendarLogic.js" as CalendarLogic

// Logic of the user page that needs no QML: amounts, addresses, the token mask, dates
// and the workgroup lists read from the state's workgroup map.

// An amount of money: never in exponent notation; two decimals, or as many as needed,
// up to six, to show a non-zero amount.
function formatMoney(amount) {
    var n = Number(amount)
    if (!isFinite(n))
        return "-"
    for (var digits = 2; digits <= 6; ++digits) {
        var text = n.toFixed(digits)
        if (Number(text) !== 0)
            return text
    }
    return (0).toFixed(2)
}

// The account balance: "-" until it is loaded (negative) or when it is missing.
function balanceText(balance) {
    if (balance === undefined || balance === null || balance === "" || Number(balance) < 0)
        return "-"
    return formatMoney(balance)
}

// Letters, digits, "_" or "-", an at sign, more of them, then one or more pairs of any
// character and one such character; only the start of the text has to match.
function isEmail(text) {
    return /^[A-Za-z0-9_-]+@[A-Za-z0-9_-]+(.[A-Za-z0-9_-])+/.test(text)
}

// No address, or one the service made up in its own mail domain.
function needBindEmail(email, serviceDomain) {
    if (!email)
        return true
    return serviceDomain !== "" && String(email).toLowerCase().endsWith("@" + String(serviceDomain).toLowerCase())
}

var ipv4Part = "(\\d{1,2}|1\\d\\d|2[0-4]\\d|25[0-5])"
var ipv4Pattern = new RegExp("^" + [ipv4Part, ipv4Part, ipv4Part, ipv4Part].join("\\.") + "$")

// A dotted IPv4 address: each part one or two digits, or 100 to 255.
function isIpv4(text) {
    return ipv4Pattern.test(text)
}

// The token as shown until revealed: its first and last four characters.
function maskToken(token) {
    if (!token)
        return ""
    if (token.length <= 8)
        return "\u2022".repeat(token.length)
    return token.substring(0, 4) + "\u2022".repeat(8) + token.substring(token.length - 4)
}

// The workgroups of the map (not the own account) as [{name, id}], in key order.
function groupList(info) {
    var list = []
    if (!info)
        return list
    var keys = Object.keys(info).sort()
    for (var i = 0; i < keys.length; ++i) {
        var record = info[keys[i]]
        if (record && record.type !== "$myself")
            list.push({ "name": record.name === undefined ? "" : String(record.name), "id": keys[i] })
    }
    return list
}

// The record shown in the workgroup panel, with empty lists where none are known, or
// a placeholder when the key names no record.
function curGroupInfo(info, key) {
    var record = key && info ? info[key] : undefined
    if (!record)
        return { "name": "", "type": "", "adminId": "", "balance": "0", "members": [], "ips": [],
                 "selfAdmin": false }
    var copy = {}
    for (var k in record)
        copy[k] = record[k]
    if (!Array.isArray(copy.members))
        copy.members = []
    if (!Array.isArray(copy.ips))
        copy.ips = []
    return copy
}

// The default-entity choices: every record, own account included, in key order, and
// the index of the current default (else the first).
function entityChoices(info, defaultKey) {
    var choices = []
    var index = 0
    var keys = info ? Object.keys(info).sort() : []
    for (var i = 0; i < keys.length; ++i) {
        if (keys[i] === defaultKey)
            index = i
        choices.push({ "text": String(info[keys[i]].name || ""), "value": keys[i] })
    }
    return { "choices": choices, "index": index }
}

// The name of a charge type, empty for an unknown one.
function chargeTypeText(type) {
    return type === "pre" ? qsTr("预付费") : type === "post" ? qsTr("后付费")
                            : type === "month" ? qsTr("包月") : ""
}

function recordName(info, key) {
    var record = key && info ? info[key] : undefined
    return record && record.name ? String(record.name) : "-"
}

// A date as yyyymmdd, and such a number written year-month-day without leading zeros.
function dateNum(date) {
    return CalendarLogic.dateNum(date.getFullYear(), date.getMonth() + 1, date.getDate())
}

function dateText(num) {
    var d = CalendarLogic.split(num)
    return d.year + "-" + d.month + "-" + d.day
}
