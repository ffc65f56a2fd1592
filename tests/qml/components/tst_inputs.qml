import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "qrc:/ui/components"

Item {
    id: top
    width: 600
    height: 400

    Component {
        id: passwdComponent
        PasswdInput { width: 260; height: 36 }
    }
    Component {
        id: areaComponent
        PTextArea { width: 300; height: 120; rightMouseMenuEnabled: true }
    }

    SignalSpy { id: enterSpy; signalName: "enterPress" }
    SignalSpy { id: changeSpy; signalName: "textChange" }
    SignalSpy { id: rightSpy; signalName: "rightBtnTap" }
    SignalSpy { id: pastedSpy; signalName: "pasted" }
    SignalSpy { id: releasedSpy; signalName: "released" }

    TestCase {
        name: "PasswdInput"
        when: windowShown

        function make(props) {
            var input = createTemporaryObject(passwdComponent, top, props)
            verify(input)
            enterSpy.clear(); changeSpy.clear(); rightSpy.clear()
            enterSpy.target = input; changeSpy.target = input; rightSpy.target = input
            return input
        }

        function field(input) {
            for (var i = 0; i < input.children.length; ++i)
                if (input.children[i].hasOwnProperty("echoMode"))
                    return input.children[i]
            return null
        }

        function test_typingMaskingAndEnter() {
            var input = make({ "placeholder": "密码", "autoFocus": true })
            var placeholder = findChild(input, "placeholder")
            verify(input.inputFocused)
            compare(placeholder.visible, true, "the hint stays while the focused field is empty")
            keyClick("a"); keyClick("b")
            compare(input.value, "ab")
            compare(placeholder.visible, false, "typed text replaces the hint")
            compare(changeSpy.count, 2)
            compare(changeSpy.signalArguments[1][0], "ab")
            compare(field(input).echoMode, TextInput.Password)
            compare(findChild(input, "rightButton").visible, false)
            keyClick(Qt.Key_Return)
            compare(enterSpy.count, 1)
            input.setValue("")
            input.setFocus(false)
            compare(placeholder.visible, true)
        }

        function test_plainToggle() {
            var input = make({ "canPlain": true, "initValue": "secret" })
            var button = findChild(input, "rightButton")
            compare(button.icon, 0xe629)
            mouseClick(button)
            compare(field(input).echoMode, TextInput.Normal)
            compare(button.icon, 0xe628)
            compare(rightSpy.count, 0)
            mouseClick(button)
            compare(field(input).echoMode, TextInput.Password)
        }

        function test_rightButtonWithoutPlain() {
            var input = make({ "rightBtnIcon": 0xe60d, "encypt": false })
            var button = findChild(input, "rightButton")
            verify(button.visible)
            compare(button.icon, 0xe60d)
            compare(field(input).echoMode, TextInput.Normal)
            mouseClick(button)
            compare(rightSpy.count, 1)
        }

        function test_borderColour() {
            var input = make({ "error": true })
            compare(String(input.border.color), "#ff4d4f")
            input.error = false
            input.setFocus(true)
            compare(String(input.border.color), "#366cb3")
            input.setFocus(false)
            compare(String(input.border.color), "#e5e5e5")
        }
    }

    TestCase {
        name: "PTextArea"
        when: windowShown

        function make(props) {
            var area = createTemporaryObject(areaComponent, top, props)
            verify(area)
            pastedSpy.clear()
            pastedSpy.target = area
            return area
        }

        function item(area, name) {
            var menu = area.contextMenu
            for (var i = 0; i < menu.count; ++i)
                if (menu.itemAt(i).objectName === name)
                    return menu.itemAt(i)
            return null
        }

        function test_menuEntriesFollowTheState_data() {
            return [
                { tag: "editable, selection", readOnly: false, select: true, cut: true, copy: true },
                { tag: "editable, no selection", readOnly: false, select: false, cut: false, copy: false },
                { tag: "read-only, selection", readOnly: true, select: true, cut: false, copy: true },
            ]
        }

        function test_menuEntriesFollowTheState(data) {
            var area = make({ "text": "hello world", "readOnly": data.readOnly })
            area.forceActiveFocus()
            if (data.select)
                area.select(0, 5)
            mouseClick(area, 20, 20, Qt.RightButton)
            tryCompare(area.contextMenu, "opened", true)
            compare(item(area, "menuCut").enabled, data.cut)
            compare(item(area, "menuCopy").enabled, data.copy)
            compare(item(area, "menuUndo").enabled, false)
            verify(item(area, "menuSelectAll").enabled)
            // Opening the menu keeps the selection.
            compare(area.selectedText, data.select ? "hello" : "")
            keyClick(Qt.Key_Escape)
            tryCompare(area.contextMenu, "visible", false)
            compare(area.selectedText, data.select ? "hello" : "")
        }

        function test_copyPasteAndUndo() {
            var area = make({ "text": "hello world" })
            area.forceActiveFocus()
            area.select(0, 5)
            mouseClick(area, 20, 20, Qt.RightButton)
            tryCompare(area.contextMenu, "opened", true)
            item(area, "menuCopy").triggered()
            tryCompare(area.contextMenu, "visible", false)
            area.cursorPosition = area.length
            mouseClick(area, 20, 20, Qt.RightButton)
            tryCompare(area.contextMenu, "opened", true)
            verify(item(area, "menuPaste").enabled)
            item(area, "menuPaste").triggered()
            compare(pastedSpy.count, 1)
            compare(area.text, "hello worldhello")
            mouseClick(area, 20, 20, Qt.RightButton)
            tryCompare(area.contextMenu, "opened", true)
            verify(item(area, "menuUndo").enabled)
            item(area, "menuUndo").triggered()
            compare(area.text, "hello world")
        }

        function test_selectAll() {
            var area = make({ "text": "abc def" })
            area.forceActiveFocus()
            mouseClick(area, 20, 20, Qt.RightButton)
            tryCompare(area.contextMenu, "opened", true)
            item(area, "menuSelectAll").triggered()
            tryCompare(area.contextMenu, "visible", false)
            compare(area.selectedText, "abc def")
        }

        function test_noMenuUnlessEnabled() {
            var area = make({ "text": "abc", "rightMouseMenuEnabled": false })
            releasedSpy.clear()
            releasedSpy.target = area
            mouseClick(area, 20, 20, Qt.RightButton)
            // A menu opens as the click ends; the box itself sees the release after that.
            tryVerify(function() { return releasedSpy.count === 1 || area.contextMenu.visible }, 10000)
            compare(area.contextMenu.visible, false)
        }
    }
}
