import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/components"

Item {
    id: top
    width: 600
    height: 300

    SmartSelectTextRow {
        id: first
        width: 300
        text: "The quick brown fox"
        font.pixelSize: 16
    }
    SmartSelectTextRow {
        id: second
        y: 50
        width: 300
        text: "jumps over the lazy dog"
        font.pixelSize: 16
    }
    SmartSelectTextRow {
        id: wrapped
        y: 100
        width: 120
        wrapMode: TextEdit.WrapAnywhere
        text: "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
        font.pixelSize: 16
    }

    SignalSpy { id: firstSpy; target: first; signalName: "textSelectChange" }
    SignalSpy { id: wrappedSpy; target: wrapped; signalName: "textSelectChange" }

    TestCase {
        name: "SmartSelectTextRow"
        when: windowShown

        function init() {
            first.deselect(); second.deselect(); wrapped.deselect()
            $state.qmlTextEditSelectedId = ""
            firstSpy.clear()
        }

        function test_uuidShape() {
            verify(/^[0-9]+_[0-9]{1,4}$/.test(first.uuid), first.uuid)
            verify(first.uuid !== second.uuid)
        }

        function test_selectingOneClearsTheOther() {
            first.select(4, 9)
            compare($state.qmlTextEditSelectedId, first.uuid)
            compare(first.selectedText, "quick")
            second.select(0, 5)
            compare($state.qmlTextEditSelectedId, second.uuid)
            compare(first.selectedText, "")
            compare(second.selectedText, "jumps")
            second.deselect()
            compare($state.qmlTextEditSelectedId, "")
        }

        function test_mouseSelection() {
            mouseDrag(second, 2, 8, 60, 0)
            verify(second.selectedText.length > 0)
            compare($state.qmlTextEditSelectedId, second.uuid)
            mouseDrag(first, 2, 8, 60, 0)
            compare(second.selectedText, "")
            verify(first.selectedText.length > 0)
        }

        function test_signalAndAnchor() {
            first.select(4, 9)
            compare(firstSpy.count, 1)
            var args = firstSpy.signalArguments[0]
            compare(args[0], "quick")
            compare(args[1], 4)
            compare(args[2], 9)
            var a = first.positionToRectangle(4), b = first.positionToRectangle(9)
            compare(args[3], (a.x + b.x) / 2)
            compare(args[4], a.y)
            // The same selection again is no change.
            first.select(4, 9)
            compare(firstSpy.count, 1)
        }

        function test_anchorOverSeveralLines() {
            var spy = wrappedSpy
            wrapped.select(8, 14)
            var a = wrapped.positionToRectangle(8), b = wrapped.positionToRectangle(14)
            verify(a.x > b.x, "the selection starts right of where it ends")
            var args = spy.signalArguments[spy.count - 1]
            compare(args[3], (a.x + wrapped.width) / 2)
            compare(args[4], a.y)
        }

        function test_otherOwnerWithoutSelectionIsLeftAlone() {
            $state.qmlTextEditSelectedId = "someone_1"
            compare(firstSpy.count, 0)
            compare(first.selectedText, "")
        }
    }
}
