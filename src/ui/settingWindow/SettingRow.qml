import QtQuick 2.15

// A settings row: a right-aligned label, then the row's controls.
Row {
    id: row
    property string label: ""
    readonly property alias labelWidth: labelText.width
    default property alias controls: controlRow.data

    spacing: 12
    height: 28

    Text {
        id: labelText
        textFormat: Text.PlainText
        width: 80 + 100 * $state.windowWidthScale
        height: parent.height
        text: row.label
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        font.family: $mainfont
        font.pixelSize: $state.windowFontSize["normal"]
        color: "#333333"
        elide: Text.ElideLeft
    }
    Row {
        id: controlRow
        height: parent.height
        spacing: 6
    }
}
