import QtQuick 2.15
import "../../components"

Item {
    id: panel

    readonly property real xScale: $state.windowWidthScale
    readonly property real yScale: $state.windowHeightScale

    ThemeLatch { id: theme }

    // Down to the foot of the social buttons: the sign-in panel grows to hold it.
    implicitHeight: socialRow.y + socialRow.height

    UserEmailLogin {
        id: form
        width: parent.width
        height: Math.max(130 + 230 * panel.yScale, implicitHeight)
    }

    Item {
        id: divider
        anchors.top: form.bottom
        anchors.topMargin: 20 * panel.yScale
        width: parent.width
        height: dividerText.implicitHeight

        Rectangle {
            anchors.left: parent.left
            anchors.leftMargin: 40 * panel.xScale
            anchors.right: dividerText.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            height: 1
            color: "#e5e5e5"
        }
        Text {
            id: dividerText
            anchors.centerIn: parent
            text: qsTr("社交账号登录")
            font.family: $mainfont
            font.pixelSize: $state.windowFontSize["small"]
            color: "#d2d2d2"
        }
        Rectangle {
            anchors.left: dividerText.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.rightMargin: 40 * panel.xScale
            anchors.verticalCenter: parent.verticalCenter
            height: 1
            color: "#e5e5e5"
        }
    }

    Row {
        id: socialRow
        anchors.top: divider.bottom
        anchors.topMargin: 15 * panel.yScale
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 40 * panel.yScale

        Repeater {
            model: ["sn", "zo"]

            Rectangle {
                objectName: "social_" + modelData
                width: 24 + 20 * panel.yScale
                height: width
                radius: width / 2
                color: socialMouse.containsMouse ? "#f0f0f0" : "#F3F5F7"

                Image {
                    anchors.centerIn: parent
                    width: 18 + 10 * panel.yScale
                    height: width
                    smooth: true
                    fillMode: Image.PreserveAspectFit
                    source: "qrc:/assets/" + modelData + (theme.active ? "_blackwhite.png" : ".png")
                }

                MouseArea {
                    id: socialMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    // The native side makes the link and its one-time hash, and checks
                    // that the link coming back carries that hash.
                    onClicked: $dispatch.run($dispatch.Ctrl_UserLogin, "loginWithWeb", [modelData])
                }
            }
        }
    }
}
