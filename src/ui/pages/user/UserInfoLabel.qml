import QtQuick 2.15

// The grey label in front of a value on the user page.
Text {
    height: 18
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
    font.family: $mainfont
    font.pixelSize: $state.windowFontSize["normal"]
    color: "#7f7f7f"
}
