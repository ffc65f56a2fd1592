import QtQuick 2.15
import "../../components"
import "../../components/FormLogic.js" as FormLogic

// Sub-page "changePsw": old password, new one twice; then the success view.
Item {
    id: root
    objectName: "userChangePsw"

    readonly property real xScale: $state.windowWidthScale
    readonly property real yScale: $state.windowHeightScale
    readonly property bool isEnglish: $state.language === "en"
    readonly property bool hasSuccss: $state.retcode === 200
    readonly property bool canChangePsw: oldInput.value !== "" && newInput.value !== ""
                                         && repeatInput.value !== "" && repeatInput.value === newInput.value
    readonly property real inputWidth: 200 + 100 * xScale
    readonly property real inputHeight: 26 + 10 * yScale
    readonly property real labelWidth: isEnglish ? 130 : 90

    signal naviPop()

    // Return in any field submits: an empty field or a repeat that differs is named
    // at the field, which takes the focus.
    function submit() {
        if ($state.retcode === 201)
            return
        var empty = FormLogic.checkRequired([oldInput, newInput, repeatInput])
        if (!empty && repeatInput.value !== newInput.value) {
            repeatInput.error = true
            empty = repeatInput
        }
        if (empty) {
            empty.setFocus(true)
            return
        }
        $dispatch.run($dispatch.Ctrl_UserLogin, "updatePasswd", [oldInput.value, newInput.value])
    }

    // Takes the texts from the change signals: `value` may not have followed yet.
    function checkRepeat(repeat, fresh) {
        if (repeat !== "")
            repeatInput.error = fresh !== "" && repeat !== fresh
    }

    Keys.onEscapePressed: if ($state.retcode !== 201 && !root.hasSuccss) root.naviPop()

    Component.onCompleted: {
        $dispatch.initController($dispatch.Ctrl_UserLogin)
        oldInput.setFocus(true)
    }
    Component.onDestruction: $dispatch.releaseController($dispatch.Ctrl_UserLogin)

    Column {
        objectName: "changePswForm"
        visible: !root.hasSuccss
        // Wider while the repeat's hint shows under it.
        spacing: Math.max(20, repeatInput.hintSpace + 6)

        Text {
            text: qsTr("修改密码")
            font.family: $mainfont
            font.pixelSize: $state.windowFontSize["large"]
            font.bold: true
            color: "#333333"
        }

        UserPopRow {
            labelWidth: root.labelWidth
            label: qsTr("旧密码")
            PasswdInput {
                id: oldInput
                objectName: "oldPswInput"
                width: root.inputWidth
                height: root.inputHeight
                canPlain: true
                fontSize: $state.windowFontSize["normal"]
                highlightColor: "#0052d9"
                errorText: qsTr("请填写此项")
                onTextChange: if (text !== "") error = false
                onEnterPress: root.submit()
            }
        }
        UserPopRow {
            labelWidth: root.labelWidth
            label: qsTr("新密码")
            PasswdInput {
                id: newInput
                objectName: "newPswInput"
                width: root.inputWidth
                height: root.inputHeight
                fontSize: $state.windowFontSize["normal"]
                highlightColor: "#0052d9"
                errorText: qsTr("请填写此项")
                onTextChange: { if (text !== "") error = false; root.checkRepeat(repeatInput.value, text) }
                onEnterPress: root.submit()
            }
        }
        UserPopRow {
            labelWidth: root.labelWidth
            label: qsTr("确认新密码")
            PasswdInput {
                id: repeatInput
                objectName: "repeatPswInput"
                width: root.inputWidth
                height: root.inputHeight
                fontSize: $state.windowFontSize["normal"]
                highlightColor: "#0052d9"
                // Said as soon as the repeat differs, not only on submitting.
                onTextChange: root.checkRepeat(text, newInput.value)
                errorText: value === "" ? qsTr("请填写此项") : qsTr("两次输入的密码不一致")
                onEnterPress: root.submit()
            }
        }

        TitleButton {
            objectName: "changePswButton"
            x: root.labelWidth + 10
            width: root.inputWidth
            height: 34 + 10 * root.yScale
            title: qsTr("更改密码")
            fontSize: $state.windowFontSize["normal"]
            normalBgColor: "#0052d9"
            hoverBgColor: "#880052d9"
            disable: !root.canChangePsw
            onClicked: root.submit()
        }

        LiteButton {
            objectName: "backLink"
            x: root.labelWidth + 10 + (root.inputWidth - width) / 2
            text: $state.retcode === 201 ? qsTr("密码修改中...") : qsTr("返回登录")
            font.pixelSize: $state.windowFontSize["small"]
            normalColor: "#0052d9"
            hoverColor: "#880052d9"
            onClicked: if ($state.retcode !== 201) root.naviPop()
        }
    }

    Item {
        objectName: "changePswSuccess"
        width: 400
        height: 300
        visible: root.hasSuccss

        Column {
            anchors.centerIn: parent
            spacing: 16
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("更改密码成功")
                font.family: $mainfont
                font.pixelSize: $state.windowFontSize["largeTitle"]
                color: "#333333"
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("您已成功更改密码。") + "\n" + qsTr("将返回用户界面")
                font.family: $mainfont
                font.pixelSize: $state.windowFontSize["normal"]
                color: "#7f7f7f"
            }
            TitleButton {
                objectName: "successOkButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 128
                height: 36
                title: qsTr("确定")
                fontSize: $state.windowFontSize["normal"]
                normalBgColor: "#0052d9"
                hoverBgColor: "#880052d9"
                onClicked: {
                    root.naviPop()
                    $state.retcode = 0
                }
            }
        }
    }
}
