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

    signal clicked()

    // Not a Tab stop by itself (many are small parts of other controls); where it is
    // one (activeFocusOnTab set), Space or Return presses it and a ring shows.
    Keys.onSpacePressed: if (root.enable) root.clicked()
    Keys.onReturnPressed: if (root.enable) root.clicked()
    Keys.onEnterPressed: if (root.enable) root.clicked()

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

    HoverTip {
        text: root.tip
        hovered: mouse.containsMouse
    }

    FocusRing { gap: 0 }
}
