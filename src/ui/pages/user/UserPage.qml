import QtQuick 2.15
import "../../components"

// "My Account": the avatar, name and log-out on the left with the menu, the chosen
// sub-page on the right.
Item {
    id: page
    objectName: "userPage"

    // "info", "bill" or "changePsw".
    property string curPage: "info"
    readonly property real xScale: $state.windowWidthScale
    readonly property real yScale: $state.windowHeightScale
    // Only a password account can change its password here.
    readonly property bool passwordAccount: $state.userLoginType === 0
    readonly property var sources: ({ "info": "UserInfo.qml", "bill": "UserBill.qml",
                                      "changePsw": "UserChangePsw.qml" })
    readonly property alias subPage: loader.item

    function select(name) {
        $state.retcode = 0
        curPage = name
    }

    function logout() {
        $dispatch.initController($dispatch.Ctrl_UserLogin)
        $dispatch.run($dispatch.Ctrl_UserLogin, "logout", [])
        // Signed out, the sign-in page has already come up and taken this controller
        // as its own (as from the sidebar).
        if ($state.userLogined)
            $dispatch.releaseController($dispatch.Ctrl_UserLogin)
    }

    Component.onCompleted: $dispatch.initController($dispatch.Ctrl_UserInfo)
    Component.onDestruction: $dispatch.releaseController($dispatch.Ctrl_UserInfo)

    Column {
        id: left
        x: 20 * page.xScale
        y: 20 * page.yScale
        spacing: 20

        UserAvatar {
            id: avatar
            objectName: "userPageAvatar"
            width: 100 + 40 * page.xScale
            height: 40 + 20 * page.yScale
            pureColor: "#0052d9"
            disableMouseArea: true
        }

        Text {
            textFormat: Text.PlainText
            objectName: "userPageName"
            width: avatar.width
            horizontalAlignment: Text.AlignHCenter
            text: $state.userName
            elide: Text.ElideRight
            font.family: $mainfont
            font.pixelSize: $state.windowFontSize["normal"]
            color: "#333333"
        }

        LiteButton {
            objectName: "logoutButton"
            anchors.horizontalCenter: avatar.horizontalCenter
            text: qsTr("退出登录")
            font.pixelSize: $state.windowFontSize["normal"]
            normalColor: "#0052d9"
            hoverColor: "#880052d9"
            onClicked: page.logout()
        }

        Rectangle {
            objectName: "userMenu"
            width: avatar.width
            height: page.passwordAccount ? 152 : 108
            radius: 5
            color: "#f8fafe"

            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 20
                spacing: 20

                Repeater {
                    model: [
                        { "name": "info", "text": qsTr("基本信息") },
                        { "name": "bill", "text": qsTr("消费记录") },
                        { "name": "changePsw", "text": qsTr("修改密码") }
                    ]

                    LiteButton {
                        readonly property bool selected: page.curPage === modelData.name
                        objectName: "menu_" + modelData.name
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: modelData.name !== "changePsw" || page.passwordAccount
                        text: modelData.text
                        font.pixelSize: $state.windowFontSize["normal"]
                        font.bold: selected
                        normalColor: selected ? "#0052d9" : "#333333"
                        hoverColor: "#880052d9"
                        onClicked: page.select(modelData.name)
                    }
                }
            }
        }
    }

    Loader {
        id: loader
        objectName: "userSubPage"
        x: 100 + 80 * page.xScale
        y: 40 * page.yScale
        width: page.width - 100 - 90 * page.xScale
        height: page.height - 50 * page.yScale
        clip: $state.platform === "win"
        source: page.sources[page.curPage] || ""
    }

    Connections {
        target: loader.item
        ignoreUnknownSignals: true
        function onNaviPop() { page.curPage = "info" }
    }
}
