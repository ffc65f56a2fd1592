import QtQuick 2.15
import "../../components"
import "UserLogic.js" as Logic

// Change the default bill entity: the own account or one of the workgroups.
UserActionPop {
    id: pop
    objectName: "defaultGroupPop"

    width: 520
    height: 250
    title: qsTr("更改默认账单主体")
    sureText: qsTr("确定")
    cancelText: qsTr("取消")

    onAboutToShow: {
        var built = Logic.entityChoices($state.workgroupInfo, $state.userDefaultWorkgroup)
        choice.model = built.choices
        choice.currentIndex = built.index
    }

    onSure: {
        if (choice.currentValue !== undefined && choice.currentValue !== $state.userDefaultWorkgroup)
            $dispatch.run($dispatch.Ctrl_UserInfo, "updateDefaultWorkgroup", [choice.currentValue])
        close()
    }

    Column {
        spacing: 16

        UserPopRow {
            labelWidth: pop.labelWidth
            label: qsTr("当前默认主体：")
            Text {
                textFormat: Text.PlainText
                objectName: "currentDefault"
                height: 30
                width: 280
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                text: Logic.recordName($state.workgroupInfo, $state.userDefaultWorkgroup)
                font.family: $mainfont
                font.pixelSize: $state.windowFontSize["normal"]
                color: "#333333"
            }
        }

        UserPopRow {
            labelWidth: pop.labelWidth
            label: qsTr("修改为：")
            DropSelect {
                id: choice
                objectName: "defaultChoice"
                width: 280
                textRole: "text"
                valueRole: "value"
            }
        }
    }
}
