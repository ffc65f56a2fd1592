import QtQuick 2.15

// A settings row: a right-aligned label, then the row's controls. The labels of a
// column of rows share its "labelColumn" width.
Row {
    id: row
    property string label: ""
    property real labelColumn: parent && parent.labelColumn !== undefined ? parent.labelColumn : 0
    readonly property real labelNeeds: labelText.implicitWidth
    readonly property alias labelWidth: labelText.width
    default property alias controls: controlRow.data

    spacing: 12
    height: 28

    Text {
        id: labelText
        textFormat: Text.PlainText
        width: Math.max(row.labelColumn, implicitWidth)
        height: parent.height
        text: row.label
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        font.family: $mainfont
        font.pixelSize: $state.windowFontSize["normal"]
        color: "#333333"
    }
    Row {
        id: controlRow
        height: parent.height
        spacing: 6
    }
}
