import QtQuick 2.15

// One labelled row of a user-page pop-up.
Row {
    property alias label: labelText.text
    property real labelWidth: 100

    spacing: 10

    Text {
        id: labelText
        width: parent.labelWidth
        height: 30
        anchors.verticalCenter: parent.verticalCenter
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignRight
        font.family: $mainfont
        font.pixelSize: $state.windowFontSize["normal"]
        color: "#333333"
    }
}
