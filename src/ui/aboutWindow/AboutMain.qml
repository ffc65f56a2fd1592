import QtQuick 2.15
import "../components"
import "../components/WindowSizing.js" as WindowSizing

ShellDialogWindow {
    id: window
    objectName: "aboutWindow"
    title: qsTr("关于")
    windowName: "about"
    showFlag: "showAboutWindow"
    sizeRule: WindowSizing.about

    readonly property real yScale: $state.windowHeightScale
    readonly property bool blackwhite: $state.appThemeStyle === "blackwhite"
    readonly property bool newerKnown: $state.updateInfo["state"] === 2

    // A small grey link of the row under the button.
    component AboutLink: LiteButton {
        normalColor: "#999999"
        hoverColor: "#666666"
        font.pixelSize: $state.windowFontSize["small"]
    }

    function openLink(address) {
        $dispatch.run($dispatch.Ctrl_Global, "openWebUrl", [address, false])
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 40
        spacing: 16 * window.yScale

        Image {
            objectName: "aboutLogo"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 288 * window.yScale
            height: 54 * window.yScale
            fillMode: Image.PreserveAspectFit
            source: window.blackwhite ? "qrc:/assets/titlebar_blackwhite.png" : "qrc:/assets/titlebar.png"
        }
        Text {
            objectName: "aboutVersion"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("版本 ") + $state.version
            font.family: $mainfont
            font.pixelSize: $state.windowFontSize["normal"]
            color: "#333333"
        }
        TitleButton {
            id: checkButton
            objectName: "checkVersionButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: $state.language === "en" ? 200 : 150
            height: 32
            title: window.newerKnown ? qsTr("有新版本") : qsTr("检查更新")
            fontSize: $state.windowFontSize["normal"]
            normalBgColor: window.blackwhite ? "#000000" : "#0052d9"
            hoverBgColor: window.blackwhite ? "#88000000" : "#880052d9"
            onClicked: $dispatch.run($dispatch.Ctrl_Global, "checkVersion", [true])

            Rectangle {
                objectName: "newVersionDot"
                visible: window.newerKnown
                width: 6
                height: 6
                radius: 3
                color: "#e74c3c"
                x: parent.width - width / 2
                y: -height / 2
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 14

            AboutLink {
                objectName: "homeLink"
                text: qsTr("进入官网")
                onClicked: window.openLink($webBase)
            }
            AboutLink {
                objectName: "crashLogsLink"
                visible: $state.platform !== "win"
                text: qsTr("获取闪退日志")
                onClicked: $dispatch.run($dispatch.Ctrl_Global, "exploreCrashLogs", [])
            }
            AboutLink {
                objectName: "feedbackLink"
                text: qsTr("吐个槽")
                onClicked: window.openLink($webBase + "/feedback")
            }
            AboutLink {
                objectName: "groupLink"
                text: qsTr("反馈ZO群")
                onClicked: window.openLink($webBase + "/feedback/zo-group")
            }
        }
    }

    Text {
        objectName: "legalNotice"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        text: qsTr("Glossamer 版权所有，保留一切权利")
        font.family: $mainfont
        font.pixelSize: $state.windowFontSize["small"] - 2
        color: "#bbbbbb"
    }
}
