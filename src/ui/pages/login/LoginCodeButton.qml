import QtQuick 2.15
import "../../components"

// "Get code" with its count-down, driven by the controller's retcode: pendingCode while
// the request is in flight, sentCode while the count-down runs. The count itself
// belongs to the button and starts again at countdownFrom with each request.
TitleButton {
    id: button

    property int pendingCode: 0
    property int sentCode: 0
    property string action: ""
    property string email: ""
    property int controller: $dispatch.Ctrl_UserLogin
    // When false a click only reports the address as unusable.
    property bool emailUsable: email !== ""
    property real countdownFrom: 60
    property real codeTime: countdownFrom
    readonly property bool counting: $state.retcode === sentCode

    signal emailRefused()

    title: qsTr("获取验证码")
    disable: counting
    textPadding: 6

    onClicked: {
        if (!emailUsable) {
            emailRefused()
            return
        }
        if ($state.retcode === pendingCode)
            return
        codeTime = countdownFrom
        $dispatch.run(controller, action, [email])
    }

    Timer {
        interval: 500
        repeat: true
        running: button.counting
        onTriggered: {
            button.codeTime -= 0.5
            if (button.codeTime > 0) {
                button.title = Math.floor(button.codeTime) + qsTr("s后重新获取")
            } else {
                button.title = qsTr("获取验证码")
                $state.retcode = 0
            }
        }
    }
}
