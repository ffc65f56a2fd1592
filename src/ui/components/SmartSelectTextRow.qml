import QtQuick 2.15
import "SelectionLogic.js" as SelectionLogic

// A read-only text that shows a selection only while no other such text does: the
// owner of the current selection is named in $state.qmlTextEditSelectedId.
TextEdit {
    id: root
    property string uuid: ""

    signal textSelectChange(string selectText, int selectStart, int selectEnd, double anchorX, double anchorY)

    readOnly: true
    selectByMouse: true
    persistentSelection: true
    font.family: $mainfont

    QtObject {
        id: d
        property int lastStart: -1
        property int lastEnd: -1
        property string lastText: ""
    }

    function selectionMoved() {
        var text = selectedText
        if (selectionStart === d.lastStart && selectionEnd === d.lastEnd && text === d.lastText)
            return
        d.lastStart = selectionStart
        d.lastEnd = selectionEnd
        d.lastText = text
        if (text === "") {
            // Only the owner gives the selection up: a row that lost its selection
            // because another took over must not wipe the new owner's name.
            if ($state.qmlTextEditSelectedId === uuid)
                $state.qmlTextEditSelectedId = ""
        } else if ($state.qmlTextEditSelectedId !== uuid) {
            $state.qmlTextEditSelectedId = uuid
        }
        var a = SelectionLogic.anchor(positionToRectangle(selectionStart),
                                      positionToRectangle(selectionEnd), width)
        textSelectChange(text, selectionStart, selectionEnd, a.x, a.y)
    }

    onSelectionStartChanged: selectionMoved()
    onSelectionEndChanged: selectionMoved()
    onSelectedTextChanged: selectionMoved()

    Connections {
        target: $state
        function onQmlTextEditSelectedIdChange() {
            if ($state.qmlTextEditSelectedId !== root.uuid && root.selectedText !== "")
                root.deselect()
        }
    }

    Component.onCompleted: uuid = SelectionLogic.makeUuid(Date.now(), Math.random())
}
