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

    function test_uploadHeight_data() {
        return [
            { tag: "content within the share", ys: 1, content: 200, height: 340 },
            { tag: "content just within", ys: 1, content: 308, height: 340 },
            { tag: "taller content", ys: 1, content: 320.5, height: 353 },
            { tag: "a small window, taller content", ys: 0.6, content: 260, height: 280 },
        ]
    }

    function test_uploadHeight(data) {
        compare(Logic.uploadHeight(data.ys, data.content), data.height)
    }

    // A row 1000 wide with buttons 60 wide: a quarter is 250 and a fifth 200, each less
    // the 10 before it; 890 is left for the three columns.
    function test_columns_data() {
        return [
            { tag: "short words: the row's shares", least: 150, direction: 80, status: 120,
              expect: { file: 240, direction: 190, status: 190 } },
            { tag: "a long status widens only the status", least: 150, direction: 80, status: 300,
              expect: { file: 240, direction: 190, status: 300 } },
            { tag: "a long time widens only the file", least: 260, direction: 80, status: 120,
              expect: { file: 260, direction: 190, status: 190 } },
            { tag: "past the buttons' share: the file gives way", least: 150, direction: 300, status: 400,
              expect: { file: 190, direction: 300, status: 400 } },
            { tag: "too narrow: the direction whole, the status the rest", least: 150, direction: 300, status: 600,
              expect: { file: 150, direction: 300, status: 440 } },
            { tag: "too narrow: the direction at most half the rest", least: 150, direction: 500, status: 600,
              expect: { file: 150, direction: 370, status: 370 } },
        ]
    }

    function test_columns(data) {
        compare(Logic.columns(1000, 60, data.least, data.direction, data.status), data.expect)
    }

    function test_columnsInATooNarrowRow() {
        compare(Logic.columns(100, 60, 150, 80, 120), { file: 150, direction: 0, status: 0 })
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
