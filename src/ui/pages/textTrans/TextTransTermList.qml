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
                    height: 25
                    Row {
                        x: 25
                        height: parent.height
                        spacing: 10
                        Text {
                            id: termText
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.text !== undefined ? String(modelData.text) : ""
                            textFormat: Text.PlainText
                            color: "#333333"
                            font.family: $mainfont
                            font.pixelSize: $state.windowFontSize["normal"]
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            // Whole where the row has room (the insert link keeps its place at
                            // the right), elided only beyond that; never below the usual 70.
                            width: Math.min(implicitWidth, Math.max(70, root.width - 60 - termText.implicitWidth
                                                                        - insertLink.implicitWidth))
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
