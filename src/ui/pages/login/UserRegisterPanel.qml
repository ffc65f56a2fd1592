import QtQuick 2.15
import "../../components"
import "../../components/FontScale.js" as FontScale
import "../../components/FormLogic.js" as FormLogic

// Registration with an e-mailed code.
Item {
    id: panel

    FontMetrics {
        id: labelFont
        font.family: $mainfont
        font.pixelSize: $state.windowFontSize["normal"]
    }

    readonly property real xScale: $state.windowWidthScale
    readonly property real yScale: $state.windowHeightScale
    readonly property bool isEnglish: $state.language === "en"
    readonly property color highlight: theme.active ? "#000000" : "#0052d9"
    readonly property real rowHeight: 24 + 20 * yScale
    // The labels share one column: its usual width, or the widest label's.
    readonly property real labelWidth: labelFont.font.pixelSize > 0
                                       && FontScale.widest((isEnglish ? 80 : 20) + 20 * xScale, labelFont,
                                                           [qsTr("用户名"), qsTr("邮箱"), qsTr("验证码"), qsTr("密码")])
    readonly property real fieldWidth: (isEnglish ? 50 : 110) + 200 * xScale
    // Name and code are left to the controller's checks.
    readonly property bool canSubmit: emailInput.value !== "" && passwdInput.value !== ""

    // Return in any field submits; an empty required field says so and takes the focus.
    // Once the success view covers the form, nothing is sent again.
    function submit() {
        if (!form.visible)
            return
        var empty = FormLogic.checkRequired([emailInput, passwdInput])
        if (empty) {
            empty.setFocus(true)
            return
        }
        $state.retcode = 0
        $dispatch.run($dispatch.Ctrl_UserLogin, "addRegisterUser",
                      [nameInput.value, emailInput.value, codeInput.value, passwdInput.value])
    }

    // The widest row with a margin each side: the sign-in panel grows to it at a large font.
    implicitWidth: rows.width + 2 * 16

    ThemeLatch { id: theme }

    Keys.onEscapePressed: $state.loginCurPage = "login"
    Component.onCompleted: nameInput.setFocus(true)

    Item {
        id: form
        objectName: "form"
        anchors.fill: parent
        visible: $state.retcode !== 300

        Column {
            id: rows
            anchors.top: parent.top
            anchors.topMargin: 10
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 15 + 10 * panel.yScale

            LoginFieldRow {
                height: panel.rowHeight
                labelWidth: panel.labelWidth
                label: qsTr("用户名")
                PasswdInput {
                    id: nameInput
                    objectName: "nameInput"
                    width: panel.fieldWidth
                    height: parent.height
                    encypt: false
                    fontSize: $state.windowFontSize["normal"]
                    highlightColor: panel.highlight
                    onEnterPress: panel.submit()
                }
            }

            LoginFieldRow {
                height: panel.rowHeight
                labelWidth: panel.labelWidth
                label: qsTr("邮箱")
                PasswdInput {
                    id: emailInput
                    objectName: "emailInput"
                    width: panel.fieldWidth
                    height: parent.height
                    encypt: false
                    fontSize: $state.windowFontSize["normal"]
                    highlightColor: panel.highlight
                    onEnterPress: panel.submit()
                    errorText: qsTr("请填写此项")
                    onTextChange: if (text !== "") error = false
                }
            }

            LoginFieldRow {
                height: panel.rowHeight
                labelWidth: panel.labelWidth
                label: qsTr("验证码")
                PasswdInput {
                    id: codeInput
                    objectName: "codeInput"
                    width: (panel.isEnglish ? 10 : 70) + 150 * panel.xScale
                    height: parent.height
                    encypt: false
                    fontSize: $state.windowFontSize["normal"]
                    highlightColor: panel.highlight
                    onEnterPress: panel.submit()
                }
                LoginCodeButton {
                    objectName: "codeButton"
                    // Wide enough for the count-down text.
                    width: Math.max(10 + 60 * panel.xScale, implicitWidth)
                    height: parent.height
                    fontSize: $state.windowFontSize["small"]
                    normalBgColor: panel.highlight
                    hoverBgColor: theme.active ? "#88000000" : "#880052d9"
                    pendingCode: 301
                    sentCode: 310
                    action: "sendAddBindEmailCode"
                    email: emailInput.value
                }
            }

            LoginFieldRow {
                height: panel.rowHeight
                labelWidth: panel.labelWidth
                label: qsTr("密码")
                PasswdInput {
                    id: passwdInput
                    objectName: "passwdInput"
                    width: panel.fieldWidth
                    height: parent.height
                    canPlain: true
                    fontSize: $state.windowFontSize["normal"]
                    highlightColor: panel.highlight
                    onEnterPress: panel.submit()
                    errorText: qsTr("请填写此项")
                    onTextChange: if (text !== "") error = false
                }
            }
        }

        TitleButton {
            id: submitButton
            objectName: "submitButton"
            anchors.top: rows.bottom
            anchors.topMargin: 15 + 10 * panel.yScale
            anchors.horizontalCenter: parent.horizontalCenter
            width: 170 + 200 * panel.xScale
            height: panel.rowHeight
            title: qsTr("注册")
            fontSize: $state.windowFontSize["large"]
            normalBgColor: panel.highlight
            hoverBgColor: theme.active ? "#88000000" : "#880052d9"
            disable: !panel.canSubmit
            onClicked: panel.submit()
        }

        LiteButton {
            objectName: "backLink"
            anchors.top: submitButton.bottom
            anchors.topMargin: 15 * panel.yScale
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("返回登录")
            normalColor: "#7f7f7f"
            hoverColor: panel.highlight
            onClicked: $state.loginCurPage = "login"
        }
    }

    LoginSuccessView {
        objectName: "successView"
        anchors.fill: parent
        visible: $state.retcode === 300
        highlight: panel.highlight
        title: qsTr("注册成功")
        firstLine: qsTr("欢迎使用诺凡澄言智书，您已注册成功。")
        secondLine: qsTr("将返回登录界面，开始澄言智书之旅！")
        buttonText: qsTr("确定")
    }
}
