import QtQuick 2.15

// Exclusivity among several radio buttons is the page's job.
Item {
    id: root
    property bool checked: false
    property string text: ""
    property int textSize: 14
    property color textColor: "#333"
    property color iconColor: "#0052d9"
    property int iconSize: 14

    signal clicked()

    // Reached with Tab while enabled (the ring below); Space toggles it as a click does.
    Keys.onSpacePressed: { root.checked = !root.checked; root.clicked() }

    implicitWidth: ring.width + 6 + label.implicitWidth
    implicitHeight: Math.max(ring.height, label.implicitHeight)

    Rectangle {
        id: ring
        anchors.verticalCenter: parent.verticalCenter
        width: root.iconSize
        height: width
        radius: width / 2
        color: "white"
        border.width: 1
        border.color: root.checked || mouse.containsMouse ? root.iconColor : "#dcdfe6"

        Rectangle {
            anchors.centerIn: parent
            visible: root.checked
            width: parent.width / 2
            height: width
            radius: width / 2
            color: root.iconColor
        }
    }

    Text {
        textFormat: Text.PlainText
        id: label
        anchors.left: ring.right
        anchors.leftMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        font.family: $mainfont
        font.pixelSize: root.textSize
        color: root.textColor
    }

    TabStop {}

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            root.checked = !root.checked
            root.clicked()
        }
    }
}
