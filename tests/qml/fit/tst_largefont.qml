import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "../shared"
import "qrc:/ui/components"
import "qrc:/ui/pages/login"
import "qrc:/ui/pages/main"
import "qrc:/ui/settingWindow"
import "qrc:/ui/aboutWindow"
import "qrc:/ui/updateWindow"
import "qrc:/ui/pages/term"
import "qrc:/ui/pages/termSentence"
import "qrc:/ui/copyTransWindow"
import "../shared/TextFit.js" as TextFit
import "../shared/Frames.js" as Frames

// Every page, window and dialog as laid out on a 1280x720 and a 960x600 screen (the main
// window about 1024x576 and 768x472), at the default and the Large font, in English and
// in Chinese: none of our text is elided, breaks a word, overlaps other text or is drawn
// past its parent or its window (names from outside may be elided), and no control lies
// even partly outside its window. The pictures go to the build folder
// ("screenshots/fit-*.png").
Rectangle {
    id: stage
    // The page stands for the main window: its size is the main window's on each screen.
    width: 1280
    height: 720
    color: "white"

    readonly property var langs: ({
        "auto": { "name": "自动选择", "prio": 3 },
        "zh": { "name": "中文", "enName": "Chinese", "group": "z", "prio": 2, "target": ["en", "ja", "de"] },
        "en": { "name": "英语", "enName": "English", "group": "y", "prio": 1, "target": ["zh", "ja", "de"] },
        "ja": { "name": "日语", "enName": "Japanese", "group": "r", "prio": -1, "target": ["zh", "en"] },
        "de": { "name": "德语", "enName": "German", "group": "d", "prio": -1, "target": ["en", "zh"] }
    })

    readonly property var groups: ({
        "me1": { "name": "我自己", "type": "$myself", "id": "me1" },
        "g1": { "name": "Translation Team", "type": "pre", "balance": 1280.5, "selfAdmin": true, "adminId": "u1",
                "members": [{ "id": "u1", "name": "alice", "self": true, "admin": true },
                            { "id": "u2", "name": "bob", "self": false, "admin": false }],
                "ips": ["10.0.0.1", "192.168.1.20"] },
        "g2": { "name": "Docs", "type": "month", "balance": 0.004, "selfAdmin": false, "adminId": "u9",
                "members": [], "ips": [] }
    })

    ListModel {
        id: fakeHistory
        ListElement { itemId: "31"; display: "今天天气很好，我们去公园散步吧。"; switchPaire: "中文→英语"; imageIcon: false; sourceType: "zh"; targetType: "en" }
        ListElement { itemId: "30"; display: "The quick brown fox jumps over the lazy dog."; switchPaire: "英语→中文"; imageIcon: false; sourceType: "en"; targetType: "zh" }
        ListElement { itemId: "$end"; display: ""; switchPaire: ""; imageIcon: false; sourceType: "auto"; targetType: "" }
    }

    Component { id: loginComponent; LoginPage {} }
    Component { id: mainComponent; MainPage {} }
    Component { id: settingComponent; SettingMain {} }
    Component { id: aboutComponent; AboutMain {} }
    Component { id: updateComponent; UpdateWindow {} }
    Component { id: termComponent; TermPage {} }
    Component { id: termSentComponent; TermSentPage {} }
    Component { id: detailComponent; CopyTransWindow {} }
    Component { id: questionComponent; QuestionWindow {} }
    Component { id: liteComponent; QuestionWindowLite { showTime: 60000 } }

    ShownTestCase {
        id: tc
        name: "LargeFont"

        property var win: null

        function useLanguage(code) {
            $state.language = code
            verify($testTranslator.use(code))
        }

        // The language, font and screen of a row; the page takes the main window's size,
        // or the size it has maximised where the row gives one.
        function use(data) {
            useLanguage(data.lang)
            $testFont.use(data.font)
            var size = $testScreen.use(data.sw, data.sh)
            stage.width = data.maximised ? data.maximised.w : size.width
            stage.height = data.maximised ? data.maximised.h : size.height
        }

        // Items that show names from outside: a long one is elided where it does not fit.
        readonly property var outsideText: ["fileName", "defaultEntityValue", "groupName", "groupNameValue",
                                             "nameValue", "emailValue", "repoDetailName"]

        function init() {
            $state.retcode = 0
        }

        function cleanup() {
            stage.width = 1280
            stage.height = 720
            // Gone before the font and the screen change back: a base window that sees
            // the main window's minimum and the font change at once does not settle.
            if (win) {
                win.visible = false
                win.destroy()
            }
            win = null
            $testFont.use(0)
            $testScreen.use(1600, 900)
            if ($state.language !== "zh")
                useLanguage("zh")
            $state.loginCurPage = "login"
            $state.mainCurPage = ""
            $state.settingCurTab = "general"
            $state.retcode = 0
            $testAccount.clear()
            $testAccount.setBillHistory([])
            $testFileHistory.setRows([])
            $state.textTransSelectSugStcs = []
            $state.textTransSelectSugTerms = []
            $state.textTransSelectPartSugStcs = []
            $state.textTransDynamicSugIME = []
            $state.textTransDynamicSugStc = ""
            wait(0)
        }

        // Checks the text and controls of a window (or of this test's own window, the
        // size of the page) and keeps a picture.
        function holds(root, shot, view) {
            Frames.finished(tc, root)
            if ($screenshotDir !== "")
                grabImage(view ? stage : root).save($screenshotDir + "/fit-" + shot + ".png")
            var faults = TextFit.faults(root, outsideText, view)
            verify(faults.length === 0, shot + ":\n" + faults.join("\n"))
        }

        function holdsHere(shot) {
            tryCompare(stage.parent, "width", stage.width)
            holds(stage.parent, shot, { width: stage.width, height: stage.height })
        }

        // A window fits the screen it opens on.
        function fitsScreen(data) {
            verify(win.width <= data.sw && win.height <= data.sh,
                   "the window (" + win.width + "x" + win.height + ") fits the screen (" + data.sw + "x" + data.sh + ")")
        }

        // The two screens of every row, and a smaller one (768x472, the main window
        // 700x419) for the windows that open at their own size.
        readonly property var screens: [{ w: 1280, h: 720, tag: "1024" }, { w: 960, h: 600, tag: "768" }]
        readonly property var withSmallScreen: screens.concat([{ w: 768, h: 472, tag: "700" }])
        // The main window on that screen at its start size and maximised (768x452 inside
        // its title bar).
        readonly property var smallScreens: [{ w: 768, h: 472, tag: "700" },
                                             { w: 768, h: 472, tag: "768max", maximised: { w: 768, h: 452 } }]

        // Each row on the screens (both, unless given) at both fonts.
        function everywhere(rows, screens) {
            var all = []
            screens = screens || tc.screens
            var fonts = [{ level: 0, tag: "default" }, { level: 2, tag: "large" }]
            for (var row of rows)
                for (var z of screens)
                    for (var f of fonts) {
                        var copy = Object.assign({}, row)
                        copy.tag = row.tag + "-" + z.tag + "-" + f.tag
                        copy.sw = z.w
                        copy.sh = z.h
                        copy.font = f.level
                        if (z.maximised)
                            copy.maximised = z.maximised
                        all.push(copy)
                    }
            return all
        }

        // Rows for each kind in both languages, at both fonts, on both screens.
        function languages(kinds, screens) {
            var rows = []
            for (var l of ["zh", "en"])
                for (var k of kinds)
                    rows.push({ tag: k + "-" + l, lang: l, kind: k })
            return everywhere(rows, screens)
        }

        function test_login_data() { return languages(["login", "register", "forget"]) }

        function test_login(data) {
            use(data)
            $state.loginCurPage = data.kind
            createTemporaryObject(loginComponent, stage)
            holdsHere("login-" + data.tag)
        }

        function mainPage(page) {
            $state.mainCurPage = page
            var main = createTemporaryObject(mainComponent, stage)
            verify(main)
            var loader = findChild(main, "mainPageLoader")
            tryVerify(function() { return loader.item !== null })
            return loader.item
        }

        function prepareText() {
            $state.textTransLangData = stage.langs
            $state.textTransSugLangData = ({ "zh": { "target": ["en"] } })
            $state.textTransSourceLang = "auto"
            $state.textTransTargetLang = "en"
            $state.textTransStreamed = false
            $state.textTransResult = ""
            $state.textTransSourceIndexes = []
            $state.textTransResultIndexes = []
            $state.textTransStatus = 0
        }

        // Also on the small screen at the main window's start size and maximised, and
        // under a 40-px dock there (the work area 768x432: the main window 700x402, or
        // 768x412 maximised inside its title bar), where the page is lowest.
        readonly property var dockScreens: [{ w: 768, h: 432, tag: "700dock" },
                                            { w: 768, h: 432, tag: "768dockmax", maximised: { w: 768, h: 412 } }]

        function test_textPage_data() { return languages(["empty", "detail"], screens.concat(smallScreens, dockScreens)) }

        function test_textPage(data) {
            use(data)
            prepareText()
            var page = mainPage("textTransPage")
            page.historyLoader.item.model = fakeHistory
            if (data.kind === "detail") {
                page.input.setText("今天天气很好。我们去公园散步吧！", false)
                $state.textTransSourceLang = "zh"
                $state.textTransResult = "The weather is very good today. Let's go for a walk in the park!"
                $state.textTransSourceIndexes = [{ "start": 0, "len": 7 }, { "start": 7, "len": 9 }]
                $state.textTransResultIndexes = [{ "start": 0, "len": 31 }, { "start": 32, "len": 32 }]
                tryVerify(function() { return page.detailLoader.item !== null })
                $state.textTransSelectSugStcs = [{ "source": "今天天气很好。", "trans": "The weather is very good today.",
                                                   "ratioStr": "100%", "repoStr": "公共句库" }]
                $state.textTransSelectSugTerms = [{ "source": "天气", "trans": [{ "text": "weather", "repo_name": "default" }] }]
                $state.textTransDynamicSugStc = "The weather is wonderful today."
                page.flick.contentY = Math.max(0, page.detailLoader.y - 60)
            }
            holdsHere("text-" + data.tag)
            tagClear(page, data.kind === "detail" ? page.detailLoader : page.historyLoader)
        }

        // The page's tag shows whole between the boxes above it and the panel under it:
        // the panel's background would hide what it covers.
        function tagClear(page, panel) {
            var content = findChild(page, "pageContent")
            var tag = rectIn(findChild(page, "pageTag"), content)
            var boxes = ["inputArea", "resultArea"].map(function(name) { return rectIn(findChild(page, name), content) })
            var under = rectIn(panel.item, content)
            verify(panel.item.visible && under.height > 0, "the panel shows")
            for (var other of boxes.concat([under]))
                verify(!meet(tag, other), "the tag " + JSON.stringify(tag) + " lies off " + JSON.stringify(other))
        }

        function test_filePage_data() { return languages(["rows"]) }

        function test_filePage(data) {
            use(data)
            $state.fileTransLangData = stage.langs
            $state.fileTransSourceLang = "en"
            $state.fileTransTargetLang = "zh"
            $state.fileTransStatus = 0
            var rec = function(id, name, type, status, progress, error) {
                return { "file_id": id, "file_name": name, "source_type": type, "source_lang": "en", "target_lang": "zh",
                         "progress": progress, "create_time": "2026-12-14 13:0" + id + ":12.345", "trans_status": status,
                         "error_message": error || "" }
            }
            $testFileHistory.setRows([rec("4", "scan.pdf", "pdf", "aborted", 5, "The local service cannot read pdf documents"),
                                      rec("3", "quarterly-report.docx", "docx", "translating", 45),
                                      rec("2", "slides.pptx", "pptx", "completed", 100)])
            mainPage("fileTransPage")
            holdsHere("file-" + data.tag)
        }

        function userPage() {
            $testAccount.set({ "name": "alice", "email": "alice@example.org", "balance": 56.78,
                               "chargeType": "pre", "token": "sk7Q" + "a1b2c3d4".repeat(7) + "Zx9w",
                               "defaultWorkgroup": "g1", "loginType": 0 })
            $state.workgroupInfo = stage.groups
            $state.workgroupCurId = "g1"
            return mainPage("userPage")
        }

        function test_userPage_data() {
            return languages(["info", "token", "ips", "bill", "calendar", "password"], screens.concat(smallScreens))
        }

        function test_userPage(data) {
            use(data)
            var page = userPage()
            if (data.kind === "ips")
                page.subPage.workgroup.showIpMem = true
            if (data.kind === "bill") {
                page.curPage = "bill"
                $testAccount.setBillHistory([{ "time": "2026-12-08", "cost": 12.5 },
                                             { "time": "2026-12-09", "cost": 1000000 }])
            }
            if (data.kind === "calendar") {
                page.curPage = "bill"
                mouseClick(findChild(page.subPage, "endDate"))
                tryCompare(findChild(page.subPage, "endPicker"), "visible", true)
            }
            if (data.kind === "password")
                page.curPage = "changePsw"
            if (data.kind === "token") {
                // The token's buttons scrolled into view where the page is low.
                var scroller = findChild(page.subPage, "userInfoScroller")
                Frames.finished(tc, scroller)
                var update = findChild(page.subPage, "updateTokenButton")
                var bottom = rectIn(update, scroller.contentItem)
                scroller.contentY = Math.max(0, Math.min(scroller.contentHeight - scroller.height,
                                                         bottom.y + bottom.height + 10 - scroller.height))
                var shown = rectIn(update, scroller)
                verify(within(shown, { x: 0, y: 0, width: scroller.width, height: scroller.height }),
                       "the token's buttons " + JSON.stringify(shown) + " show in the page (" + scroller.width + "x"
                       + scroller.height + ")")
            }
            holdsHere("user-" + data.tag)
        }

        // The item's rectangle in the coordinates of `to`.
        function rectIn(item, to) {
            var p = item.mapToItem(to, 0, 0)
            return { x: p.x, y: p.y, width: item.width, height: item.height }
        }

        function meet(a, b) {
            return Math.min(a.x + a.width, b.x + b.width) - Math.max(a.x, b.x) > 0.5
                    && Math.min(a.y + a.height, b.y + b.height) - Math.max(a.y, b.y) > 0.5
        }

        function within(a, b) {
            return a.x >= b.x - 0.5 && a.y >= b.y - 0.5 && a.x + a.width <= b.x + b.width + 0.5
                    && a.y + a.height <= b.y + b.height + 0.5
        }

        // The workgroup panel scrolled into view, on each tab, also in a main window of
        // 1280x720, and on the small screen at the main window's start size and maximised
        // (768x452 inside its title bar): both tabs and the add-member button whole, none
        // over another.
        function test_workgroup_data() {
            var rows = []
            for (var l of ["zh", "en"])
                for (var tab of ["members", "ips"])
                    rows.push({ tag: "workgroup-" + tab + "-" + l, lang: l, ips: tab === "ips" })
            return everywhere(rows, screens.concat([{ w: 1600, h: 900, tag: "1280" }], smallScreens))
        }

        // The page scrolled to its end once its content has its height.
        function scrollToEnd(scroller) {
            Frames.finished(tc, scroller)
            scroller.contentY = Math.max(0, scroller.contentHeight - scroller.height)
        }

        // A member whose name is longer than any row: cut even on a line of its own.
        readonly property string longMemberName: "maximiliane.vandenberghe-oppenheimer." + "x".repeat(120)

        function test_workgroup(data) {
            use(data)
            var info = userPage().subPage
            var groups = JSON.parse(JSON.stringify(stage.groups))
            groups.g1.members.push({ "id": "u3", "name": longMemberName, "self": false, "admin": false })
            $state.workgroupInfo = groups
            var panel = info.workgroup
            panel.showIpMem = data.ips
            scrollToEnd(findChild(info, "userInfoScroller"))
            var details = findChild(panel, "groupDetails")
            var parts = ["memberTab", "ipTab", "addMemberButton"].map(function(name) {
                var item = findChild(panel, name)
                verify(item && item.visible, name)
                return { name: name, rect: rectIn(item, details) }
            })
            var box = { x: 0, y: 0, width: details.width, height: details.height }
            for (var i = 0; i < parts.length; ++i) {
                verify(within(parts[i].rect, box), parts[i].name + " " + JSON.stringify(parts[i].rect)
                       + " lies inside the details (" + details.width + " wide)")
                for (var j = i + 1; j < parts.length; ++j)
                    verify(!meet(parts[i].rect, parts[j].rect), parts[i].name + " " + JSON.stringify(parts[i].rect)
                           + " and " + parts[j].name + " " + JSON.stringify(parts[j].rect) + " lie apart")
            }
            if (!data.ips)
                membersReadable(panel)
            holdsHere("user-" + data.tag)
        }

        // Each member's name with its marks shows whole unless it is wider than the whole
        // row, and then its tip holds it whole; the row's buttons lie inside the row, off
        // the name.
        function membersReadable(panel) {
            var list = findChild(panel, "memberList")
            tryCompare(list, "count", 3)
            var cut = 0
            for (var i = 0; i < list.count; ++i) {
                // A low list makes only the rows in its view.
                list.positionViewAtIndex(i, ListView.Contain)
                var row = null
                tryVerify(function() { row = findChild(list, "member_" + i); return row !== null }, 10000,
                          "member row " + i)
                var name = findChild(row, "memberName")
                if (name.implicitWidth <= row.width)
                    verify(!name.truncated, "\"" + name.text + "\" whole: " + Math.round(name.width) + " wide of "
                           + Math.round(row.width) + ", needs " + Math.ceil(name.implicitWidth))
                if (name.truncated) {
                    ++cut
                    var tip = findChild(name, "memberNameTip")
                    verify(tip, "a cut name has a tip")
                    compare(tip.text, name.text, "the tip holds the whole name")
                }
                var rowBox = { x: 0, y: 0, width: row.width, height: row.height }
                var nameBox = rectIn(name, row)
                verify(within(nameBox, rowBox), "the name " + JSON.stringify(nameBox) + " lies inside its row "
                       + JSON.stringify(rowBox))
                for (var b of ["removeMember", "transferAdmin"]) {
                    var button = findChild(row, b)
                    if (!button || !button.visible)
                        continue
                    var r = rectIn(button, row)
                    verify(within(r, rowBox), b + " " + JSON.stringify(r) + " lies inside its row "
                           + JSON.stringify(rowBox))
                    verify(!meet(r, nameBox), b + " " + JSON.stringify(r) + " lies off the name "
                           + JSON.stringify(nameBox))
                }
            }
            compare(cut, 1, "only the name longer than any row is cut")
            // The picture shows the second member, whose row has buttons.
            list.positionViewAtIndex(1, ListView.Contain)
        }

        // On the small screen the cut name's tip shows when the pointer rests on it.
        function test_memberNameTipShows_data() {
            return everywhere([{ tag: "en", lang: "en" }, { tag: "zh", lang: "zh" }], [{ w: 768, h: 472, tag: "700" }])
        }

        function test_memberNameTipShows(data) {
            use(data)
            var info = userPage().subPage
            var groups = JSON.parse(JSON.stringify(stage.groups))
            groups.g1.members.push({ "id": "u3", "name": longMemberName, "self": false, "admin": false })
            $state.workgroupInfo = groups
            scrollToEnd(findChild(info, "userInfoScroller"))
            var list = findChild(info.workgroup, "memberList")
            tryCompare(list, "count", 3)
            list.positionViewAtIndex(2, ListView.Contain)
            var name = findChild(findChild(list, "member_2"), "memberName")
            verify(name.truncated, "the long name is cut")
            var tip = findChild(name, "memberNameTip")
            Frames.drawn(tc, name)
            mouseMove(name, 20, name.height / 2)
            tryVerify(function() { return tip.item !== null && tip.item.visible }, 15000, "the tip shows")
            compare(tip.item.text, name.text)
            mouseMove(stage, 1, 1)
            tryVerify(function() { return !tip.item.visible }, 15000, "the tip goes with the pointer")
        }

        function test_userPops_data() { return languages(["default", "bindEmail", "addGroup", "addMember", "addIp"]) }

        function test_userPops(data) {
            use(data)
            var info = userPage().subPage
            var pop = { "default": info.defaultPop, "bindEmail": info.bindEmailPop, "addGroup": info.addGroupPop,
                        "addMember": info.addMemPop, "addIp": info.addMemPop }[data.kind]
            pop.open()
            tryCompare(pop, "opened", true)
            var typeChoice = findChild(pop.contentItem, "memberTypeChoice")
            if (typeChoice)
                typeChoice.currentIndex = data.kind === "addIp" ? 1 : 0
            holdsHere("userpop-" + data.tag)
            pop.close()
            tryCompare(pop, "visible", false)
            if (typeChoice)
                typeChoice.currentIndex = 0
        }

        function test_mainShell_data() { return languages(["text", "user"]) }

        function test_mainShell(data) {
            use(data)
            prepareText()
            userPage()
            holdsHere("shell-" + data.tag)
        }

        function openWindow(component, props) {
            win = component.createObject(stage, props || {})
            verify(win)
            win.show()
            return win
        }

        // The settings and update windows also on the small screen, where they are
        // narrowest.
        function test_windows_data() {
            return languages(["setting-general", "setting-copyTrans", "setting-question", "update"], withSmallScreen)
                    .concat(languages(["about"]))
        }

        function test_windows(data) {
            use(data)
            $state.shortcutCopyTransOpen = "Ctrl+Command+O"
            $state.shortcutCopyTransQuick = "Ctrl+Shift+Q"
            if (data.kind.indexOf("setting-") === 0) {
                $state.settingCurTab = data.kind === "setting-copyTrans" ? "copyTrans" : "general"
                openWindow(settingComponent)
                if (data.kind === "setting-question") {
                    var panel = findChild(win.contentItem, "generalPanel")
                    panel.chooseLanguage(data.lang === "en" ? 0 : 1)
                    tryCompare(panel.question, "opened", true)
                }
            } else if (data.kind === "about") {
                $state.updateInfo = { "state": 2, "version": "0.9.0" }
                openWindow(aboutComponent)
            } else {
                // A version as the service names its builds; notes longer than the window shows; the
                // longer label of the second button (an automatic check).
                $state.updateInfo = { "state": 2, "version": "Alpha0.9.2(20231204)", "force": true,
                                      "url": "https://example.test/",
                                      "desc": "1. Faster translations\n2. Selection translation on Linux\n"
                                              + "3. Term bases open quicker\n4. Fixes in the document list\n"
                                              + "5. Smaller memory use\n6. Clearer error messages" }
                openWindow(updateComponent)
            }
            fitsScreen(data)
            holds(win.contentItem, data.tag)
            if (data.kind === "update") {
                // The notes stay readable: at least four of their lines show, the rest scrolls.
                var notes = findChild(win.contentItem, "releaseNotes")
                var view = notes.parent
                while (typeof view.contentY !== "number")
                    view = view.parent
                var line = notes.contentHeight / notes.lineCount
                verify(notes.lineCount > 4 && notes.height > view.height, "the notes need scrolling")
                verify(view.height >= notes.topPadding + 4 * line - 1,
                       "the notes show " + view.height + " px, four lines need " + (notes.topPadding + 4 * line))
            }
            $state.updateInfo = { "state": 0, "type": "mac_arm64" }
        }

        function fillBases(prefix, english, sentences) {
            var exchange = english ? "English\u2192Chinese" : "英语\u2192中文"
            var names = ["Computing", "Medicine", "Finance"]
            var bases = {}
            for (var i = 0; i < names.length; ++i)
                bases["b" + i] = { id: "b" + i, name: names[i], exchange: exchange, sourceLang: "en", targetLang: "zh",
                                   reverse: i === 0, sentences: {}, sentenceCount: 0, pageCount: 0, createTime: i + 1 }
            $testBases.setBases(prefix, bases, false)
            var pairs = sentences ? [["The agreement takes effect on signature.", "本协议自签署之日起生效。"]]
                                  : [["machine translation", "机器翻译"], ["term base", "术语库"]]
            var list = []
            for (var j = 0; j < pairs.length; ++j)
                list.push({ id: "e" + j, source: pairs[j][0], target: pairs[j][1] })
            $testBases.setPage(prefix, "b0", 0, list, 120, 3)
        }

        // At the window's start size and at its minimum; a base without entries also on
        // the small screen, where the table is lowest.
        function test_bases_data() {
            var rows = []
            for (var kind of ["term", "termSent"])
                for (var what of ["bases", "empty", "create-base", "create-entry", "bases-min", "no-entries",
                                  "no-entries-min"])
                    for (var row of languages([kind + "-" + what],
                                              what.indexOf("no-entries") === 0 ? withSmallScreen : screens)) {
                        row.kind = kind
                        row.what = what
                        rows.push(row)
                    }
            return rows
        }

        function test_bases(data) {
            use(data)
            var prefix = data.kind === "term" ? "termRepo" : "termSentRepo"
            $testBases.reset("termRepo")
            $testBases.reset("termSentRepo")
            $state.textTransLangData = stage.langs
            openWindow(data.kind === "term" ? termComponent : termSentComponent)
            if (data.what === "empty") {
                $state.retcode = data.kind === "term" ? 600 : 800
            } else {
                // As the window opens: the spinner shows in the header while the entries
                // load, then the entries come.
                fillBases(prefix, data.lang === "en", data.kind === "termSent")
                $state.retcode = win.entriesLoadingCode
                Frames.drawn(tc, win)
                $state.retcode = 0
                $state[prefix + "SentIndex"] = 1
                if (data.what.indexOf("no-entries") === 0)
                    $testBases.setPage(prefix, "b0", 0, [], 0, 0)
            }
            // The room a screen leaves is not modelled here: on the small screen the
            // window opens at what its content needs (the windows-on-screen test opens it
            // on such a screen).
            if (data.sw !== 768)
                fitsScreen(data)
            if (data.what === "bases-min" || data.what === "no-entries-min") {
                // The height it needs follows from the width (the tool rows wrap).
                win.width = win.minimumWidth
                tryCompare(win.contentItem, "width", win.minimumWidth)
                win.height = win.minimumHeight
                tryCompare(win.contentItem, "height", win.minimumHeight)
            }
            if (data.what === "create-base")
                win.openGroupPop()
            else if (data.what === "create-entry")
                win.openPairPop(null)
            holds(win.contentItem, data.tag)
            if (data.what.indexOf("no-entries") === 0) {
                // The placeholder of the empty table stays inside the table, under its header.
                var frame = findChild(win.contentItem, "entryTableFrame")
                var header = findChild(win.contentItem, "entryHeaderSource")
                var empty = findChild(frame, "entryTableEmpty")
                verify(empty.visible, "the empty table shows its placeholder")
                var body = { x: 0, y: header.y + header.height, width: frame.width,
                             height: frame.height - header.y - header.height }
                var words = 0
                for (var i = 0; i < empty.children.length; ++i) {
                    var part = empty.children[i]
                    if (!part.visible || part.height <= 0)
                        continue
                    if (part.text === win.emptyTableText)
                        ++words
                    verify(within(rectIn(part, frame), body), String(part) + " " + JSON.stringify(rectIn(part, frame))
                           + " lies inside the table " + JSON.stringify(body))
                }
                compare(words, 1, "the words show")
            }
        }

        // The base windows' pop-ups in a window of the room the 768x472 screen leaves
        // (766 wide inside a frame with a 20-px title bar): the whole screen, under a 40-px
        // dock and under a 150-px one. Each pop-up lies inside the window with its buttons
        // whole; the entry pop-up's text boxes give up height where the window is lower than
        // the pop-up wants, and keep their height where it is not.
        function test_basePops_data() {
            var rows = []
            var rooms = [{ tag: "screen", h: 447 }, { tag: "dock40", h: 407 }, { tag: "dock150", h: 297 }]
            for (var kind of ["term", "termSent"])
                for (var pop of ["create-base", "create-entry"])
                    for (var room of rooms)
                        for (var row of languages([kind + "-" + pop + "-" + room.tag], [{ w: 768, h: 472, tag: "700" }])) {
                            row.kind = kind
                            row.pop = pop
                            row.roomHeight = room.h
                            rows.push(row)
                        }
            return rows
        }

        function test_basePops(data) {
            use(data)
            $testBases.reset("termRepo")
            $testBases.reset("termSentRepo")
            $state.textTransLangData = stage.langs
            openWindow(data.kind === "term" ? termComponent : termSentComponent, { "room": Qt.size(766, data.roomHeight) })
            fillBases(data.kind === "term" ? "termRepo" : "termSentRepo", data.lang === "en", data.kind === "termSent")
            verify(win.height <= data.roomHeight, "the window (" + win.height + " high) fits its room")
            tryCompare(win.contentItem, "height", win.height)
            var entry = data.pop === "create-entry"
            if (entry)
                win.openPairPop(null)
            else
                win.openGroupPop()
            var pop = entry ? win.pairPop : win.groupPop
            tryCompare(pop, "opened", true)
            var content = win.contentItem
            // Laid out and drawn (the rows of its form take their heights as they are drawn).
            Frames.finished(tc, content)
            var frame = { x: 0, y: 0, width: content.width, height: content.height }
            var popBox = rectIn(pop.contentItem.parent, content)
            verify(within(popBox, frame), "the pop-up " + JSON.stringify(popBox) + " lies inside the window "
                   + JSON.stringify(frame))
            var prefix = entry ? "pairPop" : "groupPop"
            var buttons = [prefix + "Cancel", prefix + "Ok"].map(function(name) {
                var button = findChild(pop.contentItem, name)
                verify(button && button.visible, name)
                var r = rectIn(button, content)
                verify(within(r, popBox), name + " " + JSON.stringify(r) + " lies whole inside the pop-up "
                       + JSON.stringify(popBox))
                return r
            })
            if (entry) {
                // The pop-up's height and its text boxes' where the window has room.
                var fullHeight = data.kind === "term" ? 340 : 440
                var fullArea = data.kind === "term" ? 80 : 130
                var least = 0
                var boxes = ["pairSourceArea", "pairTargetArea"].map(function(name) {
                    // The bordered box around the editor.
                    var editor = findChild(pop.contentItem, name)
                    verify(editor, name)
                    var box = editor.parent
                    while (box && typeof box.border !== "object")
                        box = box.parent
                    verify(box, "the box of " + name)
                    var r = rectIn(box, content)
                    for (var b of buttons)
                        verify(!meet(r, b), name + " " + JSON.stringify(r) + " lies off the buttons " + JSON.stringify(b))
                    // Two lines of text at least (within its border).
                    least = 2 * editor.contentHeight + editor.topPadding + editor.bottomPadding + 2
                    verify(box.height >= least - 0.5, name + " is " + box.height + " high, two lines need " + least)
                    return box
                })
                compare(boxes[1].height, boxes[0].height)
                if (data.roomHeight >= fullHeight) {
                    compare(pop.height, fullHeight)
                    compare(boxes[0].height, fullArea)
                } else {
                    // It takes the height the window has.
                    compare(pop.height, content.height)
                    verify(boxes[0].height < fullArea, "the text boxes give up height: " + boxes[0].height)
                    // Each gives up half of what the pop-up lacks, unless it is down to two lines.
                    if (boxes[0].height > least + 1)
                        compare(boxes[0].height, fullArea - (fullHeight - pop.height) / 2)
                }
            }
            // The pop-up's own text and controls (under the tall dock the window behind
            // it is lower than its own content needs: that is the window's matter).
            if ($screenshotDir !== "")
                grabImage(content).save($screenshotDir + "/fit-basepop-" + data.tag + ".png")
            var faults = TextFit.faults(pop.contentItem.parent, outsideText)
            verify(faults.length === 0, data.tag + ":\n" + faults.join("\n"))
            pop.close()
            tryCompare(pop, "visible", false)
        }

        // A source of several lines, and one of a single line (the least the window shows).
        function test_copyTrans_data() { return languages(["detail", "oneLine"]) }

        function test_copyTrans(data) {
            use(data)
            $state.textTransLangData = stage.langs
            $state.copyTransData = { "source": data.kind === "oneLine" ? "Good morning, jolly people."
                                               : "Good morning. The weather is fine today, let us walk in the park.",
                                     "target": "早上好。今天天气很好，我们去公园散步吧。", "sourceLang": "en",
                                     "targetLang": "zh", "autoLang": false, "state": 0, "x": 200, "y": 200,
                                     "posi": "righttop", "posiXoff": 8, "posiYoff": 8 }
            openWindow(detailComponent)
            holds(win.contentItem, "copytrans-" + data.tag)
            $state.showCopyTransDetail = false
        }

        // The texts the application really shows in its dialogs, the longest ones.
        function test_dialogs_data() {
            return everywhere([
                { tag: "restart-zh", lang: "zh", title: "提示", cancel: "取消", sure: "现在重启",
                  message: "更改语言需要重新启动Glossamer才能生效" },
                { tag: "restart-en", lang: "en", title: "Tips", cancel: "Cancel", sure: "Restart",
                  message: "Restarting Glossamer is required before the new language setting can take effect" },
                { tag: "transfer-en", lang: "en", title: "Are you sure you want to transfer the administrator of this workgroup?",
                  cancel: "Cancel", sure: "Transfer to admin",
                  message: "After the transfer you can no longer manage members, IP lists or the balance of this workgroup; this is not recoverable." },
                { tag: "transfer-zh", lang: "zh", title: "确定将管理员转让给该成员吗？", cancel: "取消", sure: "转让管理员",
                  message: "转让后您将无法管理该工作组的成员、IP 白名单和余额，此操作不可恢复。" },
            ])
        }

        function test_dialogs(data) {
            use(data)
            var p = createTemporaryObject(questionComponent, stage, {
                "title": data.title, "message": data.message, "type": "ask",
                "sureBtnText": data.sure, "cancelBtnText": data.cancel })
            p.open()
            tryCompare(p, "opened", true)
            holdsHere("dialog-" + data.tag)
            p.close()
        }

        // The settings' restart question takes its share of the window (40 %, between 250
        // and 500), never wider than the window less a margin; its words wrap inside it.
        function test_questionTakesItsShareOfTheWindow_data() { return languages(["restart"]) }

        function test_questionTakesItsShareOfTheWindow(data) {
            use(data)
            $state.settingCurTab = "general"
            openWindow(settingComponent)
            // As a user meets it: drawn, so that its content has the window's size.
            Frames.drawn(tc, win)
            var panel = findChild(win.contentItem, "generalPanel")
            panel.chooseLanguage(data.lang === "en" ? 0 : 1)
            var question = panel.question
            tryCompare(question, "opened", true)
            var share = Math.max(250, Math.min(500, 0.4 * win.width))
            verify(question.width >= Math.min(share, win.width - 40) - 1,
                   "the question is " + question.width + " wide in a window of " + win.width + ", its share is " + share)
            verify(question.width <= win.width - 40 + 1, "the question stays inside its window")
            question.close()
        }

        function test_lite_data() {
            return everywhere([
                { tag: "zh", lang: "zh", title: "网络异常", message: "请检查网络连接后重试，服务器暂时无法访问。" },
                { tag: "en", lang: "en", title: "Network exception",
                  message: "The server could not be reached; check the network connection and try again." },
            ])
        }

        function test_lite(data) {
            use(data)
            var p = createTemporaryObject(liteComponent, stage, {
                "title": data.title, "message": data.message, "type": "warning" })
            p.open()
            tryCompare(p, "opened", true)
            holdsHere("lite-" + data.tag)
            p.close()
        }
    }
}
