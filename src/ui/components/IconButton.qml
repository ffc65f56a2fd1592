import QtQuick 2.15

Text {
    id: root
    property int icon: 0xe627
    property int size: 24
    property string tip: ""
    property bool enable: true
    property color normalColor: "#aaaaaa"
    property color hoverColor: "#d4d4d4"
    property color selectColor: "#707070"
    property color disableColor: "#aaaaaa"
    property bool selected: false
    readonly property bool hovered: mouse.containsMouse
    readonly property bool mPressed: mouse.pressed

    // Where a page puts the button in its Tab order (an icon inside a field or a
    // dialog's close cross is left out: the field or Escape serves there); Space or
    // Return presses it.
    property bool tabStop: false

    signal clicked()

    Keys.onSpacePressed: if (enable) clicked()
    Keys.onReturnPressed: if (enable) clicked()
    Keys.onEnterPressed: if (enable) clicked()

    text: String.fromCharCode(icon)
    font.family: $iconfont
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    color: !enable ? disableColor
         : (selected || mPressed) ? selectColor
         : hovered ? hoverColor : normalColor

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: if (root.enable) root.clicked()
    }

    TabStop { usable: root.tabStop && root.enable }

    HoverTip {
        text: root.tip
        hovered: mouse.containsMouse
    }
}
