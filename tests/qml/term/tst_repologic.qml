import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/pages/term/RepoLogic.js" as RepoLogic

TestCase {
    name: "RepoLogic"

    function test_repoDetail_data() {
        var base = { id: "b", name: "Base", exchange: "英语\u2192中文", reverse: true, sentenceCount: 3, pageCount: 2,
                     sentences: { "1": [{ id: "e", source: "s", target: "t" }] } }
        var arrowed = { id: "c", name: "C", exchange: "a\u2192b\u2192c", sentences: {} }
        return [
            { tag: "page shown", bases: { b: base }, cur: "b", page: 1, source: "英语", target: "中文", rows: 1, pages: 2, id: "b" },
            { tag: "page not loaded", bases: { b: base }, cur: "b", page: 0, source: "英语", target: "中文", rows: 0, pages: 2, id: "b" },
            { tag: "arrow inside a name", bases: { c: arrowed }, cur: "c", page: 0, source: "", target: "", rows: 0, pages: 0, id: "c" },
            { tag: "gone", bases: { b: base }, cur: "x", page: 0, source: "", target: "", rows: 0, pages: 0, id: "" },
            { tag: "end marker", bases: { "$end": { id: "$end" } }, cur: "$end", page: 0, source: "", target: "", rows: 0, pages: 0, id: "" },
        ]
    }

    function test_repoDetail(data) {
        var d = RepoLogic.repoDetail(data.bases, data.cur, data.page)
        compare(d.id, data.id)
        compare(d.source, data.source)
        compare(d.target, data.target)
        compare(d.sentences.length, data.rows)
        compare(d.pageCount, data.pages)
    }

    // The empty table's picture and words under a header ending at 33, the words 20 high:
    // never outside the table's body, the words kept as long as they fit.
    function test_emptyPlaceholder_data() {
        return [
            { tag: "high table: the usual place", height: 400, y: 70, picture: 76 },
            { tag: "just high enough", height: 179, y: 70, picture: 76 },
            { tag: "lower: moves up", height: 160, y: 51, picture: 76 },
            { tag: "lower still: a smaller picture", height: 130, y: 37, picture: 60 },
            { tag: "half the picture", height: 108, y: 37, picture: 38 },
            { tag: "less than half: the words alone", height: 107, y: 59, picture: 0 },
            { tag: "one entry high", height: 98, y: 55, picture: 0 },
            { tag: "the words just fit", height: 54, y: 33, picture: 0 },
            { tag: "the header alone", height: 40, visible: false },
        ]
    }

    function test_emptyPlaceholder(data) {
        var place = RepoLogic.emptyPlaceholder(data.height, 33, 20)
        compare(place.visible, data.visible !== false)
        if (!place.visible)
            return
        compare(place.y, data.y)
        compare(place.picture, data.picture)
        var end = place.y + (place.picture > 0 ? place.picture + 8 : 0) + 20
        verify(place.y >= 33 && end <= data.height - 1, "inside the table: " + place.y + " to " + end)
    }

    function test_ordering() {
        var items = [{ value: "a", prio: 0 }, { value: "b", prio: 2 }, { value: "c", prio: -1 },
                     { value: "d", prio: 2 }, { value: "e", prio: 1 }]
        compare(RepoLogic.ordered(items).map(function(i) { return i.value }), ["b", "d", "e", "a", "c"])
    }

    function test_languageLists() {
        var langs = {
            "auto": { name: "自动", enName: "Auto", prio: 9, target: [] },
            "en": { name: "英语", enName: "English", prio: 2, target: ["zh", "fr"] },
            "zh": { name: "中文", enName: "Chinese", prio: 3, target: ["en"] },
            "fr": { name: "法语", enName: "French", prio: 0, target: ["en"] }
        }
        var sources = RepoLogic.sourceList(langs, true)
        compare(sources.map(function(i) { return i.value }), ["zh", "en", "fr"])
        compare(sources[0].text, "Chinese")
        compare(RepoLogic.sourceList(langs, false)[0].text, "中文")
        // The source itself ranks 1: behind Chinese (3), ahead of French (0).
        compare(RepoLogic.targetList(langs, "en", true).map(function(i) { return i.value }), ["zh", "en", "fr"])
        compare(RepoLogic.targetList(langs, "auto", true).length, 3)
        // Without an English name the Chinese one stands in, without either the code.
        var bare = { "de": { name: "德语", target: ["xx"] }, "xx": { target: [] } }
        compare(RepoLogic.sourceList(bare, true).map(function(i) { return i.text }), ["德语", "xx"])
        compare(RepoLogic.targetList(bare, "de", true).map(function(i) { return i.text }), ["德语", "xx"])
    }

    function test_whiteSpace() {
        compare(RepoLogic.shown("a b  c", true), "a.b..c")
        compare(RepoLogic.shown("a b", false), "a b")
        compare(RepoLogic.shown(undefined, true), "")
    }
}
