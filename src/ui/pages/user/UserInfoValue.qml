import QtQuick 2.15

// A value on the user page, elided at the right beyond maxWidth.
Text {
    property real maxWidth: 300

    textFormat: Text.PlainText

    width: Math.min(implicitWidth, maxWidth)
    height: Math.max(18, implicitHeight)
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
    font.family: $mainfont
    font.pixelSize: $state.windowFontSize["normal"]
    color: "#333333"
}
