import QtQuick 2.15

Rectangle {
    id: root
    property int icon: -1
    property int iconSize: 24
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

    color: "transparent"
    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(iconSize, size) + 4

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        Text {
            textFormat: Text.PlainText
            visible: root.icon > 0
            anchors.verticalCenter: parent.verticalCenter
            text: root.icon > 0 ? String.fromCharCode(root.icon) : ""
            font.family: $iconfont
            font.pixelSize: root.iconSize
            color: root.currentColor
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font.family: $mainfont
            font.pixelSize: root.size
            color: root.currentColor
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: if (root.enable) root.clicked()
    }
}
