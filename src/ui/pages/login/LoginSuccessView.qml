import QtQuick 2.15
import "../../components"

// The end of a reset or a registration: back to the sign-in form from here.
Item {
    id: view

    property string title: ""
    property string firstLine: ""
    property string secondLine: ""
    property string buttonText: ""
    property color highlight: "#0052d9"

    // The form under this view is hidden and must not take the keys: the button
    // does, so that Return goes back to the sign-in form.
    onVisibleChanged: if (visible) okButton.forceActiveFocus()
    Component.onCompleted: if (visible) okButton.forceActiveFocus()
    Keys.onEscapePressed: view.done()

    function done() {
        $state.loginCurPage = "login"
        $state.retcode = 0
    }

    Text {
        textFormat: Text.PlainText
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.top: parent.top
        anchors.topMargin: 20
        text: view.title
        font.family: $mainfont
        font.pixelSize: $state.windowFontSize["largeTitle"]
        font.bold: true
        color: "#333333"
    }

    Column {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -30

        Repeater {
            model: [view.firstLine, view.secondLine]
            Text {
                textFormat: Text.PlainText
                width: view.width
                height: 30
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: modelData
                font.family: $mainfont
                font.pixelSize: $state.windowFontSize["normal"]
                color: "#333333"
            }
        }
    }

    TitleButton {
        id: okButton
        objectName: "successButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 60
        width: 160
        height: 40
        title: view.buttonText
        normalBgColor: view.highlight
        hoverBgColor: Qt.rgba(view.highlight.r, view.highlight.g, view.highlight.b, 0.53)
        onClicked: view.done()
    }
}
