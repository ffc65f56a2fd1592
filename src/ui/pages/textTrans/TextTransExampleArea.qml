import QtQuick 2.15
import "../../components"

// Example sentences of the picked sentence, each with its match rate and base.
Column {
    id: root

    property var sentences: $state.textTransSelectSugStcs
    // Off while there is no editor to insert into.
    property bool insertEnabled: true

    signal insertBtnTap(string text)

    spacing: 20

    Text {
        text: qsTr("例句")
        color: "#333333"
        font.family: $mainfont
        font.pixelSize: $state.windowFontSize["normal"]
        font.bold: true
    }

    Repeater {
        model: root.sentences
        delegate: Column {
            width: root.width
            TransAutoFitArea {
                width: parent.width
                message: modelData.source !== undefined ? String(modelData.source) : ""
                subMessage: modelData.trans !== undefined ? String(modelData.trans) : ""
            }
            Item {
                width: parent.width
                height: 15
                Row {
                    x: 10
                    height: parent.height
                    Text {
                        width: 110
                        text: qsTr("匹配度：") + (modelData.ratioStr !== undefined ? modelData.ratioStr : "")
                        textFormat: Text.PlainText
                        color: "#3daa72"
                        font.family: $mainfont
                        font.pixelSize: $state.windowFontSize["small"]
                    }
                    Item { width: 30; height: 1 }
                    Text {
                        text: modelData.repoStr !== undefined ? String(modelData.repoStr) : ""
                        textFormat: Text.PlainText
                        color: "#aaaaaa"
                        font.family: $mainfont
                        font.pixelSize: $state.windowFontSize["small"]
                    }
                }
                Text {
                    objectName: "insertButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    width: 100
                    horizontalAlignment: Text.AlignRight
                    visible: root.insertEnabled && lineMouse.containsMouse
                    text: qsTr("→ 插入编辑框")
                    color: "#0052d9"
                    font.family: $mainfont
                    font.pixelSize: $state.windowFontSize["small"]
                }
                MouseArea {
                    id: lineMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onPressed: {
                        var left = width - 10 - 100
                        if (root.insertEnabled && mouse.x >= left && mouse.x <= left + 100)
                            root.insertBtnTap(modelData.trans !== undefined ? String(modelData.trans) : "")
                    }
                }
            }
        }
    }
}
