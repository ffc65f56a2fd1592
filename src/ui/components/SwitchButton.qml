import QtQuick 2.15

// The page binds `checked` and acts on `clicked`; the switch never flips itself.
Rectangle {
    id: root
    property bool checked: false
    property string text: ""
    property int fontSize: 14
    property string tip: ""
    property color checkColor: "#0052d9"
    property color checkHoverColor: "#880052d9"

    signal clicked()

    // Reached with Tab while enabled (the ring below); Space or Return acts as a click.
    Keys.onSpacePressed: root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    // Given less width than the pill and its label side by side take, the label goes
    // under the pill instead of being cut.
    readonly property bool stacked: label.text !== "" && width < pill.width + 8 + label.implicitWidth

    color: "transparent"
    implicitWidth: pill.width + (label.text !== "" ? label.implicitWidth + 8 : 0)
    implicitHeight: stacked ? pill.height + 2 + label.implicitHeight : Math.max(pill.height, label.implicitHeight)

    Rectangle {
        id: pill
        x: root.stacked ? (root.width - width) / 2 : 0
        y: root.stacked ? 0 : (root.height - height) / 2
        width: 36
        height: 20
        radius: height / 2
        color: root.checked ? (mouse.containsMouse ? root.checkHoverColor : root.checkColor)
                            : (mouse.containsMouse ? "#c8c9cc" : "#dcdfe6")
        Behavior on color { ColorAnimation { duration: 120 } }

        Rectangle {
            width: 16
            height: 16
            radius: 8
            color: "white"
            anchors.verticalCenter: parent.verticalCenter
            x: root.checked ? parent.width - width - 2 : 2
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }

    Text {
        textFormat: Text.PlainText
        id: label
        x: root.stacked ? (root.width - width) / 2 : pill.width + 8
        y: root.stacked ? pill.height + 2 : (root.height - height) / 2
        text: root.text
        font.family: $mainfont
        font.pixelSize: root.fontSize
        color: "#333333"
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    HoverTip {
        text: root.tip
        hovered: mouse.containsMouse
    }

    TabStop { gap: 2 }
}
