import QtQuick 2.15
import QtQuick.Controls 2.15

MenuItem {
    id: root
    property bool canTrigger: true
    property int pheight: 28
    property int pwidth: 100
    property color hlColor: "#0052d9"

    signal clicked()

    implicitHeight: pheight
    implicitWidth: pwidth
    font.family: $mainfont
    font.pixelSize: $state.windowFontSize["normal"]
    onTriggered: if (canTrigger) root.clicked()

    contentItem: Text {
        textFormat: Text.PlainText
        leftPadding: 10
        text: root.text
        font: root.font
        color: root.highlighted ? "white" : "#333333"
        opacity: root.enabled ? 1 : 0.4
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitWidth: root.pwidth
        implicitHeight: root.pheight
        color: root.highlighted && root.enabled ? root.hlColor : "transparent"
    }
}
