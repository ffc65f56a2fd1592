import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import "qrc:/ui/components"
import "qrc:/ui/pages/main"
import "qrc:/ui/pages/user"
import "qrc:/ui/pages/term"
import "qrc:/ui/pages/fileTrans"

// After a pop-up closes, typing goes on in the field that had the focus when it opened.
Item {
    id: top
    width: 900
    height: 700

    Component { id: questionComponent; QuestionWindow { title: "T"; message: "M" } }
    Component { id: quitComponent; WindowQuitPop {} }
    Component { id: accountComponent; UserAddGroupActionPop {} }
    Component { id: baseComponent; TermAddGroupPop {} }
    Component { id: entryComponent; TermAddPairPop {} }
    Component { id: quickFileComponent; FileQuickTransPop {} }
    Component { id: fieldComponent; PasswdInput { x: 10; y: 10; encypt: false } }

    TestCase {
        name: "FocusReturn"
        when: windowShown

        function init() {
            $state.language = "zh"
            $dispatch.clear()
        }

        function field() {
            var f = createTemporaryObject(fieldComponent, top)
            verify(f)
            f.setFocus(true)
            verify(f.inputFocused)
            return f
        }

        function openPop(component) {
            var pop = createTemporaryObject(component, top)
            verify(pop)
            pop.open()
            tryCompare(pop, "opened", true)
            return pop
        }

        function test_typingGoesOn_data() {
            return [
                { tag: "question, Return", component: questionComponent, key: Qt.Key_Return },
                { tag: "question, Escape", component: questionComponent, key: Qt.Key_Escape },
                { tag: "quit prompt", component: quitComponent, key: Qt.Key_Escape },
                { tag: "account pop-up", component: accountComponent, key: Qt.Key_Escape },
                { tag: "new base", component: baseComponent, key: Qt.Key_Escape },
                { tag: "base entry", component: entryComponent, key: Qt.Key_Escape },
                { tag: "quick file translation", component: quickFileComponent, key: Qt.Key_Escape },
            ]
        }
        function test_typingGoesOn(data) {
            var f = field()
            keyClick("a")
            var pop = openPop(data.component)
            verify(!f.inputFocused, "the pop-up has the keys while open")
            keyClick(data.key)
            tryCompare(pop, "visible", false)
            verify(f.inputFocused)
            keyClick("b")
            compare(f.value, "ab")
        }

        // A field gone or hidden meanwhile is left alone.
        function test_fieldGoneOrHidden_data() {
            return [
                { tag: "hidden", destroy: false },
                { tag: "destroyed", destroy: true },
            ]
        }
        function test_fieldGoneOrHidden(data) {
            var f = field()
            var pop = openPop(questionComponent)
            if (data.destroy) {
                f.destroy()
                wait(0)
            } else {
                f.visible = false
            }
            keyClick(Qt.Key_Escape)
            tryCompare(pop, "visible", false)
            if (!data.destroy)
                verify(!f.inputFocused)
            verify(top.Window.activeFocusItem === null || top.Window.activeFocusItem.visible)
        }
    }
}
