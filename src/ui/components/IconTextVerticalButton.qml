import QtQuick 2.15

Rectangle {
    id: root
    property int icon: -1
    property int iconSize: 24
    property int iconHeight: 30
    property string text: ""
    property int size: 24
    property bool enable: true
    property color normalColor: "#333333"
    property color hoverColor: "#88333333"
    property color selectColor: "#333333"
    property color disableColor: "#88333333"
    readonly property bool hovered: mouse.containsMouse
    readonly property color currentColor: !enable ? disableColor
                                        : mouse.pressed ? selectColor
                                        : mouse.containsMouse ? hoverColor : normalColor

    signal clicked()

    // Reached with Tab while it can be used (the ring below); Space or Return presses it.
    Keys.onSpacePressed: if (enable) clicked()
    Keys.onReturnPressed: if (enable) clicked()
    Keys.onEnterPressed: if (enable) clicked()

    color: "transparent"
    implicitWidth: Math.max(glyph.implicitWidth, label.implicitWidth)
    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 5
        Text {
            textFormat: Text.PlainText
            id: glyph
            anchors.horizontalCenter: parent.horizontalCenter
            height: root.iconHeight
            verticalAlignment: Text.AlignVCenter
            text: root.icon > 0 ? String.fromCharCode(root.icon) : ""
            font.family: $iconfont
            font.pixelSize: root.iconSize
            color: root.currentColor
        }
        Text {
            textFormat: Text.PlainText
            id: label
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.text
            font.family: $mainfont
            font.pixelSize: root.size
            color: root.currentColor
        }
    }

    // Inside the edge: tool rows sit flush against their neighbours.
    TabStop { gap: -1; usable: root.enable }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: if (root.enable) root.clicked()
    }
}
