import QtQuick 2.15

// The ring a control draws around itself while it has the keyboard focus; put it
// inside the control.
Rectangle {
    property Item target: parent
    property bool shown: target !== null && target.activeFocus
    property real gap: 3

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -gap
    radius: 3 + gap
    color: "transparent"
    border.width: 2
    border.color: "#660052d9"
    visible: shown
}
