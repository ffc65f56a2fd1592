import QtQuick 2.15
import Qt.labs.platform 1.1 as Platform
import "../../components"
import "../user"

// The signed-in page's left bar: pages, base windows, selection translation and the
// "more" menu.
Rectangle {
    id: sidebar

    readonly property real xScale: $state.windowWidthScale
    readonly property real yScale: $state.windowHeightScale
    readonly property bool isEnglish: $state.language === "en"
    readonly property color highlight: theme.active ? "#000000" : "#0052d9"
    readonly property color highlightHover: theme.active ? "#88000000" : "#880052d9"
    readonly property alias moreMenu: moreMenu

    function signOut() {
        $dispatch.initController($dispatch.Ctrl_UserLogin)
        $dispatch.run($dispatch.Ctrl_UserLogin, "logout", [])
        // Signed out, the sign-in page has already come up and taken this controller
        // as its own; releasing it would leave that page's buttons without one.
        if ($state.userLogined)
            $dispatch.releaseController($dispatch.Ctrl_UserLogin)
    }

    // The settings window that this menu opens (on the general tab) first measures the
    // panel of its other tab: measured here in the background while the menu is up, the
    // window opens without waiting for it.
    property var settingSizes: null
    function prepareSettings() {
        if (!settingSizes)
            settingSizes = Qt.createComponent("../../settingWindow/SettingPanelMeasure.qml").createObject(sidebar)
        if (settingSizes)
            settingSizes.prepare("copyTrans")
    }

    width: 56
    color: "#f8fafe"

    ThemeLatch { id: theme }

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: "#f2f2f2"
    }

    UserAvatar {
        id: avatar
        objectName: "avatar"
        readonly property bool selected: $state.mainCurPage === "userPage"
        y: 35 * sidebar.yScale
        width: sidebar.width
        height: 32
        fontSize: 16
        pureColor: selected ? sidebar.highlight : hovered ? sidebar.highlightHover : "#9a9a9a"
        tip: qsTr("用户中心")
        activeFocusOnTab: true
        onClicked: $state.mainCurPage = "userPage"

        Rectangle {
            objectName: "avatarRing"
            anchors.centerIn: parent
            width: parent.height + 4
            height: width
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: sidebar.highlight
            visible: avatar.selected
        }
    }

    Column {
        id: buttons
        anchors.top: avatar.bottom
        anchors.topMargin: 25
        width: sidebar.width
        spacing: 20

        Repeater {
            model: [
                { "name": "textTransButton", "icon": 0xe7b8, "tip": qsTr("文本翻译"), "page": "textTransPage" },
                { "name": "fileTransButton", "icon": 0xeac5, "tip": qsTr("文件翻译"), "page": "fileTransPage" },
                { "name": "termButton", "icon": 0xe6ff, "tip": qsTr("术语库"), "window": "term" },
                { "name": "termSentButton", "icon": 0xe604, "tip": qsTr("例句库"), "window": "termSent" }
            ]

            IconButton {
                objectName: modelData.name
                width: sidebar.width
                height: 32
                size: 24
                icon: modelData.icon
                tip: modelData.tip
                tabStop: true
                selected: modelData.page !== undefined && $state.mainCurPage === modelData.page
                normalColor: "#7f7f7f"
                hoverColor: sidebar.highlightHover
                selectColor: sidebar.highlight
                onClicked: {
                    if (modelData.page !== undefined)
                        $state.mainCurPage = modelData.page
                    else
                        $dispatch.run($dispatch.Ctrl_Global, "raiseWindow", [modelData.window])
                }
            }
        }
    }

    SwitchButton {
        objectName: "selectSwitch"
        anchors.top: buttons.bottom
        // 40 below the buttons, less on a low window so that it stays clear of the menu button.
        anchors.topMargin: Math.max(8, Math.min(40, moreButton.y - 8 - height - buttons.y - buttons.height))
        anchors.horizontalCenter: parent.horizontalCenter
        visible: $state.platform !== "linux"
        height: stacked ? implicitHeight : 24
        width: sidebar.isEnglish ? 54 : 50
        text: qsTr("划词")
        fontSize: sidebar.isEnglish ? 9 : 11
        checked: $state.copyTransBySelect
        checkColor: sidebar.highlight
        checkHoverColor: sidebar.highlightHover
        tip: [qsTr("开启后，划动鼠标选词时会自动提示翻译结果"),
              qsTr("开启快捷键:") + $state.shortcutCopyTransOpen,
              qsTr("快速翻译快捷键:") + $state.shortcutCopyTransQuick].join("；")
        onClicked: $dispatch.run($dispatch.Ctrl_Global, "switchCopyTransBySelect", [])
    }

    IconButton {
        id: moreButton
        objectName: "moreButton"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20 * sidebar.yScale
        width: sidebar.width
        height: 32
        size: 24
        icon: 0xe657
        tip: qsTr("更多")
        tabStop: true
        normalColor: "#7f7f7f"
        hoverColor: sidebar.highlightHover
        selectColor: sidebar.highlight
        onClicked: {
            moreMenu.open(moreButton)
            sidebar.prepareSettings()
        }
    }

    Platform.Menu {
        id: moreMenu

        Platform.MenuItem {
            objectName: "settingItem"
            text: qsTr("设置")
            onTriggered: {
                $state.settingCurTab = "general"
                $dispatch.run($dispatch.Ctrl_Global, "raiseWindow", ["setting"])
            }
        }
        Platform.MenuSeparator {}
        Platform.MenuItem {
            objectName: "feedbackItem"
            text: qsTr("吐个槽")
            onTriggered: $dispatch.run($dispatch.Ctrl_Global, "openWebUrl", [$webBase + "/feedback", false])
        }
        Platform.MenuItem {
            objectName: "groupItem"
            text: qsTr("反馈ZO群")
            onTriggered: $dispatch.run($dispatch.Ctrl_Global, "openWebUrl",
                                       [$webBase + "/feedback/zo-group", false])
        }
        Platform.MenuSeparator {}
        Platform.MenuItem {
            objectName: "aboutItem"
            text: qsTr("关于Glossamer")
            onTriggered: $dispatch.run($dispatch.Ctrl_Global, "raiseWindow", ["about"])
        }
        Platform.MenuSeparator {}
        Platform.MenuItem {
            objectName: "logoutItem"
            text: qsTr("注销")
            onTriggered: sidebar.signOut()
        }
        Platform.MenuSeparator {}
        Platform.MenuItem {
            objectName: "quitItem"
            text: qsTr("退出")
            onTriggered: Qt.quit()
        }
    }
}
