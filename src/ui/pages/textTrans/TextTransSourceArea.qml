import QtQuick 2.15

// The picked source sentence; selecting a span in it asks for its reference.
Rectangle {
    id: root

    property string sentence: ""

    signal msgSelectChange(string selectText, int selectStart, int selectEnd, double anchorX, double anchorY)

    color: "#c8f8fafb"
    height: area.y + area.height

    Row {
        id: titles
        x: 10
        y: 10
        spacing: 40
        Text {
            text: qsTr("句子原文")
            color: "#aaaaaa"
            font.family: $mainfont
            font.pixelSize: $state.windowFontSize["small"]
        }
        Text {
            text: qsTr("*选中任意词组，查看对应释义")
            color: "#aaaaaa"
            font.family: $mainfont
            font.pixelSize: $state.windowFontSize["small"]
        }
    }

    TransAutoFitArea {
        id: area
        objectName: "sourceSentence"
        y: titles.y + titles.height
        width: root.width
        message: root.sentence
        onMsgSelectChange: root.msgSelectChange(selectText, selectStart, selectEnd, anchorX + x, anchorY + y)
    }
}
