import QtQuick 2.15

// The ring a control draws while it has the keyboard focus. Placed as the control's
// child it rings the control; as a sibling with `target` set it rings the target
// from outside the target's clipping. A negative gap draws it inside the edge.
Rectangle {
    property Item target: parent
    property real gap: 3
    property bool shown: target !== null && target.activeFocus

    objectName: "focusRing"
    anchors.fill: target
    anchors.margins: -gap
    radius: Math.max(0, gap + (target && target.radius !== undefined ? target.radius : 3))
    color: "transparent"
    border.width: 2
    border.color: "#660052d9"
    visible: shown
}
