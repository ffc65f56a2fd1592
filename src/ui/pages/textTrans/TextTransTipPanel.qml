import QtQuick 2.15
import QtGraphicalEffects 1.15
import "../../components"

// Translations of a selected span, pointing at it from above.
Item {
    id: root

    property var sentences: $state.textTransSelectPartSugStcs
    // Off while there is no editor to insert into.
    property bool insertEnabled: true

    signal insertBtnTap(string text)

    width: 400
    height: panel.height + 16

    EffectLoader {
        anchors.fill: panel
        sourceComponent: RectangularGlow {
            glowRadius: 6
            spread: 0.1
            color: "#14000000"
            cornerRadius: panel.radius + glowRadius
        }
    }

    Rectangle {
        id: panel
        width: root.width
        height: lines.height + 20
        radius: 4
        color: "white"
        // Without shaders there is no shadow to lift it off the white page.
        border.width: GraphicsInfo.api === GraphicsInfo.Software ? 1 : 0
        border.color: "#e0e0e0"

        Column {
            id: lines
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 10
            Repeater {
                model: root.sentences
                delegate: Item {
                    width: lines.width
                    height: Math.max(line.height, 18)
                    Text {
                        id: line
                        width: parent.width - 120
                        text: String(modelData)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: "#333333"
                        font.family: $mainfont
                        font.pixelSize: $state.windowFontSize["small"]
                    }
                    TitleButton {
                        objectName: "insertButton"
                        visible: root.insertEnabled
                        anchors.right: parent.right
                        width: 100
                        height: 18
                        title: qsTr("→ 插入编辑框")
                        fontSize: $state.windowFontSize["small"]
                        titleColor: "#0052d9"
                        normalBgColor: "transparent"
                        hoverBgColor: "#e0eafa"
                        onClicked: root.insertBtnTap(String(modelData))
                    }
                }
            }
        }
    }

    Image {
        x: 40
        y: panel.height
        width: 16
        height: 16
        source: "../../../assets/triangle-down.png"
    }
}
