import QtQuick 2.15

Item {
    id: root
    property bool checked: false
    property string text: ""
    property int textSize: 12
    property int checkSize: 12
    property int checkTopFix: 0
    property color checkColor: "#0052d9"

    // Reached with Tab while enabled (the ring below); Space toggles it as a click does.
    Keys.onSpacePressed: root.checked = !root.checked

    implicitWidth: box.width + 6 + label.implicitWidth
    implicitHeight: Math.max(box.height, label.implicitHeight)

    Rectangle {
        id: box
        y: (root.height - height) / 2 + root.checkTopFix
        width: root.checkSize + 2
        height: width
        radius: 2
        color: root.checked ? root.checkColor : "white"
        border.width: 1
        border.color: root.checked ? root.checkColor : (mouse.containsMouse ? root.checkColor : "#dcdfe6")

        Text {
            anchors.centerIn: parent
            visible: root.checked
            text: String.fromCharCode(0xe62f)
            font.family: $iconfont
            font.pixelSize: root.checkSize
            color: "white"
        }
    }

    Text {
        textFormat: Text.PlainText
        id: label
        anchors.left: box.right
        anchors.leftMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        font.family: $mainfont
        font.pixelSize: root.textSize
        color: "#333333"
    }

    TabStop {}

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.checked = !root.checked
    }
}
