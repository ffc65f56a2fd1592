import QtQuick 2.15
import "../../components"

// Create a workgroup with the signed-in user as its administrator.
UserActionPop {
    id: pop
    objectName: "addGroupPop"

    property bool nameError: false

    width: 520
    height: 250
    title: qsTr("新建工作组")
    sureText: qsTr("确定")
    cancelText: qsTr("取消")

    onAboutToShow: {
        nameInput.setValue("")
        nameError = false
    }

    onOpened: nameInput.setFocus(true)

    onSure: {
        // Only an empty name stops here: a length outside 4-50 only warns, and the
        // service takes names such as "QA".
        if (nameInput.value === "") {
            nameError = true
            nameInput.setFocus(true)
            return
        }
        $dispatch.run($dispatch.Ctrl_UserInfo, "addWorkgroup", [nameInput.value])
        close()
    }

    Column {
        spacing: 14

        UserPopRow {
            labelWidth: pop.labelWidth
            label: qsTr("名称：")
            Column {
                spacing: 2
                PasswdInput {
                    id: nameInput
                    objectName: "groupNameInput"
                    width: 300
                    height: 30
                    encypt: false
                    placeholder: qsTr("工作组名称")
                    fontSize: $state.windowFontSize["normal"]
                    highlightColor: "#0052d9"
                    error: pop.nameError
                    onTextChange: pop.nameError = text.length < 4 || text.length > 50
                    onEnterPress: pop.sure()
                }
                Text {
                    objectName: "groupNameHint"
                    visible: pop.nameError
                    text: qsTr("工作组名称长度限制4-50个字符")
                    font.family: $mainfont
                    font.pixelSize: 12
                    color: "#ff4d4f"
                }
            }
        }

        UserPopRow {
            labelWidth: pop.labelWidth
            label: qsTr("管理员：")
            Text {
                textFormat: Text.PlainText
                objectName: "adminName"
                height: 30
                verticalAlignment: Text.AlignVCenter
                text: $state.userName
                font.family: $mainfont
                font.pixelSize: $state.windowFontSize["normal"]
                color: "#333333"
            }
        }
    }
}
