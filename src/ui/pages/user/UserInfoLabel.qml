import QtQuick 2.15

// The grey label in front of a value on the user page.
Text {
    height: Math.max(18, implicitHeight)
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
    font.family: $mainfont
    font.pixelSize: $state.windowFontSize["normal"]
    color: "#7f7f7f"
}
