import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/pages/textTrans/TextTransLogic.js" as Logic
import "qrc:/ui/pages/textTrans/LanguageList.js" as LanguageList

TestCase {
    name: "TextTransLogic"

    readonly property var langs: ({
        "auto": { "name": "自动选择", "prio": 3 },
        "zh": { "name": "中文", "enName": "Chinese", "group": "z", "prio": 2, "target": ["en", "ja"] },
        "en": { "name": "英语", "enName": "English", "group": "y", "prio": 1, "target": ["zh"] },
        "ja": { "name": "日语", "enName": "Japanese", "group": "r", "prio": -1, "target": ["zh", "en"] },
        "yo": { "name": "约鲁巴语", "enName": "Yoruba", "group": "y", "prio": -1 },
        "yi": { "name": "意第绪语", "enName": "Yiddish", "group": "y", "prio": -1 },
        "xx": { "name": "无组", "prio": -1 }
    })

    function keys(list) { return list.map(function(e) { return e.value }) }
    function groups(modal) {
        return modal.py.map(function(g) { return g.py + ":" + keys(g.datas).join(",") })
    }

    function test_languageLists_data() {
        return [
            { tag: "source with detection", opts: { "auto": true },
              pre: ["auto", "en", "zh"], py: ["R:ja", "Y:en,yi,yo", "Z:zh"] },
            { tag: "source without detection", opts: { "auto": false },
              pre: ["en", "zh"], py: ["R:ja", "Y:en,yi,yo", "Z:zh"] },
            { tag: "target of auto: all but detection", opts: { "isTarget": true, "sourceLang": "auto", "auto": true },
              pre: ["en", "zh"], py: ["R:ja", "Y:en,yi,yo", "Z:zh"] },
            { tag: "target of zh: its targets only", opts: { "isTarget": true, "sourceLang": "zh" },
              pre: ["en"], py: ["R:ja", "Y:en"] },
            { tag: "target of an unknown source: nothing", opts: { "isTarget": true, "sourceLang": "qq" },
              pre: [], py: [] },
            { tag: "target of empty source with hasEmpty: all", opts: { "isTarget": true, "sourceLang": "", "hasEmpty": true },
              pre: ["en", "zh"], py: ["R:ja", "Y:en,yi,yo", "Z:zh"] },
        ]
    }

    function test_languageLists(data) {
        var opts = data.opts
        opts.autoLabel = "Detect Language"
        var modal = LanguageList.build(langs, opts)
        compare(keys(modal.pre), data.pre)
        compare(groups(modal), data.py)
    }

    function test_preferredGoBeforeLowerPriorityInTheirGroup() {
        var data = {
            "aa": { "name": "A1", "group": "a", "prio": -1 },
            "ab": { "name": "A2", "group": "a", "prio": 5 },
            "ac": { "name": "A3", "group": "a", "prio": 7 }
        }
        var modal = LanguageList.build(data, {})
        compare(keys(modal.pre), ["ab", "ac"])
        compare(groups(modal), ["A:ac,ab,aa"])
    }

    function test_namesFollowTheInterfaceLanguage() {
        var zh = LanguageList.build(langs, { "auto": true, "autoLabel": "自动选择" })
        var en = LanguageList.build(langs, { "auto": true, "autoLabel": "Detect Language", "english": true })
        compare(zh.pre.map(function(e) { return e.key }), ["自动选择", "英语", "中文"])
        compare(en.pre.map(function(e) { return e.key }), ["Detect Language", "English", "Chinese"])
    }

    // English names go under their own initial, in the order of their names (the
    // preferred ones first); Chinese ones keep the pinyin groups the service gives.
    function test_groupsFollowTheInterfaceLanguage_data() {
        var table = {
            "zh": { "name": "中文", "enName": "Chinese", "group": "z", "prio": 2 },
            "en": { "name": "英语", "enName": "English", "group": "y", "prio": 1 },
            "de": { "name": "德语", "enName": "German", "group": "d", "prio": -1 },
            "el": { "name": "希腊语", "enName": "Greek", "group": "x", "prio": -1 },
            "ga": { "name": "爱尔兰语", "enName": "Irish", "group": "a", "prio": -1 },
            "yo": { "name": "约鲁巴语", "enName": "Yoruba", "group": "y", "prio": -1 },
            "yi": { "name": "意第绪语", "enName": "Yiddish", "group": "y", "prio": -1 },
            "nl": { "name": "荷兰语", "enName": "Dutch", "group": "h", "prio": -1 },
            "ko": { "name": "韩语", "group": "h", "prio": -1 }
        }
        return [
            { tag: "Chinese interface: pinyin initials", table: table, english: false,
              py: ["A:爱尔兰语", "D:德语", "H:韩语,荷兰语", "X:希腊语", "Y:英语,意第绪语,约鲁巴语", "Z:中文"] },
            { tag: "English interface: initials of the English names", table: table, english: true,
              py: ["C:Chinese", "D:Dutch", "E:English", "G:German,Greek", "H:韩语", "I:Irish", "Y:Yiddish,Yoruba"] },
            { tag: "English interface: a preferred one first in its group", english: true,
              table: { "gd": { "name": "盖尔语", "enName": "Gaelic", "group": "g", "prio": -1 },
                       "de": { "name": "德语", "enName": "German", "group": "d", "prio": 4 } },
              py: ["G:German,Gaelic"] },
        ]
    }

    function test_groupsFollowTheInterfaceLanguage(data) {
        var modal = LanguageList.build(data.table, { "english": data.english })
        compare(modal.py.map(function(g) { return g.py + ":" + g.datas.map(function(e) { return e.key }).join(",") }),
                data.py)
    }

    function test_choiceThatStandsAndItsFallback() {
        var modal = LanguageList.build(langs, { "isTarget": true, "sourceLang": "zh" })
        verify(LanguageList.holds(modal, "ja", false))
        verify(!LanguageList.holds(modal, "zh", false))
        verify(!LanguageList.holds(modal, "", false))
        verify(LanguageList.holds(modal, "", true))
        compare(LanguageList.fallback(modal, false).value, "en")
        var none = LanguageList.build(langs, { "isTarget": true, "sourceLang": "yo" })
        compare(LanguageList.fallback(none, false), null)
        compare(LanguageList.fallback(none, true).value, "")
        compare(LanguageList.fallback(LanguageList.build({ "de": { "name": "德语", "group": "d", "prio": -1 } },
                                                         {}), false).value, "de")
    }

    function test_sentenceRanges() {
        var idx = [{ "start": 0, "len": 5 }, { "start": 5, "len": 1 }, { "start": 6, "len": 4 }]
        compare(Logic.rangeAt(idx, 0), { start: 0, end: 5, index: 0 })
        compare(Logic.rangeAt(idx, 5), { start: 5, end: 6, index: 1 })
        compare(Logic.rangeAt(idx, 9).index, 2)
        compare(Logic.rangeAt(idx, 10), { start: -1, end: -1, index: -1 })
        compare(Logic.rangeOf(idx, 2), { start: 6, end: 10, index: 2 })
        compare(Logic.rangeOf(idx, 3).start, -1)
        compare(Logic.rangeOf(idx, -1).end, -1)
        compare(Logic.skipLeadingBreak("ab\ncd", { start: 2, end: 5, index: 1 }), { start: 3, end: 5, index: 1 })
    }

    function test_replacedSentenceShiftsLaterOnes() {
        var idx = [{ "start": 0, "len": 5 }, { "start": 6, "len": 4 }, { "start": 11, "len": 3 }]
        compare(Logic.replacedIndexes(idx, 1, 7),
                [{ start: 0, len: 5 }, { start: 6, len: 7 }, { start: 14, len: 3 }])
        compare(Logic.replacedIndexes(idx, 0, 2),
                [{ start: 0, len: 2 }, { start: 3, len: 4 }, { start: 8, len: 3 }])
        compare(Logic.replacedIndexes(idx, 3, 2), null)
        compare(Logic.replacedIndexes(idx, 0, 0), null)
    }

    function test_blockCounterAbsorbsTheJoinedText_data() {
        return [
            { tag: "emptied half of the replacement", text: "", block: 2, absorbed: true, after: 1 },
            { tag: "the joined text", text: "a b", block: 1, absorbed: true, after: 0 },
            { tag: "typing while blocked", text: "a bc", block: 1, absorbed: false, after: 0 },
            { tag: "not blocked", text: "a b", block: 0, absorbed: false, after: 0 },
        ]
    }

    function test_blockCounterAbsorbsTheJoinedText(data) {
        var c = Logic.inputChange(data.text, data.block, "a b")
        compare(c.absorbed, data.absorbed)
        compare(c.block, data.after)
    }

    function test_pasteFillsBox() {
        verify(Logic.pasteFillsBox(0, 0, 0))
        verify(Logic.pasteFillsBox(0, 7, 7))
        verify(!Logic.pasteFillsBox(7, 7, 7))
        verify(!Logic.pasteFillsBox(0, 3, 7))
    }

    function test_suggestionsForThePair() {
        var sug = { "zh": { "target": ["en"] } }
        verify(Logic.hasSuggestions(sug, "zh", "en"))
        verify(!Logic.hasSuggestions(sug, "zh", "ja"))
        verify(!Logic.hasSuggestions(sug, "en", "zh"))
        verify(!Logic.hasSuggestions({}, "zh", "en"))
    }

    function test_historyButtons_data() {
        // Table 600 wide: w 70 gives left 350; w 90 (English) gives left 290.
        return [
            { tag: "copy source", x: 350, english: false, button: 0 },
            { tag: "copy source end", x: 420, english: false, button: 0 },
            { tag: "gap", x: 425, english: false, button: -1 },
            { tag: "copy target", x: 430, english: false, button: 1 },
            { tag: "delete", x: 510, english: false, button: 2 },
            { tag: "delete end", x: 580, english: false, button: 2 },
            { tag: "right of delete", x: 581, english: false, button: -1 },
            { tag: "text", x: 100, english: false, button: -1 },
            { tag: "english copy target", x: 390, english: true, button: 1 },
            { tag: "english delete", x: 490, english: true, button: 2 },
            { tag: "english right of delete", x: 561, english: true, button: -1 },
        ]
    }

    function test_historyButtons(data) {
        compare(Logic.historyButtonAt(data.x, 600, data.english), data.button)
    }
}
