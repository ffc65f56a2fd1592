import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/components/DialogLogic.js" as DialogLogic

TestCase {
    name: "DialogLogic"

    // The window's 40 % between 250 and 500; what the content needs where that is more;
    // the window less 40 at most.
    function test_popupWidth_data() {
        return [
            { tag: "40 % of a middle window", parent: 1000, needed: 100, window: 1000, width: 400 },
            { tag: "at least 250", parent: 400, needed: 100, window: 400, width: 250 },
            { tag: "at most 500", parent: 2000, needed: 100, window: 2000, width: 500 },
            { tag: "content wider than the share", parent: 600, needed: 330.2, window: 600, width: 331 },
            { tag: "content wider than 500", parent: 2000, needed: 620, window: 2000, width: 620 },
            { tag: "content narrower than the share changes nothing", parent: 1000, needed: 399, window: 1000, width: 400 },
            { tag: "the window less its margins bounds the least", parent: 260, needed: 100, window: 260, width: 220 },
            { tag: "the window less its margins bounds the content", parent: 600, needed: 900, window: 600, width: 560 },
            { tag: "no window", parent: 0, needed: 100, window: 0, width: 0 },
        ]
    }

    function test_popupWidth(data) {
        compare(DialogLogic.popupWidth(data.parent, data.needed, data.window), data.width)
    }

    function test_unbreakable_data() {
        return [
            { tag: "words between spaces", text: "Restart  now,\tplease", words: ["Restart", "now,", "please"] },
            { tag: "each CJK character, punctuation with the one before",
              text: "更改语言，需要重启。", words: ["更", "改", "语", "言，", "需", "要", "重", "启。"] },
            { tag: "mixed", text: "重新启动Glossamer才能", words: ["重", "新", "启", "动", "Glossamer", "才", "能"] },
            { tag: "markup is not text, a line break is a space",
              text: "<b>Delete</b> <font color='#f00'>a&amp;b</font><br>next", words: ["Delete", "a&b", "next"] },
            { tag: "a no-break space joins", text: "10&nbsp;MB files", words: ["10\u00a0MB", "files"] },
            { tag: "nothing", text: "", words: [] },
        ]
    }

    function test_unbreakable(data) {
        compare(DialogLogic.unbreakable(data.text), data.words)
    }
}
