import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import "qrc:/ui/components"
import "qrc:/ui/pages/main"
import "qrc:/ui/pages/login"
import "qrc:/ui/pages/user"
import "qrc:/ui/pages/textTrans"
import "../shared/Frames.js" as Frames

// The shell, the sign-in and sign-up forms, the text page and its transients by
// keyboard alone, with real key events: one row per case, giving the surface, the keys
// pressed from where the focus starts, and the item that must have the focus or what
// must have happened.
Item {
    id: top
    width: 1200
    height: 860

    readonly property var langs: ({
        "auto": { "name": "自动选择", "prio": 3 },
        "zh": { "name": "中文", "enName": "Chinese", "group": "z", "prio": 2, "target": ["en"] },
        "en": { "name": "英语", "enName": "English", "group": "y", "prio": 1, "target": ["zh"] }
    })

    // Where Tab starts from: the first stop after it is the surface's first.
    TextInput { id: before; objectName: "before"; width: 10; height: 10 }
    // Somewhere to click that takes no focus.
    Rectangle { id: blank; objectName: "blank"; y: top.height - 20; width: 20; height: 20 }

    SignalSpy { id: menuSpy; signalName: "aboutToShow" }

    Component { id: sidebarComponent; MainSidebar { x: 20; height: 664 } }
    Component {
        id: dropComponent
        DropSelect { x: 20; objectName: "drop"; width: 160; model: ["甲", "乙", "丙"]; currentIndex: 0 }
    }
    Component { id: registerComponent; UserRegisterPanel { x: 20; width: 461; height: 460 } }
    Component { id: signInComponent; UserEmailLogin { x: 20; width: 461; height: 460 } }
    Component { id: billComponent; UserBill { x: 20; width: 900; height: 600 } }
    Component { id: editorComponent; TextTransSmartEditor { x: 20; width: 600; sentenceIndex: 0 } }
    Component { id: pageComponent; TextTransPage {} }

    TestCase {
        id: tc
        name: "ShellKeyboard"
        when: windowShown

        function init() {
            $state.language = "zh"
            $state.loginCurPage = "register"
            $state.loginName = ""
            $state.retcode = 0
            $state.mainCurPage = "textTransPage"
            $state.copyTransBySelect = false
            $state.textTransLangData = top.langs
            $state.textTransSugLangData = ({})
            $state.textTransSourceLang = "auto"
            $state.textTransTargetLang = "en"
            $state.textTransStreamed = true
            $state.textTransResultIndexes = [{ "start": 0, "len": 5 }]
            $state.textTransDynamicSugStc = "Good morning"
            $state.textTransDynamicSugTips = ""
            $state.textTransDynamicSugIME = []
            $dispatch.clear()
        }
        function cleanup() {
            $state.retcode = 0
            $state.loginCurPage = "login"
            $state.textTransDynamicSugIME = []
        }

        function focusItem() { return top.Window.window.activeFocusItem }

        // The named item, or the item whose own input is named (a field's editor).
        function holds(surface, name) {
            var item = name === "before" ? before : surface.objectName === name ? surface : findChild(surface, name)
            verify(item, "no item " + name)
            return item.inputFocused !== undefined ? item.inputFocused : item.activeFocus
        }

        function press(surface, step) {
            if (typeof step === "number")
                keyClick(step)
            else if (step.click !== undefined)
                mouseClick(step.click === "outside" ? blank : findChild(surface, step.click))
            else if (step.state !== undefined)
                $state[step.state] = step.value
            else if (step.type !== undefined)
                for (var i = 0; i < step.type.length; ++i)
                    keyClick(step.type.charAt(i))
        }

        function test_keys_data() {
            var T = Qt.Key_Tab
            return [
                // The sidebar: each control is a Tab stop with a ring, pressed by Space or Return.
                { tag: "sidebar: Tab reaches the avatar, Return opens the account", make: sidebarComponent,
                  keys: [T], focus: "avatar", ring: true, then: [Qt.Key_Return],
                  check: function(s) { compare($state.mainCurPage, "userPage") } },
                { tag: "sidebar: documents by Space", make: sidebarComponent,
                  keys: [T, T, T], focus: "fileTransButton", ring: true, then: [Qt.Key_Space],
                  check: function(s) { compare($state.mainCurPage, "fileTransPage") } },
                { tag: "sidebar: term bases by Return", make: sidebarComponent,
                  keys: [T, T, T, T], focus: "termButton", ring: true, then: [Qt.Key_Return],
                  check: function(s) { compare($dispatch.runsOf("raiseWindow"), [["term"]]) } },
                { tag: "sidebar: selection switch by Space", make: sidebarComponent,
                  keys: [T, T, T, T, T, T], focus: "selectSwitch", ring: true, then: [Qt.Key_Space],
                  check: function(s) { compare($dispatch.runsOf("switchCopyTransBySelect").length, 1) } },
                { tag: "sidebar: the menu button last, Return opens the menu", make: sidebarComponent,
                  keys: [T, T, T, T, T, T, T], focus: "moreButton", ring: true,
                  check: function(s) {
                      menuSpy.target = s.moreMenu
                      menuSpy.clear()
                      keyClick(Qt.Key_Return)
                      tryCompare(menuSpy, "count", 1, 10000)
                      s.moreMenu.close() } },
                { tag: "sidebar: Shift+Tab goes back", make: sidebarComponent,
                  keys: [T, T, T, T, T, T, T, Qt.Key_Backtab], focus: "selectSwitch" },

                // A drop-down reached by Tab draws its ring and opens by Space.
                { tag: "drop-down: ring on Tab, Space opens", make: dropComponent,
                  keys: [T], focus: "drop", ring: true, then: [Qt.Key_Space],
                  check: function(s) { tryCompare(s.popup, "opened", true); keyClick(Qt.Key_Escape) } },

                // Sign-up: a counting-down code button is no Tab stop; the password typed
                // after Tab lands in the password field.
                { tag: "sign-up: Tab passes the code button once it counts down",
                  make: registerComponent, prepare: function(s) {
                      findChild(s, "emailInput").setValue("a@example.org")
                      findChild(s, "codeButton").forceActiveFocus(Qt.TabFocusReason) },
                  keys: [Qt.Key_Space, { state: "retcode", value: 310 }, Qt.Key_Backtab, { type: "123" }, T, { type: "pw9" }],
                  focus: "passwdInput",
                  check: function(s) { compare(findChild(s, "passwdInput").value, "pw9") } },
                { tag: "sign-up: Shift+Tab from the password passes it too",
                  make: registerComponent, prepare: function(s) { $state.retcode = 310; findChild(s, "passwdInput").setFocus(true) },
                  keys: [Qt.Key_Backtab], focus: "codeInput" },
                // The success view holds the keys: Return goes back to sign-in, nothing is sent.
                { tag: "sign-up success: the button has the focus, Return signs in",
                  make: registerComponent, prepare: function(s) {
                      findChild(s, "emailInput").setValue("a@example.org")
                      findChild(s, "passwdInput").setValue("pw")
                      findChild(s, "passwdInput").setFocus(true)
                      $state.retcode = 300 },
                  keys: [], focus: "successButton", then: [Qt.Key_Return],
                  check: function(s) {
                      compare($dispatch.runsOf("addRegisterUser"), [])
                      compare($state.loginCurPage, "login")
                      compare($state.retcode, 0) } },

                // Sign-in opens in the name field, which keeps showing its hint.
                { tag: "sign-in: the focused empty name shows its hint",
                  make: signInComponent, page: "login", prepare: function(s) {},
                  keys: [], focus: "nameInput",
                  check: function(s) {
                      var hint = findChild(findChild(s, "nameInput"), "placeholder")
                      verify(hint.visible && hint.text !== "", "hint shown")
                      keyClick("a")
                      verify(!hint.visible, "typed text replaces it") } },

                // The billing calendar takes the keys while open; Escape closes it and
                // gives the focus back.
                { tag: "calendar: Escape closes it", make: billComponent,
                  prepare: function(s) { before.forceActiveFocus(); mouseClick(findChild(s, "dateBox"), 75, 16) },
                  keys: [Qt.Key_Escape], focus: "before",
                  check: function(s) { verify(!findChild(s, "startPicker").visible) } },
                { tag: "calendar: a click outside closes it", make: billComponent,
                  prepare: function(s) { before.forceActiveFocus(); mouseClick(findChild(s, "dateBox"), 275, 16) },
                  keys: [{ click: "outside" }], focus: "before",
                  check: function(s) { verify(!findChild(s, "endPicker").visible) } },
                { tag: "calendar: a click on its own date closes it", make: billComponent,
                  prepare: function(s) { mouseClick(findChild(s, "dateBox"), 75, 16) },
                  keys: [{ click: "startDate" }],
                  check: function(s) { verify(!findChild(s, "startPicker").visible) } },

                // The smart editor's candidates: Escape closes them and the editor keeps
                // the focus; so does a click elsewhere.
                { tag: "candidates: Escape closes them", make: editorComponent,
                  prepare: function(s) { s.getFocus(); $state.textTransDynamicSugIME = [{ "text": "morning" }] },
                  keys: [Qt.Key_Escape], focus: "editor",
                  check: function(s) {
                      compare($state.textTransDynamicSugIME, [])
                      verify(!s.candidateWindow.visible) } },
                { tag: "candidates: a click outside closes them", make: editorComponent,
                  prepare: function(s) { s.getFocus(); $state.textTransDynamicSugIME = [{ "text": "morning" }] },
                  keys: [{ click: "outside" }], focus: "editor",
                  check: function(s) { compare($state.textTransDynamicSugIME, []) } },

            ]
        }

        function test_keys(data) {
            $state.loginCurPage = data.page || "register"
            var surface = createTemporaryObject(data.make, top)
            verify(surface)
            Frames.drawn(tc, surface)
            $dispatch.clear()
            if (!data.prepare)
                before.forceActiveFocus()
            else
                data.prepare(surface)
            if (data.tag.indexOf("calendar") === 0)
                tryVerify(function() { return findChild(surface, "startPicker").visible
                                              || findChild(surface, "endPicker").visible }, 5000, "calendar open")
            if (data.tag.indexOf("candidates") === 0)
                tryVerify(function() { return surface.candidateWindow.visible }, 10000, "candidates shown")
            for (var i = 0; i < data.keys.length; ++i)
                press(surface, data.keys[i])
            if (data.focus !== undefined)
                verify(holds(surface, data.focus), "the focus is on " + data.focus + ", not on "
                       + (focusItem() ? focusItem().objectName || focusItem() : "nothing"))
            if (data.ring) {
                var focused = surface.objectName === data.focus ? surface : findChild(surface, data.focus)
                var ring = findChild(focused, "focusRing")
                verify(ring && ring.visible, "a focus ring shows")
            }
            for (var j = 0; data.then && j < data.then.length; ++j)
                press(surface, data.then[j])
            if (data.check)
                data.check(surface)
        }

        // Whether the focused item shows that it has the focus: its ring, or the
        // border of the text box it belongs to.
        function showsFocus(item) {
            var ring = findChild(item, "focusRing")
            if (ring)
                return ring.visible
            for (var p = item; p; p = p.parent)
                if (p.objectName === "inputArea" || p.objectName === "resultArea")
                    return Qt.colorEqual(p.border.color, "#1e90ff")
            return false
        }

        // Every Tab stop of the text page is on screen and shows the focus, all the way
        // round from the instant-translation button.
        function test_textPageTabStopsShow_data() {
            return [{ tag: "instant on", streamed: true }, { tag: "instant off", streamed: false }]
        }
        function test_textPageTabStopsShow(data) {
            $state.textTransStreamed = data.streamed
            var page = createTemporaryObject(pageComponent, top, { width: top.width, height: top.height })
            Frames.drawn(tc, page)
            findChild(page, "instantButton").forceActiveFocus(Qt.TabFocusReason)
            var seen = []
            for (var i = 0; i < 12; ++i) {
                keyClick(Qt.Key_Tab)
                var item = focusItem()
                verify(item, "Tab step " + (i + 1) + " leaves the focus somewhere")
                seen.push(item.objectName || String(item))
                var shown = item.visible && item.width > 0 && item.height > 0
                for (var p = item.parent; shown && p; p = p.parent)
                    shown = p.visible && p.opacity > 0
                verify(shown && showsFocus(item), "Tab step " + (i + 1) + " lands where nothing shows it: "
                       + seen.join(" > "))
                if (item.objectName === "instantButton")
                    return
            }
            fail("Tab never came back round: " + seen.join(" > "))
        }
    }
}
