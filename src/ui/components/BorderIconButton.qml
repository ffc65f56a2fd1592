import QtQuick 2.15

Rectangle {
    id: root
    property string text: ""
    property bool isIcon: false
    property int size: 24
    property bool enable: true
    property int borderWidth: 1
    property color normalColor: "#333"
    property color hoverColor: "#0052d9"
    property color borderNormalColor: "#d9d9d9"
    property color borderHoverColor: "#0052d9"
    readonly property bool hovered: mouse.containsMouse

    signal clicked()

    // Reached with Tab while it can be used (the ring below); Space or Return presses it.
    Keys.onSpacePressed: if (enable) clicked()
    Keys.onReturnPressed: if (enable) clicked()
    Keys.onEnterPressed: if (enable) clicked()

    implicitWidth: 30
    implicitHeight: 30
    radius: 2
    color: enable ? "white" : "#f5f5f5"
    border.width: borderWidth
    border.color: enable && mouse.containsMouse ? borderHoverColor : borderNormalColor

    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        // An icon comes as its code point written as a number ("0xe712").
        text: root.isIcon ? String.fromCharCode(Number(root.text)) : root.text
        font.family: root.isIcon ? $iconfont : $mainfont
        font.pixelSize: root.isIcon ? root.size : Math.round(root.size * 0.6)
        font.bold: !root.isIcon
        color: root.enable && mouse.containsMouse ? root.hoverColor : root.normalColor
        opacity: root.enable ? 1 : 0.4
    }

    TabStop { gap: 2; usable: root.enable }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: root.enable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (root.enable) root.clicked()
    }
}
