import QtQuick 2.15

Rectangle {
    id: root
    property string title: ""
    property color titleColor: "white"
    property int fontSize: 16
    property color normalBgColor: "#366CB3"
    property color hoverBgColor: "#88366CB3"
    property color disableBgColor: "#97A4AD"
    property color hoverTitleColor: titleColor
    property color borderColor: "transparent"
    property color borderHoverColor: borderColor
    property bool autoWidth: false
    property int textPadding: 10
    property bool disable: false
    property bool disableMouseArea: false
    property bool isClicked: false
    readonly property bool hovered: mouse.containsMouse

    signal clicked()

    // Reached with Tab while it can be used (the ring below); Space or Return presses it.
    Keys.onSpacePressed: if (!disable) clicked()
    Keys.onReturnPressed: if (!disable) clicked()
    Keys.onEnterPressed: if (!disable) clicked()

    implicitWidth: label.implicitWidth + textPadding * 2
    implicitHeight: 30
    width: autoWidth ? label.implicitWidth + textPadding * 2 : implicitWidth
    radius: 3
    color: disable ? disableBgColor : (mouse.containsMouse || isClicked) ? hoverBgColor : normalBgColor
    border.width: borderColor.a > 0 ? 1 : 0
    border.color: mouse.containsMouse ? borderHoverColor : borderColor

    Text {
        textFormat: Text.PlainText
        id: label
        anchors.centerIn: parent
        text: root.title
        font.family: $mainfont
        font.pixelSize: root.fontSize
        color: mouse.containsMouse && !root.disable ? root.hoverTitleColor : root.titleColor
    }

    TabStop { usable: !root.disable && !root.disableMouseArea }

    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: !root.disableMouseArea
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: if (!root.disable) root.clicked()
    }
}
