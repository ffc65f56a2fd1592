import QtQuick 2.15
import QtQuick.Window 2.15
import "../components"
import "../components/WindowSizing.js" as WindowSizing
import "../components/LayoutLogic.js" as LayoutLogic

ShellDialogWindow {
    id: window
    objectName: "updateWindow"
    title: qsTr("更新")
    windowName: "update"
    showFlag: "showUpdateWindow"
    // Chosen once: a window opened for a newer version keeps that panel.
    readonly property bool newerPanel: d.initialState === 2
    sizeRule: newerPanel ? WindowSizing.updateNewer : WindowSizing.updateStatus

    readonly property var info: $state.updateInfo
    readonly property real yScale: $state.windowHeightScale

    QtObject {
        id: d
        property int initialState: $state.updateInfo["state"]
        Component.onCompleted: initialState = initialState  // break the binding
    }

    function finish(download) {
        if (download && info["url"])
            $dispatch.run($dispatch.Ctrl_Global, "openWebUrl",
                          [info["url"] + "#" + Math.floor(Math.random() * 100000), false])
        if (info["force"])
            $dispatch.run($dispatch.Ctrl_Global, "blockCheckVersion", [info["version"]])
        $state.showUpdateWindow = false
    }

    // The rule's width from the start: the title's lines, and with them the height the
    // panel needs, follow from it before the window sizes itself.
    width: WindowSizing.size(sizeRule, usableSize.width, usableSize.height,
                             $state.windowWidthScale, $state.windowHeightScale).width
    // The window is never lower than its panel needs (within the room).
    neededHeight: panelLoader.item && panelLoader.item.neededHeight ? panelLoader.item.neededHeight : 0

    Loader {
        id: panelLoader
        anchors.fill: parent
        sourceComponent: window.newerPanel ? newerComponent : statusComponent
    }

    Component {
        id: statusComponent
        Item {
            objectName: "statusPanel"
            readonly property int checkState: window.info["state"]

            Column {
                anchors.centerIn: parent
                spacing: 10 * window.yScale

                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 64 * window.yScale
                    height: width
                    source: "qrc:/assets/icon.png"
                }
                Text {
                    objectName: "statusTitle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: checkState === 0 ? qsTr("检查更新中...")
                                      : checkState === 1 ? qsTr("您使用的就是最新版本！") : String(window.info["desc"])
                    textFormat: Text.PlainText
                    font.family: $mainfont
                    font.bold: true
                    font.pixelSize: $state.windowFontSize["large"]
                    color: checkState === -1 ? "#fc333e" : "#333333"
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "statusDetail"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: text !== ""
                    text: checkState === 1 ? qsTr("当前版本：") + $state.version
                                      : checkState === -1 ? qsTr("请检查当前网络是否正常") : ""
                    font.family: $mainfont
                    font.pixelSize: $state.windowFontSize["normal"]
                    color: "#666666"
                }
                AnimatedImage {
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: checkState === 0
                    playing: visible
                    width: 32
                    height: 32
                    source: "qrc:/assets/loading.gif"
                }
                TitleButton {
                    objectName: "okButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: window.width / 2
                    height: 32
                    title: qsTr("好的")
                    fontSize: $state.windowFontSize["normal"]
                    normalBgColor: "#0052d9"
                    hoverBgColor: "#880052d9"
                    disable: checkState === 0
                    onClicked: $state.showUpdateWindow = false
                }
            }
        }
    }

    Component {
        id: newerComponent
        Item {
            objectName: "newerPanel"
            // The notes keep room for four lines (the rest scrolls): where the title, the
            // heading, those lines and the buttons need more than the window's height,
            // the window grows.
            readonly property real notesLeast: notes.topPadding + 4 * notesFont.height + notes.bottomPadding + 2
            // The title's height as the Flow will lay it out: known as soon as the window
            // has its width, so that it is centred at its final size.
            readonly property real neededHeight: Math.ceil(texts.y + LayoutLogic.flowHeight(title.children, title.width,
                                                                                            title.spacing)
                                                           + texts.spacing + heading.height
                                                           + texts.spacing + notesLeast + texts.anchors.bottomMargin
                                                           + buttons.height + buttons.anchors.bottomMargin)

            FontMetrics {
                id: notesFont
                font: notes.font
            }

            Image {
                id: icon
                x: 24
                y: 24
                width: 64 * window.yScale
                height: width
                source: "qrc:/assets/icon.png"
            }
            Column {
                id: texts
                x: icon.x + icon.width + 16
                // From the window's width, which is set before the content takes it.
                width: window.width - x - 24
                anchors.top: icon.top
                anchors.bottom: buttons.top
                anchors.bottomMargin: 12
                spacing: 8

                // The version comes from the service and may be long: it goes under the
                // words when both do not fit on one line, and breaks anywhere when it
                // alone is wider than the window.
                Flow {
                    id: title
                    width: parent.width
                    Text {
                        objectName: "newerTitle"
                        width: Math.min(implicitWidth, title.width)
                        text: qsTr("发现新版本：")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: $mainfont
                        font.bold: true
                        font.pixelSize: $state.windowFontSize["large"]
                        color: "#333333"
                    }
                    Text {
                        objectName: "newerVersion"
                        width: Math.min(implicitWidth, title.width)
                        text: window.info["version"] === undefined ? "" : String(window.info["version"])
                        textFormat: Text.PlainText
                        wrapMode: Text.WrapAnywhere
                        font.family: $mainfont
                        font.bold: true
                        font.pixelSize: $state.windowFontSize["large"]
                        color: "#333333"
                    }
                }
                Text {
                    id: heading
                    text: qsTr("版本更新内容：")
                    font.family: $mainfont
                    font.pixelSize: $state.windowFontSize["normal"]
                    color: "#666666"
                }
                Rectangle {
                    width: parent.width
                    height: parent.height - y
                    border.color: "#dcdfe6"
                    radius: 3
                    Flickable {
                        id: notesFlick
                        anchors.fill: parent
                        anchors.margins: 1
                        clip: true
                        contentHeight: notes.implicitHeight
                        PTextArea {
                            id: notes
                            objectName: "releaseNotes"
                            width: notesFlick.width
                            readOnly: true
                            rightMouseMenuEnabled: true
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            text: window.info["desc"] || ""
                        }
                    }
                }
            }
            Row {
                id: buttons
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 20
                spacing: 12

                TitleButton {
                    objectName: "laterButton"
                    width: 120
                    height: 32
                    title: window.info["force"] ? qsTr("稍后提示") : qsTr("取消")
                    titleColor: "#333333"
                    fontSize: $state.windowFontSize["normal"]
                    normalBgColor: "white"
                    hoverBgColor: "#f5f7fa"
                    borderColor: "#dcdfe6"
                    onClicked: window.finish(false)
                }
                TitleButton {
                    objectName: "downloadButton"
                    width: 120
                    height: 32
                    title: qsTr("前往更新")
                    fontSize: $state.windowFontSize["normal"]
                    normalBgColor: "#0052d9"
                    hoverBgColor: "#880052d9"
                    onClicked: window.finish(true)
                }
            }
        }
    }
}
