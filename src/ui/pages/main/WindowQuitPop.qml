import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../components"

// Asks what closing the main window should do: keep running out of sight, or quit.
// Where the desktop has no tray the first choice minimizes instead of hiding.
Popup {
    id: root

    property bool trayAvailable: true
    readonly property real xScale: $state.windowWidthScale
    readonly property real yScale: $state.windowHeightScale
    readonly property bool keepRunning: keepOption.checked

    signal hideWindow(bool remember)
    signal closeWindow(bool remember)

    function accept() {
        var remember = rememberCheck.checked
        close()
        if (keepOption.checked)
            hideWindow(remember)
        else
            closeWindow(remember)
    }

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.max(320 + 100 * xScale, body.implicitWidth + 2 * body.x)
    height: Math.max(180 + 100 * yScale, body.implicitHeight + buttons.height + 40 * yScale)
    padding: 0

    // Each opening starts from the first choice, unremembered.
    onAboutToShow: {
        keepOption.checked = true
        quitOption.checked = false
        rememberCheck.checked = false
    }
    onOpened: keepOption.forceActiveFocus()

    background: Rectangle {
        color: "white"
        radius: 5
    }
    Overlay.modal: Rectangle { color: "#59000000" }

    contentItem: FocusScope {
        focus: true

        FocusReturn { popup: root }

        Keys.onReturnPressed: root.accept()
        Keys.onEnterPressed: root.accept()
        // Arrow keys move between the two choices, as in a radio group.
        Keys.onUpPressed: { keepOption.checked = true; quitOption.checked = false }
        Keys.onDownPressed: { quitOption.checked = true; keepOption.checked = false }

        Column {
            id: body
            x: 20 * root.xScale
            y: 16 * root.yScale
            spacing: 14 * root.yScale

            Text {
                objectName: "quitPopTitle"
                text: qsTr("退出方式")
                font.family: $mainfont
                font.pixelSize: $state.windowFontSize["large"]
                font.bold: true
                color: "#303133"
            }
            PRadioButton {
                id: keepOption
                objectName: "quitPopKeep"
                checked: true
                text: root.trayAvailable ? qsTr("最小化到托盘，不退出程序") : qsTr("最小化，不退出程序")
                textSize: $state.windowFontSize["normal"]
                onClicked: { checked = true; quitOption.checked = false }
            }
            PRadioButton {
                id: quitOption
                objectName: "quitPopQuit"
                text: qsTr("退出程序")
                textSize: $state.windowFontSize["normal"]
                onClicked: { checked = true; keepOption.checked = false }
            }
            CheckButton {
                id: rememberCheck
                objectName: "quitPopRemember"
                text: qsTr("记住当前选择，近期不提示")
                textSize: $state.windowFontSize["medium"]
                checkSize: 12
            }
        }

        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 20 * root.xScale
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16 * root.yScale
            spacing: 10 * root.xScale

            TitleButton {
                objectName: "quitPopOk"
                height: 24 + 8 * root.yScale
                autoWidth: true
                textPadding: 14 * root.xScale
                title: qsTr("确定")
                fontSize: $state.windowFontSize["normal"]
                normalBgColor: "#0052d9"
                hoverBgColor: "#2e6ee6"
                onClicked: root.accept()
            }
            TitleButton {
                objectName: "quitPopCancel"
                height: 24 + 8 * root.yScale
                autoWidth: true
                textPadding: 14 * root.xScale
                title: qsTr("取消")
                fontSize: $state.windowFontSize["normal"]
                normalBgColor: "white"
                hoverBgColor: "#f5f7fa"
                titleColor: "#333333"
                hoverTitleColor: "#0052d9"
                borderColor: "#dcdfe6"
                borderHoverColor: "#0052d9"
                onClicked: root.close()
            }
        }

        IconButton {
            objectName: "quitPopClose"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 8
            icon: 0xe61a
            size: 16
            normalColor: "#909399"
            hoverColor: "#e44345"
            selectColor: "#e44345"
            onClicked: root.close()
        }
    }
}
