import QtQuick 2.15
import "../../components"
import "../login"
import "UserLogic.js" as Logic

// Bind an e-mail address with a code sent to it.
UserActionPop {
    id: pop
    objectName: "bindEmailPop"

    property bool emailError: false
    readonly property alias codeButton: codeButton

    width: 520
    height: 320
    title: qsTr("绑定用户邮箱")
    sureText: qsTr("确定")
    cancelText: qsTr("取消")

    onAboutToShow: {
        $state.retcode = 0
        emailInput.setValue("")
        codeInput.setValue("")
        codeInput.error = false
        emailError = false
    }

    onOpened: emailInput.setFocus(true)

    onSure: {
        var email = emailInput.value
        if (email === "")
            emailError = true
        // The hint under the input already says why.
        if (emailError) {
            emailInput.setFocus(true)
            return
        }
        if (email === $state.userEmail) {
            close()
            return
        }
        // Return right after the address (before the code is asked for) must not send
        // it without a code and lose the input.
        if (codeInput.value === "") {
            codeInput.error = true
            codeInput.setFocus(true)
            return
        }
        $dispatch.run($dispatch.Ctrl_UserInfo, "updateEmail", [email, codeInput.value])
        close()
    }

    Column {
        spacing: 14

        UserPopRow {
            labelWidth: pop.labelWidth
            label: qsTr("用户名：")
            Text {
                textFormat: Text.PlainText
                height: 30
                verticalAlignment: Text.AlignVCenter
                text: $state.userName
                font.family: $mainfont
                font.pixelSize: $state.windowFontSize["normal"]
                color: "#333333"
            }
        }

        UserPopRow {
            labelWidth: pop.labelWidth
            label: qsTr("邮箱：")
            Column {
                spacing: 2
                PasswdInput {
                    id: emailInput
                    objectName: "emailInput"
                    width: 300
                    height: 30
                    encypt: false
                    placeholder: qsTr("请输入邮箱")
                    fontSize: $state.windowFontSize["normal"]
                    highlightColor: "#0052d9"
                    error: pop.emailError
                    onTextChange: pop.emailError = !Logic.isEmail(text)
                    onEnterPress: pop.sure()
                }
                Text {
                    objectName: "emailHint"
                    visible: pop.emailError
                    text: qsTr("请输入正确的邮箱")
                    font.family: $mainfont
                    font.pixelSize: 12
                    color: "#ff4d4f"
                }
            }
        }

        UserPopRow {
            labelWidth: pop.labelWidth
            label: qsTr("验证码：")
            PasswdInput {
                id: codeInput
                objectName: "codeInput"
                width: 210
                height: 30
                encypt: false
                placeholder: qsTr("请输入验证码")
                errorText: qsTr("请填写此项")
                fontSize: $state.windowFontSize["normal"]
                highlightColor: "#0052d9"
                onTextChange: if (text !== "") error = false
                onEnterPress: pop.sure()
            }
            LoginCodeButton {
                id: codeButton
                objectName: "codeButton"
                width: Math.max(80, implicitWidth)
                height: 30
                fontSize: $state.windowFontSize["small"]
                normalBgColor: "#0052d9"
                hoverBgColor: "#880052d9"
                disableBgColor: "#40000000"
                controller: $dispatch.Ctrl_UserInfo
                pendingCode: 401
                sentCode: 400
                action: "sendBindEmailCode"
                email: emailInput.value
                emailUsable: email !== "" && !pop.emailError
                onEmailRefused: {
                    pop.emailError = true
                    emailInput.setFocus(true)
                }
            }
        }
    }
}
