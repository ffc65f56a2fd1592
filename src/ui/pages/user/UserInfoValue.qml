import QtQuick 2.15

// A value on the user page, elided at the right beyond maxWidth.
Text {
    property real maxWidth: 300

    textFormat: Text.PlainText

    width: Math.min(implicitWidth, maxWidth)
    height: 18
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
    font.family: $mainfont
    font.pixelSize: $state.windowFontSize["normal"]
    color: "#333333"
}
