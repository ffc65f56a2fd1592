import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/pages/fileTrans/FileTransLogic.js" as Logic

TestCase {
    name: "FileTransLogic"

    function test_buttons_data() {
        return [
            { tag: "done", status: 1, download: true, remove: true, cancel: false },
            { tag: "human done", status: 3, download: true, remove: true, cancel: false },
            { tag: "failed", status: -1, download: false, remove: true, cancel: false },
            { tag: "queued", status: 4, download: false, remove: false, cancel: true },
            { tag: "translating", status: 0, download: false, remove: false, cancel: false },
            { tag: "human running", status: 2, download: false, remove: false, cancel: false },
        ]
    }

    function test_buttons(data) {
        compare(Logic.buttons(data.status), { "download": data.download, "remove": data.remove, "cancel": data.cancel })
    }

    function test_glyphs() {
        compare(Logic.statusGlyph(-1), { "glyph": 0xe68e, "color": "#ef5350" })
        compare(Logic.statusGlyph(4).glyph, 0xe60b)
        compare(Logic.statusGlyph(3).color, "#53b53f")
        compare(Logic.logoGlyph("excel"), 0xe72e)
        compare(Logic.logoGlyph("something"), 0xe735)
    }

    // Room 600 with a file column of at least 150.
    function test_columns_data() {
        return [
            { tag: "room for all: the file takes the rest", direction: 120, status: 200,
              expect: { file: 280, direction: 120, status: 200 } },
            { tag: "exactly enough", direction: 200, status: 250, expect: { file: 150, direction: 200, status: 250 } },
            { tag: "too narrow: the direction whole, the status the rest", direction: 120, status: 600,
              expect: { file: 150, direction: 120, status: 330 } },
            { tag: "too narrow: the direction at most half the rest", direction: 300, status: 600,
              expect: { file: 150, direction: 225, status: 225 } },
            { tag: "nothing to show", direction: 0, status: 0, expect: { file: 600, direction: 0, status: 0 } },
        ]
    }

    function test_columns(data) {
        compare(Logic.columns(600, 150, data.direction, data.status), data.expect)
    }

    function test_columnsInATooNarrowRow() {
        compare(Logic.columns(100, 150, 80, 120), { file: 150, direction: 0, status: 0 })
    }

    function test_onlyLocalFilesAreTaken() {
        compare(Logic.localFileUrls(["file:///a/b%20c.txt", "https://x.invalid/d.txt", "file:///e.pdf"]),
                ["file:///a/b%20c.txt", "file:///e.pdf"])
        compare(Logic.localFileUrls([]), [])
    }

    function test_quickChoices() {
        var langs = {
            "auto": { "name": "自动选择" },
            "zh": { "name": "中文", "enName": "Chinese", "target": ["en"] },
            "en": { "name": "英语", "enName": "English", "target": ["zh", "de"] },
            "de": { "name": "德语", "enName": "German", "target": ["en"] }
        }
        compare(Logic.sourceChoices(langs, true).map(function(e) { return e.value }), ["zh", "en", "de"])
        compare(Logic.targetChoices(langs, "en", false).map(function(e) { return e.text }), ["中文", "德语"])
        compare(Logic.targetChoices(langs, "auto", true).length, 3)
    }
}
