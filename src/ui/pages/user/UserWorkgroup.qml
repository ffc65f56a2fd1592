import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../components"
import "UserLogic.js" as Logic
import "../../components/FontScale.js" as FontScale

// The workgroup panel: the list of workgroups, and the current one's details with its
// user members and IP members.
Item {
    id: panel

    readonly property real xScale: $state.windowWidthScale
    readonly property bool isEnglish: $state.language === "en"
    property bool showIpMem: false
    readonly property var groupList: Logic.groupList($state.workgroupInfo)
    readonly property var curGroupInfo: Logic.curGroupInfo($state.workgroupInfo, $state.workgroupCurId)
    readonly property int fontSize: $state.windowFontSize["normal"]
    readonly property real labelWidth: labelFont.font.pixelSize > 0 && FontScale.widest(isEnglish ? 150 : 80, labelFont,
                                                        [qsTr("工作组名"), qsTr("账户余额"), qsTr("付费类型")])

    FontMetrics {
        id: labelFont
        font.family: $mainfont
        font.pixelSize: $state.windowFontSize["normal"]
    }

    signal addGroup()
    signal addGroupMem()

    Column {
        id: header
        width: panel.width
        spacing: 8

        Item {
            width: parent.width
            height: 28
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("工作组")
                font.family: $mainfont
                font.pixelSize: $state.windowFontSize["large"]
                font.bold: true
                color: "#333333"
            }
            TitleButton {
                objectName: "newGroupButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: panel.isEnglish ? 230 : 150
                height: 28
                title: ""
                normalBgColor: "#0052d9"
                hoverBgColor: "#880052d9"
                onClicked: panel.addGroup()

                Row {
                    anchors.centerIn: parent
                    spacing: 4
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: String.fromCharCode(0xe6da)
                        font.family: $iconfont
                        font.pixelSize: 16
                        color: "white"
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("新建工作组")
                        font.family: $mainfont
                        font.pixelSize: $state.windowFontSize["small"]
                        color: "white"
                    }
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: "#d7d7d7" }
    }

    Column {
        objectName: "noGroup"
        anchors.top: header.bottom
        anchors.topMargin: 30
        anchors.horizontalCenter: parent.horizontalCenter
        visible: panel.groupList.length === 0
        spacing: 10
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 92
            height: 76
            source: "../../../assets/empty.png"
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("暂无工作组")
            font.family: $mainfont
            font.pixelSize: panel.fontSize
            color: "#7f7f7f"
        }
    }

    Item {
        id: body
        anchors.top: header.bottom
        anchors.topMargin: 10
        width: panel.width
        height: panel.height - header.height - 10
        visible: panel.groupList.length > 0

        ListView {
            id: groups
            objectName: "groupList"
            width: 200
            height: parent.height
            clip: true
            spacing: 6
            boundsBehavior: Flickable.StopAtBounds
            model: panel.groupList
            ScrollBar.vertical: ScrollBar {}

            delegate: Item {
                readonly property bool current: modelData.id === $state.workgroupCurId
                objectName: "group_" + index
                width: 190
                height: 24

                LiteButton {
                    objectName: "groupName"
                    width: 160
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.name
                    elide: Text.ElideRight
                    font.pixelSize: panel.fontSize
                    font.bold: parent.current
                    font.underline: parent.current
                    normalColor: parent.current ? "#0052d9" : "#333333"
                    hoverColor: "#880052d9"
                    onClicked: $state.workgroupCurId = modelData.id
                }
                IconButton {
                    objectName: "deleteGroup"
                    x: 164
                    width: 24
                    height: 24
                    size: 18
                    icon: 0xe623
                    normalColor: "#7f7f7f"
                    hoverColor: "#ff4d4f"
                    onClicked: $dispatch.run($dispatch.Ctrl_UserInfo, "rmWorkgroup", [modelData.id, modelData.name])
                }
            }
        }

        Rectangle {
            id: divider
            x: groups.width
            width: 1
            height: parent.height
            color: "#d7d7d7"
        }

        Item {
            id: details
            objectName: "groupDetails"
            x: divider.x + 21
            width: parent.width - x
            height: parent.height

            Column {
                id: facts
                width: parent.width
                spacing: 12

                Row {
                    spacing: 10
                    UserInfoLabel { width: panel.labelWidth; text: qsTr("工作组名") }
                    // Elided at 300, or at the details' edge where they are narrower.
                    UserInfoValue {
                        objectName: "groupNameValue"
                        text: panel.curGroupInfo.name || ""
                        maxWidth: Math.min(300, facts.width - panel.labelWidth - 10)
                    }
                }
                Row {
                    spacing: 10
                    UserInfoLabel { width: panel.labelWidth; text: qsTr("账户余额") }
                    UserInfoValue {
                        objectName: "groupBalanceValue"
                        text: Logic.formatMoney(panel.curGroupInfo.balance) + qsTr("元")
                    }
                }
                Row {
                    spacing: 10
                    UserInfoLabel { width: panel.labelWidth; text: qsTr("付费类型") }
                    UserInfoValue { objectName: "groupTypeValue"; text: Logic.chargeTypeText(panel.curGroupInfo.type) }
                }

                // The tabs and the add-member button share the row where both fit;
                // otherwise the button goes under the tabs.
                Item {
                    id: tabRow
                    readonly property bool wrapped: tabs.width + tabs.spacing + addMember.width
                                                    + addMember.anchors.rightMargin > width
                    width: parent.width
                    height: wrapped ? 2 * 28 + 8 : 28
                    Row {
                        id: tabs
                        y: (28 - height) / 2
                        spacing: 20
                        LiteButton {
                            objectName: "memberTab"
                            text: qsTr("用户成员")
                            font.pixelSize: panel.fontSize
                            font.bold: !panel.showIpMem
                            font.underline: !panel.showIpMem
                            normalColor: !panel.showIpMem ? "#0052d9" : "#333333"
                            hoverColor: "#880052d9"
                            onClicked: panel.showIpMem = false
                        }
                        LiteButton {
                            objectName: "ipTab"
                            text: qsTr("IP成员")
                            font.pixelSize: panel.fontSize
                            font.bold: panel.showIpMem
                            font.underline: panel.showIpMem
                            normalColor: panel.showIpMem ? "#0052d9" : "#333333"
                            hoverColor: "#880052d9"
                            onClicked: panel.showIpMem = true
                        }
                    }
                    TitleButton {
                        id: addMember
                        objectName: "addMemberButton"
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        y: tabRow.wrapped ? 28 + 8 : 0
                        height: 28
                        autoWidth: true
                        title: qsTr("添加用户/IP成员")
                        fontSize: $state.windowFontSize["small"]
                        normalBgColor: "white"
                        hoverBgColor: "#f0f5ff"
                        titleColor: "#0052d9"
                        borderColor: "#0052d9"
                        onClicked: panel.addGroupMem()
                    }
                }
            }

            ListView {
                id: memberList
                objectName: "memberList"
                anchors.top: facts.bottom
                anchors.topMargin: 10
                width: parent.width
                height: parent.height - facts.height - 10
                clip: true
                spacing: 10
                boundsBehavior: Flickable.StopAtBounds
                visible: !panel.showIpMem && count > 0
                model: panel.curGroupInfo.members
                ScrollBar.vertical: ScrollBar {}

                delegate: Item {
                    readonly property bool removable: !modelData.self && panel.curGroupInfo.selfAdmin === true
                    // The buttons go under the name where the name and they do not fit
                    // on one line: the name keeps the row's whole width.
                    readonly property bool stacked: removable
                                                    && memberName.implicitWidth + 10 + memberButtons.width > width
                    objectName: "member_" + index
                    width: memberList.width - 12
                    height: stacked ? 32 + memberButtons.height + 4 : 32

                    Text {
                        id: memberName
                        textFormat: Text.PlainText
                        objectName: "memberName"
                        y: (32 - height) / 2
                        // The row's buttons take their room only where they show beside it.
                        width: parent.width - (parent.removable && !parent.stacked ? memberButtons.width + 10 : 0)
                        elide: Text.ElideRight
                        text: modelData.name + (modelData.self ? qsTr("  (我)") : "")
                              + (modelData.admin ? qsTr("  (管理员)") : "")
                        font.family: $mainfont
                        font.pixelSize: panel.fontSize
                        color: "#333333"

                        // A name longer than the whole row shows whole in a tip.
                        MouseArea {
                            id: memberNameMouse
                            anchors.fill: parent
                            hoverEnabled: parent.truncated
                            acceptedButtons: Qt.NoButton
                        }
                        HoverTip {
                            objectName: "memberNameTip"
                            text: memberName.truncated ? memberName.text : ""
                            hovered: memberNameMouse.containsMouse
                        }
                    }
                    Row {
                        id: memberButtons
                        anchors.right: parent.right
                        y: parent.stacked ? 32 : (32 - height) / 2
                        spacing: 10
                        visible: parent.removable
                        TitleButton {
                            objectName: "removeMember"
                            width: Math.max(80, implicitWidth)
                            height: 26
                            title: qsTr("移除用户")
                            fontSize: $state.windowFontSize["small"]
                            normalBgColor: "white"
                            hoverBgColor: "#fff1f0"
                            titleColor: "#ff4d4f"
                            borderColor: "#ff4d4f"
                            onClicked: $dispatch.run($dispatch.Ctrl_UserInfo, "rmWorkgroupMem",
                                                     [$state.workgroupCurId, modelData.name])
                        }
                        TitleButton {
                            objectName: "transferAdmin"
                            width: Math.max(100, implicitWidth)
                            height: 26
                            title: qsTr("转交管理员")
                            fontSize: $state.windowFontSize["small"]
                            normalBgColor: "white"
                            hoverBgColor: "#f0f5ff"
                            titleColor: "#0052d9"
                            borderColor: "#0052d9"
                            onClicked: $dispatch.run($dispatch.Ctrl_UserInfo, "updateWorkgroupAdmin",
                                                     [$state.workgroupCurId, modelData.id, modelData.name])
                        }
                    }
                }
            }

            ListView {
                id: ipList
                objectName: "ipList"
                anchors.top: facts.bottom
                anchors.topMargin: 10
                width: parent.width
                height: parent.height - facts.height - 10
                clip: true
                spacing: 10
                boundsBehavior: Flickable.StopAtBounds
                visible: panel.showIpMem && count > 0
                model: panel.curGroupInfo.ips
                ScrollBar.vertical: ScrollBar {}

                delegate: Item {
                    objectName: "ip_" + index
                    width: ipList.width - 12
                    height: 32

                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData
                        font.family: $mainfont
                        font.pixelSize: panel.fontSize
                        color: "#333333"
                    }
                    TitleButton {
                        objectName: "removeIp"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        visible: panel.curGroupInfo.selfAdmin === true
                        width: 80
                        height: 26
                        title: qsTr("移除IP")
                        fontSize: $state.windowFontSize["small"]
                        normalBgColor: "white"
                        hoverBgColor: "#fff1f0"
                        titleColor: "#ff4d4f"
                        borderColor: "#ff4d4f"
                        onClicked: $dispatch.run($dispatch.Ctrl_UserInfo, "rmWorkgroupIP",
                                                 [$state.workgroupCurId, modelData])
                    }
                }
            }

            Column {
                objectName: "noData"
                anchors.top: facts.bottom
                anchors.topMargin: 30
                anchors.horizontalCenter: parent.horizontalCenter
                visible: (panel.showIpMem ? panel.curGroupInfo.ips : panel.curGroupInfo.members).length === 0
                spacing: 10
                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 92
                    height: 76
                    source: "../../../assets/empty.png"
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("暂无数据")
                    font.family: $mainfont
                    font.pixelSize: panel.fontSize
                    color: "#7f7f7f"
                }
            }
        }
    }
}
