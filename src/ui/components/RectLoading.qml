import QtQuick 2.15

Rectangle {
    id: root
    property bool running: false
    property string title: qsTr("加载中...")
    property int size: 100
    property int textMargin: -15
    property color bgColor: "white"

    visible: running
    color: bgColor
    implicitWidth: size
    implicitHeight: size

    AnimatedImage {
        id: spinner
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -label.height / 2
        width: root.size * 0.9
        height: root.size * 0.9
        source: "qrc:/assets/loading.gif"
        playing: root.running && root.visible
        fillMode: Image.PreserveAspectFit
    }

    Text {
        textFormat: Text.PlainText
        id: label
        anchors.top: spinner.bottom
        anchors.topMargin: root.textMargin
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.title
        font.family: $mainfont
        font.pixelSize: $state.windowFontSize["medium"]
        color: "#606266"
    }
}
