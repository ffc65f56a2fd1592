import QtQuick 2.15
import "../../components"
import "../../components/FormLogic.js" as FormLogic

Item {
    id: form

    // Down to the foot of the options under the button.
    implicitHeight: options.y + options.height

    readonly property real xScale: $state.windowWidthScale
    readonly property real yScale: $state.windowHeightScale
    readonly property bool isEnglish: $state.language === "en"
    readonly property color highlight: theme.active ? "#000000" : "#0052d9"

    // An empty field is named at the field and takes the focus; nothing is sent.
    function submit() {
        var empty = FormLogic.checkRequired([nameInput, passwdInput])
        if (empty) {
            empty.setFocus(true)
            return
        }
        $dispatch.run($dispatch.Ctrl_UserLogin, "login",
                      [nameInput.value, passwdInput.value, autoLogin.checked])
        passwdInput.setValue("")
        passwdInput.setFocus(true)
    }

    function openPage(name) {
        $state.retcode = 0
        $state.loginCurPage = name
    }

    ThemeLatch { id: theme }

    // Typing starts in the first empty field.
    Component.onCompleted: (nameInput.value === "" ? nameInput : passwdInput).setFocus(true)

    Text {
        id: title
        anchors.top: parent.top
        anchors.topMargin: 30 * form.yScale
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("账号密码登录")
        font.family: $mainfont
        font.pixelSize: $state.windowFontSize["largeTitle"]
        font.bold: true
        color: "#333333"
    }

    Text {
        id: subtitle
        anchors.top: title.bottom
        anchors.topMargin: 10 * form.yScale
        anchors.horizontalCenter: parent.horizontalCenter
        textFormat: Text.StyledText
        text: theme.active ? qsTr("推荐使用<font color='#000000'>社交账号</font>登录，防止盗号")
                           : qsTr("推荐使用<font color='#0052d9'>社交账号</font>登录，防止盗号")
        font.family: $mainfont
        font.pixelSize: $state.windowFontSize["small"]
        color: "#7f7f7f"
    }

    Column {
        id: fields
        anchors.top: subtitle.bottom
        anchors.topMargin: 40 * form.yScale
        anchors.left: parent.left
        anchors.leftMargin: 80 * form.xScale
        anchors.right: parent.right
        anchors.rightMargin: 80 * form.xScale
        spacing: 10 + 10 * form.yScale

        PasswdInput {
            id: nameInput
            objectName: "nameInput"
            width: parent.width
            height: 24 + 20 * form.yScale
            encypt: false
            textAlign: Text.AlignHCenter
            fontSize: $state.windowFontSize["normal"]
            placeholder: qsTr("支持用户名/邮箱登录")
            initValue: $state.loginName
            highlightColor: form.highlight
            errorText: qsTr("请输入用户名或邮箱")
            onTextChange: if (text !== "") error = false
            onEnterPress: form.submit()
        }

        PasswdInput {
            id: passwdInput
            objectName: "passwdInput"
            width: parent.width
            height: 24 + 20 * form.yScale
            canPlain: true
            textAlign: Text.AlignHCenter
            fontSize: $state.windowFontSize["normal"]
            placeholder: qsTr("密码")
            highlightColor: form.highlight
            errorText: qsTr("请输入密码")
            onTextChange: if (text !== "") error = false
            onEnterPress: form.submit()
        }

        TitleButton {
            objectName: "loginButton"
            width: parent.width
            height: 24 + 20 * form.yScale
            title: qsTr("登录")
            fontSize: $state.windowFontSize["large"]
            normalBgColor: form.highlight
            hoverBgColor: theme.active ? "#88000000" : "#880052d9"
            onClicked: form.submit()
        }
    }

    // "Remember me" at the left and the links at the right on one line where both fit;
    // where they do not, the links go to a line of their own under the check box.
    Item {
        id: options
        objectName: "loginOptions"
        readonly property real sideMargin: (form.isEnglish ? 12 : 30) * form.xScale
        readonly property bool oneLine: autoLogin.implicitWidth + 12 + links.implicitWidth <= width - 2 * sideMargin
        anchors.top: fields.bottom
        anchors.topMargin: 40 * form.yScale
        anchors.left: parent.left
        anchors.right: parent.right
        height: oneLine ? Math.max(autoLogin.implicitHeight, links.implicitHeight)
                        : autoLogin.implicitHeight + 8 + links.implicitHeight

        CheckButton {
            id: autoLogin
            objectName: "autoLoginCheck"
            x: options.sideMargin
            y: options.oneLine ? (options.height - height) / 2 : 0
            text: qsTr("下次自动登录")
            textSize: $state.windowFontSize[form.isEnglish ? "small" : "medium"]
            checkColor: form.highlight
        }

        Row {
            id: links
            x: options.oneLine ? options.width - options.sideMargin - width : options.sideMargin
            y: options.oneLine ? (options.height - height) / 2 : autoLogin.implicitHeight + 8
            spacing: 8

            LiteButton {
                objectName: "forgetLink"
                text: qsTr("忘记密码？")
                font.pixelSize: $state.windowFontSize[form.isEnglish ? "small" : "medium"]
                normalColor: "#7f7f7f"
                hoverColor: form.highlight
                onClicked: form.openPage("forget")
            }
            Rectangle { width: 1; height: 12; anchors.verticalCenter: parent.verticalCenter; color: "#d7d7d7" }
            LiteButton {
                objectName: "registerLink"
                text: qsTr("注册新账号")
                font.pixelSize: $state.windowFontSize[form.isEnglish ? "small" : "medium"]
                normalColor: "#7f7f7f"
                hoverColor: form.highlight
                onClicked: form.openPage("register")
            }
            Rectangle { width: 1; height: 12; anchors.verticalCenter: parent.verticalCenter; color: "#d7d7d7" }
            LiteButton {
                objectName: "feedbackLink"
                text: qsTr("意见反馈")
                font.pixelSize: $state.windowFontSize[form.isEnglish ? "small" : "medium"]
                normalColor: "#7f7f7f"
                hoverColor: form.highlight
                onClicked: $dispatch.run($dispatch.Ctrl_Global, "openWebUrl", [$webBase + "/feedback", false])
            }
        }
    }
}
