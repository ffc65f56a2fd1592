import QtQuick 2.15
import "../../components"
import "UserLogic.js" as Logic

// Add a user member or an IP member to the current workgroup. Stays open until the
// addition has ended (retcode 500); an unknown user (501) keeps it open.
UserActionPop {
    id: pop
    objectName: "addGroupMemPop"

    readonly property int retcode: $state.retcode
    readonly property string memberType: typeChoice.currentIndex === 1 ? "ip" : "name"
    property bool ipError: false

    signal addMem(bool isMemIP)

    width: 560
    height: 265
    title: qsTr("新增用户/IP成员")
    sureText: qsTr("确定")
    cancelText: qsTr("取消")

    onRetcodeChanged: {
        if (retcode === 500 && opened) {
            close()
            addMem(memberType === "ip")
        }
    }

    onAboutToShow: {
        nameInput.setValue("")
        ipInput.setValue("")
        ipError = false
        nameInput.error = false
    }

    onOpened: (memberType === "name" ? nameInput : ipInput).setFocus(true)

    onSure: {
        if (memberType === "name") {
            if (nameInput.value !== "") {
                $dispatch.run($dispatch.Ctrl_UserInfo, "addWorkgroupMem", [$state.workgroupCurId, nameInput.value])
            } else {
                nameInput.error = true
                nameInput.setFocus(true)
            }
            return
        }
        // The check only warns: the service has the last word on what it accepts.
        ipError = !Logic.isIpv4(ipInput.value)
        if (ipInput.value === "") {
            ipInput.setFocus(true)
            return
        }
        $dispatch.run($dispatch.Ctrl_UserInfo, "addWorkgroupIP", [$state.workgroupCurId, ipInput.value])
    }

    Column {
        spacing: 12

        UserPopRow {
            labelWidth: pop.labelWidth
            label: qsTr("成员类型：")
            DropSelect {
                id: typeChoice
                objectName: "memberTypeChoice"
                width: 200
                textRole: "text"
                valueRole: "value"
                model: [{ "text": qsTr("用户成员"), "value": "name" }, { "text": qsTr("IP成员"), "value": "ip" }]
            }
        }

        UserPopRow {
            visible: pop.memberType === "ip"
            labelWidth: pop.labelWidth
            label: qsTr("IP地址：")
            Column {
                spacing: 2
                PasswdInput {
                    id: ipInput
                    objectName: "ipInput"
                    width: 300
                    height: 30
                    encypt: false
                    placeholder: qsTr("请输入IP")
                    fontSize: $state.windowFontSize["normal"]
                    highlightColor: "#0052d9"
                    error: pop.ipError
                    onTextChange: pop.ipError = !Logic.isIpv4(text)
                    onEnterPress: pop.sure()
                }
                Text {
                    objectName: "ipHint"
                    visible: pop.ipError
                    text: qsTr("请输入合法的IPv4地址")
                    font.family: $mainfont
                    font.pixelSize: 14
                    color: "#ff4d4f"
                }
                Text {
                    width: 300
                    wrapMode: Text.Wrap
                    text: qsTr("注意：将自动成为该IP列表的所有用户的默认账单主体，请谨慎操作")
                    font.family: $mainfont
                    font.pixelSize: 12
                    color: "#7f7f7f"
                }
            }
        }

        UserPopRow {
            visible: pop.memberType === "name"
            labelWidth: pop.labelWidth
            label: qsTr("用户名：")
            PasswdInput {
                id: nameInput
                objectName: "memberNameInput"
                width: 300
                height: 30
                encypt: false
                placeholder: qsTr("请输入用户名")
                fontSize: $state.windowFontSize["normal"]
                highlightColor: "#0052d9"
                errorText: qsTr("请填写此项")
                onTextChange: if (text !== "") error = false
                onEnterPress: pop.sure()
            }
        }
    }
}
