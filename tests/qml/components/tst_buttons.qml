import QtQuick 2.15
import QtTest 1.15
import QtQuick.Window 2.15
import "qrc:/ui/components"
import "../shared/Frames.js" as Frames

Item {
    id: top
    width: 600
    height: 400

    Component { id: iconButton; IconButton { width: 30; height: 30 } }
    Component { id: liteButton; LiteButton { text: "Lite" } }
    Component { id: titleButton; TitleButton { title: "Title"; width: 80; height: 30 } }
    Component { id: autoTitleButton; TitleButton { title: "Title" } }
    Component { id: borderIconButton; BorderIconButton { text: "0xe712"; isIcon: true } }
    Component { id: iconTextButton; IconTextButton { icon: 0xe623; text: "Del"; size: 14 } }
    Component { id: verticalButton; IconTextVerticalButton { icon: 0xe623; text: "Del"; size: 14 } }
    Component { id: switchButton; SwitchButton { text: "On" } }
    Component { id: checkButton; CheckButton { text: "Check" } }
    Component { id: radioButton; PRadioButton { text: "Radio" } }

    Component { id: tabIconButton; IconButton { width: 30; height: 30; tabStop: true } }
    Component { id: pinyinDropSelect; PinyinDropSelect { popWidth: 300; popHeight: 200 } }

    SignalSpy { id: clickSpy; signalName: "clicked" }

    // A control made in `slot` sits between two other Tab stops.
    Column {
        y: 100
        spacing: 10
        Rectangle { id: before; objectName: "before"; width: 40; height: 20; activeFocusOnTab: true }
        Item { id: slot; width: 200; height: 40 }
        Rectangle { id: after; objectName: "after"; width: 40; height: 20; activeFocusOnTab: true }
    }

    TestCase {
        id: tc
        name: "Buttons"
        when: windowShown

        // The component, the property that disables it and its disabled value.
        function test_disabledDoesNotClick_data() {
            return [
                { tag: "IconButton", component: iconButton, prop: "enable", off: false },
                { tag: "LiteButton", component: liteButton, prop: "disable", off: true },
                { tag: "TitleButton", component: titleButton, prop: "disable", off: true },
                { tag: "BorderIconButton", component: borderIconButton, prop: "enable", off: false },
                { tag: "IconTextButton", component: iconTextButton, prop: "enable", off: false },
                { tag: "IconTextVerticalButton", component: verticalButton, prop: "enable", off: false },
            ]
        }

        function test_disabledDoesNotClick(data) {
            var button = createTemporaryObject(data.component, top)
            clickSpy.clear()
            clickSpy.target = button
            mouseClick(button)
            compare(clickSpy.count, 1)
            button[data.prop] = data.off
            mouseClick(button)
            compare(clickSpy.count, 1)
        }

        // Every control that is a Tab stop while it can be used: how it is switched off
        // (its own flag, or being disabled or hidden as any item is), and what Space
        // does on it.
        function test_tabStops_data() {
            var controls = [
                { name: "IconButton", component: tabIconButton, flag: "enable", off: false, acts: "clicked" },
                { name: "BorderIconButton", component: borderIconButton, flag: "enable", off: false, acts: "clicked" },
                { name: "IconTextVerticalButton", component: verticalButton, flag: "enable", off: false,
                  acts: "clicked" },
                { name: "LiteButton", component: liteButton, flag: "disable", off: true, acts: "clicked" },
                { name: "TitleButton", component: titleButton, flag: "disable", off: true, acts: "clicked" },
                { name: "SwitchButton", component: switchButton, acts: "clicked" },
                { name: "CheckButton", component: checkButton, acts: "checked" },
                { name: "PRadioButton", component: radioButton, acts: "clicked" },
                { name: "PinyinDropSelect", component: pinyinDropSelect, acts: "opened" },
            ]
            var rows = []
            for (var c of controls) {
                var ways = [{ how: "disabled", prop: "enabled", off: false }, { how: "hidden", prop: "visible", off: false }]
                if (c.flag)
                    ways.unshift({ how: c.flag + " " + c.off, prop: c.flag, off: c.off })
                for (var w of ways)
                    rows.push({ tag: c.name + ", " + w.how, component: c.component, prop: w.prop, off: w.off,
                                acts: c.acts })
            }
            return rows
        }

        function ringOf(item) {
            for (var i = 0; i < item.children.length; ++i)
                if (item.children[i].objectName === "focusRing")
                    return item.children[i]
            return null
        }

        function test_tabStops(data) {
            var control = createTemporaryObject(data.component, slot)
            verify(control)
            var on = control[data.prop]
            Frames.drawn(tc, control)

            // Usable: Tab lands on it, its ring shows, Space presses it.
            before.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            verify(control.activeFocus, "Tab reaches it")
            verify(ringOf(control) && ringOf(control).visible, "its ring shows")
            clickSpy.clear()
            clickSpy.target = control
            keyClick(Qt.Key_Space)
            if (data.acts === "clicked") {
                compare(clickSpy.count, 1, "Space presses it")
            } else if (data.acts === "checked") {
                verify(control.checked, "Space toggles it")
            } else {
                tryCompare(control, "opened", true)
                keyClick(Qt.Key_Escape)
                tryCompare(control, "opened", false)
                tryVerify(function() { return control.activeFocus }, 5000, "the focus comes back")
            }

            // Switched off while focused: the focus goes on to the next stop, and the
            // control is no stop either way round.
            control[data.prop] = data.off
            verify(after.activeFocus, "the focus goes on to the next stop, not to "
                   + (top.Window.activeFocusItem ? top.Window.activeFocusItem.objectName
                                                    || top.Window.activeFocusItem : "nothing"))
            verify(!ringOf(control).visible, "no ring left behind")
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            verify(before.activeFocus, "Shift+Tab passes it by")
            keyClick(Qt.Key_Tab)
            verify(after.activeFocus, "Tab passes it by")

            // Usable again: a stop again.
            control[data.prop] = on
            before.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            verify(control.activeFocus, "a stop again")
        }

        function test_iconButtonColours() {
            var b = createTemporaryObject(iconButton, top)
            compare(b.text, String.fromCharCode(0xe627))
            compare(String(b.color), "#aaaaaa")
            b.selected = true
            compare(String(b.color), "#707070")
            b.enable = false
            compare(String(b.color), "#aaaaaa")
        }

        function test_switchDoesNotFlipItself() {
            var s = createTemporaryObject(switchButton, top)
            clickSpy.clear()
            clickSpy.target = s
            mouseClick(s)
            compare(clickSpy.count, 1)
            compare(s.checked, false)
        }

        function test_checkAndRadioToggle() {
            var c = createTemporaryObject(checkButton, top)
            mouseClick(c)
            compare(c.checked, true)
            mouseClick(c)
            compare(c.checked, false)

            var r = createTemporaryObject(radioButton, top)
            var seen = []
            r.clicked.connect(function() { seen.push(r.checked) })
            mouseClick(r)
            compare(seen, [true], "toggled before the signal")
        }

        function test_titleButtonAutoWidth() {
            var b = createTemporaryObject(autoTitleButton, top, { "autoWidth": true, "textPadding": 12 })
            compare(b.width, b.implicitWidth)
            verify(b.width > 24)
            compare(b.border.width, 0)
            b.borderColor = "#dcdfe6"
            compare(b.border.width, 1)
        }
    }
}
