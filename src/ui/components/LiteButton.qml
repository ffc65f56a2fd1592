import QtQuick 2.15

Text {
    textFormat: Text.PlainText
    id: root
    property color normalColor: "#333333"
    property color hoverColor: "#d4d4d4"
    property color selectColor: "#707070"
    property bool disable: false
    property bool disableMouseArea: false
    property string tip: ""
    readonly property bool hovered: mouse.containsMouse

    signal clicked()

    // A link reached with Tab while it can be used (the ring below), pressed with Space
    // or Return.
    Keys.onSpacePressed: if (!disable) clicked()
    Keys.onReturnPressed: if (!disable) clicked()
    Keys.onEnterPressed: if (!disable) clicked()

    font.family: $mainfont
    font.pixelSize: $state.windowFontSize["normal"]
    color: disable ? normalColor : mouse.pressed ? selectColor : mouse.containsMouse ? hoverColor : normalColor
    opacity: disable ? 0.5 : 1

    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: !root.disableMouseArea
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: if (!root.disable) root.clicked()
    }

    TabStop { usable: !root.disable && !root.disableMouseArea }

    HoverTip {
        text: root.tip
        hovered: mouse.containsMouse
    }
}
