import QtQuick 2.15

// A label and the fields that follow it on one line of a sign-in form.
Row {
    property alias label: labelText.text
    property real labelWidth: 40

    spacing: 10

    Text {
        id: labelText
        width: parent.labelWidth
        height: parent.height
        verticalAlignment: Text.AlignVCenter
        // A label longer than its column runs out to the left rather than being cut.
        horizontalAlignment: Text.AlignRight
        font.family: $mainfont
        font.pixelSize: $state.windowFontSize["normal"]
        color: "#333333"
    }
}
