import QtQuick 2.15
import "../../components"

// Two selectable texts (the second only when given) with the panel fitted to them.
Rectangle {
    id: root

    property string message: ""
    property string subMessage: ""
    property color messageColor: "#333333"
    property color subMessageColor: "#787878"

    signal msgSelectChange(string selectText, int selectStart, int selectEnd, double anchorX, double anchorY)
    signal msgSubSelectChange(string selectText, int selectStart, int selectEnd, double anchorX, double anchorY)

    function withoutTrailingBreak(text) {
        return text.length > 0 && text.charAt(text.length - 1) === "\n" ? text.substring(0, text.length - 1) : text
    }

    color: "transparent"
    height: (subMessage !== "" ? sub.y + sub.height : main.y + main.height) + 10

    SmartSelectTextRow {
        id: main
        objectName: "message"
        x: 10
        y: 10
        width: root.width - 20
        text: root.withoutTrailingBreak(root.message)
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        color: root.messageColor
        font.pixelSize: $state.windowFontSize["normal"]
        selectionColor: "#b8cff5"
        selectedTextColor: "white"
        onTextSelectChange: root.msgSelectChange(selectText, selectStart, selectEnd, anchorX + x, anchorY + y)
    }

    SmartSelectTextRow {
        id: sub
        objectName: "subMessage"
        x: 10
        y: main.y + main.height + 10
        width: root.width - 20
        visible: root.subMessage !== ""
        text: root.withoutTrailingBreak(root.subMessage)
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        color: root.subMessageColor
        font.pixelSize: $state.windowFontSize["normal"]
        selectionColor: "#b8cff5"
        selectedTextColor: "white"
        onTextSelectChange: root.msgSubSelectChange(selectText, selectStart, selectEnd, anchorX + x, anchorY + y)
    }
}
