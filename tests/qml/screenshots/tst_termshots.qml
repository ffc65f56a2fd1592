import QtQuick 2.15
import QtTest 1.15
import "../shared"
import "qrc:/ui/pages/term"
import "qrc:/ui/pages/termSentence"
import "../shared/Frames.js" as Frames

// Not a check: the term-base and sentence-base windows with bases and entries, their
// create pop-ups and their empty states in PNG files under the build folder
// ("screenshots/"), in Chinese and in English.
Item {
    id: host
    width: 100
    height: 100

    Component { id: termComponent; TermPage {} }
    Component { id: termSentComponent; TermSentPage {} }

    ShownTestCase {
        id: tc
        name: "BaseWindowScreenshots"

        property var win: null

        function useLanguage(code) {
            $state.language = code
            verify($testTranslator.use(code))
        }

        function init() {
            $state.retcode = 0
            $testBases.reset("termRepo")
            $testBases.reset("termSentRepo")
            $state.textTransLangData = {
                "en": { name: "英语", enName: "English", prio: 2, target: ["zh", "fr"] },
                "zh": { name: "中文", enName: "Chinese", prio: 3, target: ["en"] },
                "fr": { name: "法语", enName: "French", prio: 0, target: ["en"] }
            }
        }
        function cleanup() {
            if (win)
                win.destroy()
            win = null
            if ($state.language !== "zh")
                useLanguage("zh")
            wait(0)
        }

        function save(name) {
            if ($screenshotDir === "")
                skip("GLOSSAMER_SCREENSHOT_DIR is not set")
            Frames.finished(tc, win)
            grabImage(win.contentItem).save($screenshotDir + "/" + name + ".png")
        }

        function fill(prefix, english, sentences) {
            var names = sentences ? ["Legal memory", "Product manuals", "Support replies"]
                                  : ["Computing", "Medicine", "Finance"]
            var exchange = english ? "English\u2192Chinese" : "英语\u2192中文"
            var bases = {}
            for (var i = 0; i < names.length; ++i)
                bases["b" + i] = { id: "b" + i, name: names[i], exchange: exchange, sourceLang: "en", targetLang: "zh",
                                   reverse: i === 0, sentences: {}, sentenceCount: 0, pageCount: 0, createTime: i + 1 }
            $testBases.setBases(prefix, bases, false)
            var pairs = sentences
                ? [["The agreement takes effect on signature.", "本协议自签署之日起生效。"],
                   ["Please restart the device before updating.", "更新前请重启设备。"],
                   ["Thank you for your patience.", "感谢您的耐心等待。"]]
                : [["machine translation", "机器翻译"], ["neural network", "神经网络"], ["term base", "术语库"],
                   ["translation memory", "翻译记忆库"]]
            var list = []
            for (var j = 0; j < pairs.length; ++j)
                list.push({ id: "e" + j, source: pairs[j][0], target: pairs[j][1] })
            $testBases.setPage(prefix, "b0", 0, list, 120, 3)
        }

        function test_shots_data() {
            var rows = []
            var kinds = [{ name: "term", component: termComponent, prefix: "termRepo", sentences: false },
                         { name: "termSent", component: termSentComponent, prefix: "termSentRepo", sentences: true }]
            for (var k = 0; k < kinds.length; ++k) {
                for (var lang of ["zh", "en"]) {
                    for (var what of ["bases", "empty", "no-entries", "create-base", "create-entry", "edit-entry"]) {
                        var row = { tag: kinds[k].name + "-" + what + "-" + lang, lang: lang, what: what }
                        for (var key in kinds[k])
                            row[key] = kinds[k][key]
                        rows.push(row)
                    }
                }
            }
            return rows
        }

        function test_shots(data) {
            useLanguage(data.lang)
            win = data.component.createObject(host)
            win.show()
            win.width = 1200
            win.height = 720
            // The window server sizes a shown window in its own time.
            tryCompare(win.contentItem, "width", 1200, 10000)
            tryCompare(win.contentItem, "height", 720, 10000)
            if (data.what === "empty") {
                $state.retcode = data.prefix === "termRepo" ? 600 : 800
            } else if (data.what === "no-entries") {
                fill(data.prefix, data.lang === "en", data.sentences)
                $testBases.setPage(data.prefix, "b0", 0, [], 0, 0)
            } else {
                fill(data.prefix, data.lang === "en", data.sentences)
                $state[data.prefix + "SentIndex"] = 1
            }
            if (data.what === "create-base")
                win.openGroupPop()
            else if (data.what === "create-entry")
                win.openPairPop(null)
            else if (data.what === "edit-entry")
                win.openPairPop(win.currentEntry)
            save(data.tag)
        }
    }
}
