import QtQuick 2.15

// The picked source sentence; selecting a span in it asks for its reference.
Rectangle {
    id: root

    property string sentence: ""

    signal msgSelectChange(string selectText, int selectStart, int selectEnd, double anchorX, double anchorY)

    color: "#c8f8fafb"
    height: area.y + area.height

    // The hint goes under the title, and wraps, where the box is too narrow for both.
    Flow {
        id: titles
        x: 10
        y: 10
        width: root.width - 20
        spacing: 4
        Text {
            // The usual 40 between the two where they share a line.
            rightPadding: 36
            text: qsTr("句子原文")
            color: "#aaaaaa"
            font.family: $mainfont
            font.pixelSize: $state.windowFontSize["small"]
        }
        Text {
            width: Math.min(implicitWidth, titles.width)
            wrapMode: Text.Wrap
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
