import QtQuick 2.15
import "../../components"

// Term matches of the picked sentence with their translations and bases.
Column {
    id: root

    property var terms: $state.textTransSelectSugTerms
    // Off while there is no editor to insert into.
    property bool insertEnabled: true
    readonly property bool isEnglish: $state.language === "en"

    signal insertBtnTap(string text)

    Text {
        height: 30
        text: qsTr("术语")
        color: "#333333"
        font.family: $mainfont
        font.pixelSize: $state.windowFontSize["normal"]
        font.bold: true
    }

    Repeater {
        model: root.terms
        delegate: Column {
            width: root.width
            readonly property var term: modelData
            SmartSelectTextRow {
                width: parent.width
                height: 25
                text: term.source !== undefined ? String(term.source) : ""
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.NoWrap
                clip: true
                color: "#333333"
                font.pixelSize: $state.windowFontSize["normal"]
                verticalAlignment: TextEdit.AlignVCenter
            }
            Repeater {
                model: term.trans ? term.trans : []
                delegate: Item {
                    width: root.width
                    height: Math.max(25, entry.height)
                    // The base's name goes under the translation where the two do not fit
                    // beside each other before the insert link.
                    Flow {
                        id: entry
                        x: 25
                        width: Math.max(0, root.width - x - 30 - insertLink.implicitWidth)
                        spacing: 10
                        Text {
                            id: termText
                            width: Math.min(implicitWidth, entry.width)
                            height: Math.max(25, implicitHeight)
                            wrapMode: Text.Wrap
                            verticalAlignment: Text.AlignVCenter
                            text: modelData.text !== undefined ? String(modelData.text) : ""
                            textFormat: Text.PlainText
                            color: "#333333"
                            font.family: $mainfont
                            font.pixelSize: $state.windowFontSize["normal"]
                        }
                        Text {
                            height: Math.max(25, implicitHeight)
                            verticalAlignment: Text.AlignVCenter
                            // A base's own name is elided only beyond the whole line.
                            width: Math.min(implicitWidth, Math.max(70, entry.width))
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: modelData.repo_name === "default" ? qsTr("公共术语库")
                                                                    : String(modelData.repo_name) + qsTr("术语库")
                            color: "#aaaaaa"
                            font.family: $mainfont
                            font.pixelSize: 12
                        }
                    }
                    Text {
                        id: insertLink
                        objectName: "insertButton"
                        anchors.right: parent.right
                        anchors.rightMargin: 20
                        anchors.verticalCenter: parent.verticalCenter
                        width: root.isEnglish ? 150 : 100
                        horizontalAlignment: Text.AlignRight
                        visible: root.insertEnabled && rowMouse.containsMouse
                        text: qsTr("→ 插入编辑框")
                        color: "#0052d9"
                        font.family: $mainfont
                        font.pixelSize: $state.windowFontSize["small"]
                    }
                    MouseArea {
                        id: rowMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        onPressed: {
                            if (root.insertEnabled && mouse.x >= width - 120 && mouse.x <= width - 20)
                                root.insertBtnTap(modelData.text !== undefined ? String(modelData.text) : "")
                        }
                    }
                }
            }
        }
    }
}
