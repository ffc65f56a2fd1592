import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../components"
import "FileTransLogic.js" as Logic

// Asks for the direction of a file handed over from outside, then submits it.
Popup {
    id: root

    readonly property bool isEnglish: $state.language === "en"
    readonly property int labelWidth: isEnglish ? 130 : 100
    readonly property var file: $state.quickTransfileData
    readonly property var sourceModel: Logic.sourceChoices($state.fileTransLangData, isEnglish)
    readonly property var targetModel: Logic.targetChoices($state.fileTransLangData, sourceBox.currentValue, isEnglish)
    property alias sourceBox: sourceBox
    property alias targetBox: targetBox

    width: 520
    height: 320
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 0

    onClosed: $state.quickTransfileData = { "path": "", "name": "", "type": "", "typeValid": false }

    function submit() {
        $dispatch.run($dispatch.Ctrl_FileTrans, "translation",
                      [String(file["path"]), String(sourceBox.currentValue || ""), String(targetBox.currentValue || "")])
        close()
    }

    background: Rectangle {
        color: "white"
        radius: 6
    }

    // Return submits, as the confirming button does.
    contentItem: FocusScope {
        focus: true
        Keys.onReturnPressed: root.submit()
        Keys.onEnterPressed: root.submit()

        FocusReturn { popup: root }

        Text {
            x: 25
            y: 22
            text: qsTr("快速文件翻译")
            color: "#333333"
            font.family: $mainfont
            font.pixelSize: $state.windowFontSize["large"]
            font.bold: true
        }
        IconButton {
            objectName: "quickClose"
            x: parent.width - width - 20
            y: 20
            icon: 0xe61a
            size: 18
            onClicked: root.close()
        }

        Column {
            x: 25
            y: 70
            width: parent.width - 50
            spacing: 18

            Row {
                Text {
                    width: root.labelWidth
                    text: qsTr("文件名称：")
                    color: "#666666"
                    font.family: $mainfont
                    font.pixelSize: $state.windowFontSize["normal"]
                }
                Text {
                    objectName: "quickName"
                    width: parent.parent.width - root.labelWidth
                    text: root.file["name"] === undefined ? "" : root.file["name"]
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    color: "#333333"
                    font.family: $mainfont
                    font.pixelSize: $state.windowFontSize["normal"]
                    font.bold: true
                }
            }
            Row {
                Text {
                    width: root.labelWidth
                    text: qsTr("文件路径：")
                    color: "#666666"
                    font.family: $mainfont
                    font.pixelSize: $state.windowFontSize["normal"]
                }
                Text {
                    width: parent.parent.width - root.labelWidth
                    text: root.file["path"] === undefined ? "" : root.file["path"]
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    color: "#333333"
                    font.family: $mainfont
                    font.pixelSize: $state.windowFontSize["normal"]
                }
            }
            Row {
                spacing: 8
                Text {
                    width: root.labelWidth - 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("翻译方向：")
                    color: "#666666"
                    font.family: $mainfont
                    font.pixelSize: $state.windowFontSize["normal"]
                }
                DropSelect {
                    id: sourceBox
                    objectName: "quickSource"
                    width: 120
                    model: root.sourceModel
                    textRole: "text"
                    valueRole: "value"
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: String.fromCharCode(0xe620)
                    font.family: $iconfont
                    font.pixelSize: 16
                    color: "#999999"
                }
                DropSelect {
                    id: targetBox
                    objectName: "quickTarget"
                    width: 120
                    model: root.targetModel
                    textRole: "text"
                    valueRole: "value"
                }
            }
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 25
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 22
            spacing: 12
            TitleButton {
                objectName: "quickCancel"
                height: 32
                autoWidth: true
                textPadding: 14
                title: qsTr("取消")
                fontSize: $state.windowFontSize["normal"]
                normalBgColor: "white"
                hoverBgColor: "#f5f7fa"
                titleColor: "#333333"
                hoverTitleColor: "#0052d9"
                borderColor: "#dcdfe6"
                onClicked: root.close()
            }
            TitleButton {
                objectName: "quickOk"
                height: 32
                autoWidth: true
                textPadding: 14
                title: qsTr("确定")
                fontSize: $state.windowFontSize["normal"]
                normalBgColor: $state.appThemeStyle === "blackwhite" ? "black" : "#0052d9"
                hoverBgColor: "#2e6ee6"
                titleColor: "white"
                onClicked: root.submit()
            }
        }
    }
}
