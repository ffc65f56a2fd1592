import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/components"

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

    SignalSpy { id: clickSpy; signalName: "clicked" }

    TestCase {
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
