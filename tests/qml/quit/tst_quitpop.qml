import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "qrc:/ui/pages/main"
import "qrc:/ui/pages/main/QuitLogic.js" as QuitLogic

Item {
    id: top
    width: 960
    height: 600

    Component {
        id: popComponent
        WindowQuitPop {}
    }

    SignalSpy { id: hideSpy; signalName: "hideWindow" }
    SignalSpy { id: closeSpy; signalName: "closeWindow" }

    TestCase {
        name: "QuitLogic"

        // The remembered style and the tray decide; a hidden window needs a tray.
        function test_closeAction_data() {
            return [
                { tag: "close quits", style: "close", tray: true, expect: "quit" },
                { tag: "close quits without a tray", style: "close", tray: false, expect: "quit" },
                { tag: "hide hides with a tray", style: "hide", tray: true, expect: "hide" },
                { tag: "hide minimizes without a tray", style: "hide", tray: false, expect: "minimize" },
                { tag: "nothing remembered asks", style: "", tray: true, expect: "ask" },
                { tag: "unknown style asks", style: "later", tray: false, expect: "ask" },
            ]
        }
        function test_closeAction(data) {
            compare(QuitLogic.closeAction(data.style, data.tray), data.expect)
        }
    }

    TestCase {
        id: tc
        name: "WindowQuitPop"
        when: windowShown

        function init() {
            hideSpy.clear()
            closeSpy.clear()
        }

        function openPop(props) {
            var pop = createTemporaryObject(popComponent, top, props || {})
            verify(pop)
            hideSpy.target = pop
            closeSpy.target = pop
            pop.open()
            tryCompare(pop, "opened", true)
            return pop
        }

        function item(pop, name) {
            var found = findChild(pop.contentItem, name)
            verify(found, name)
            return found
        }

        function test_texts_data() {
            return [
                { tag: "with a tray", tray: true, keep: "最小化到托盘，不退出程序" },
                { tag: "without a tray", tray: false, keep: "最小化，不退出程序" },
            ]
        }
        // Without a tray the first choice does not promise one.
        function test_texts(data) {
            var pop = openPop({ "trayAvailable": data.tray })
            compare(item(pop, "quitPopTitle").text, "退出方式")
            compare(item(pop, "quitPopKeep").text, data.keep)
            compare(item(pop, "quitPopQuit").text, "退出程序")
            verify(item(pop, "quitPopKeep").checked)
            verify(!item(pop, "quitPopQuit").checked)
            verify(!item(pop, "quitPopRemember").checked)
        }

        function test_answers_data() {
            return [
                { tag: "OK keeps running, not remembered", pick: "keep", remember: false, how: "ok", hide: [false], close: [] },
                { tag: "OK keeps running, remembered", pick: "keep", remember: true, how: "ok", hide: [true], close: [] },
                { tag: "OK quits, remembered", pick: "quit", remember: true, how: "ok", hide: [], close: [true] },
                { tag: "Return quits, not remembered", pick: "quit", remember: false, how: "return", hide: [], close: [false] },
                { tag: "Cancel answers nothing", pick: "quit", remember: true, how: "cancel", hide: [], close: [] },
                { tag: "Escape answers nothing", pick: "quit", remember: true, how: "escape", hide: [], close: [] },
                { tag: "close icon answers nothing", pick: "keep", remember: false, how: "icon", hide: [], close: [] },
            ]
        }
        function test_answers(data) {
            var pop = openPop()
            if (data.pick === "quit")
                mouseClick(item(pop, "quitPopQuit"))
            verify(item(pop, "quitPopQuit").checked === (data.pick === "quit"))
            verify(item(pop, "quitPopKeep").checked === (data.pick === "keep"))
            if (data.remember)
                mouseClick(item(pop, "quitPopRemember"))
            if (data.how === "ok")
                mouseClick(item(pop, "quitPopOk"))
            else if (data.how === "cancel")
                mouseClick(item(pop, "quitPopCancel"))
            else if (data.how === "icon")
                mouseClick(item(pop, "quitPopClose"))
            else if (data.how === "return")
                keyClick(Qt.Key_Return)
            else
                keyClick(Qt.Key_Escape)
            tryCompare(pop, "visible", false)
            compare(hideSpy.count, data.hide.length)
            compare(closeSpy.count, data.close.length)
            if (data.hide.length)
                compare(hideSpy.signalArguments[0][0], data.hide[0])
            if (data.close.length)
                compare(closeSpy.signalArguments[0][0], data.close[0])
        }

        // The whole prompt by keyboard: Tab walks the choices, the check box and the
        // buttons in reading order; Space picks; the arrows move between the choices.
        function test_keyboard() {
            var pop = openPop()
            var keep = item(pop, "quitPopKeep")
            verify(keep.activeFocus)
            var order = ["quitPopQuit", "quitPopRemember", "quitPopOk", "quitPopCancel", "quitPopKeep"]
            for (var i = 0; i < order.length; ++i) {
                keyClick(Qt.Key_Tab)
                verify(item(pop, order[i]).activeFocus, order[i])
            }
            keyClick(Qt.Key_Down)
            verify(item(pop, "quitPopQuit").checked)
            verify(!keep.checked)
            keyClick(Qt.Key_Up)
            verify(keep.checked)
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Tab)
            verify(item(pop, "quitPopRemember").activeFocus)
            keyClick(Qt.Key_Space)
            verify(item(pop, "quitPopRemember").checked)
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Space)
            tryCompare(pop, "visible", false)
            compare(hideSpy.count, 1)
            compare(hideSpy.signalArguments[0][0], true)
        }

        // A new opening forgets the last one's choices.
        function test_reopenStartsFresh() {
            var pop = openPop()
            mouseClick(item(pop, "quitPopQuit"))
            mouseClick(item(pop, "quitPopRemember"))
            keyClick(Qt.Key_Escape)
            tryCompare(pop, "visible", false)
            pop.open()
            tryCompare(pop, "opened", true)
            verify(item(pop, "quitPopKeep").checked)
            verify(!item(pop, "quitPopQuit").checked)
            verify(!item(pop, "quitPopRemember").checked)
        }
    }
}
