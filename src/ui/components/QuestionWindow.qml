import QtQuick 2.15
import QtQuick.Controls 2.15
import "DialogLogic.js" as DialogLogic
import "RichText.js" as RichText

// A modal question box. Every way of closing answers exactly once: the buttons as
// labelled, Enter/Return as the confirming button drawn as the default, any other close (icon, Escape, outside press, the
// watcher) as cancel when there is a second button, else as sure.
Popup {
    id: root
    property string title: ""
    property string message: ""
    property string type: "warning"
    property string sureBtnText: qsTr("好的")
    property string cancelBtnText: ""
    property int hudTag: -1
    property bool autoDestroy: false
    readonly property bool answered: d.answered
    readonly property real xScale: $state.windowWidthScale
    readonly property real yScale: $state.windowHeightScale

    signal sureTap()
    signal cancelTap()

    function answer(sure) {
        if (d.answered)
            return
        d.answered = true
        if (sure) {
            sureTap()
            if (hudTag >= 0)
                $state.windowHudSureTap(hudTag)
        } else {
            cancelTap()
            if (hudTag >= 0)
                $state.windowHudCancelTap(hudTag)
        }
    }

    QtObject {
        id: d
        property bool answered: false
        // The popup stands over its whole window, so the window is the parent it takes a share of.
        readonly property real windowWidth: root.Overlay.overlay ? root.Overlay.overlay.width
                                                                 : root.parent ? root.parent.width : 0
    }

    FontMetrics { id: titleMetrics; font: titleText.font }
    FontMetrics { id: messageMetrics; font: messageText.font }

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    // The window's share, widened where its longest word beside the icon, or its
    // buttons, need more.
    width: DialogLogic.popupWidth(d.windowWidth,
                                  Math.max(textColumn.chrome + Math.max(DialogLogic.longestWord(titleMetrics, titleText.text),
                                                                        DialogLogic.longestWord(messageMetrics, messageText.text)),
                                           buttons.implicitWidth + 40 * xScale),
                                  d.windowWidth)
    padding: 0

    onAboutToHide: answer(cancelBtnText === "")
    onClosed: if (autoDestroy) root.destroy()

    background: Rectangle {
        color: "white"
        radius: 5
    }

    Overlay.modal: Rectangle { color: "#59000000" }

    contentItem: FocusScope {
        id: content
        focus: true
        implicitHeight: body.implicitHeight

        FocusReturn { popup: root }

        Keys.onReturnPressed: { root.answer(true); root.close() }
        Keys.onEnterPressed: { root.answer(true); root.close() }

        Column {
            id: body
            width: parent.width
            topPadding: 20 * root.yScale
            bottomPadding: 16 * root.yScale
            spacing: 18 * root.yScale

            Row {
                x: 20 * root.xScale
                width: parent.width - 2 * x
                spacing: 14

                Image {
                    objectName: "dialogIcon"
                    width: 32
                    height: 32
                    source: DialogLogic.iconSource(root.type)
                    sourceSize: Qt.size(64, 64)
                    smooth: true
                    mipmap: true
                }

                Column {
                    id: textColumn
                    // The room around the words: margins, the icon and its gap.
                    readonly property real chrome: 2 * 20 * root.xScale + 32 + 14 + 16
                    width: parent.width - 32 - 14 - 16
                    spacing: 8
                    Text {
                        id: titleText
                        objectName: "dialogTitle"
                        width: parent.width
                        text: RichText.sanitize(root.title)
                        textFormat: Text.StyledText
                        wrapMode: Text.Wrap
                        font.family: $mainfont
                        font.pixelSize: $state.windowFontSize["large"]
                        font.bold: true
                        color: "#303133"
                    }
                    Text {
                        id: messageText
                        objectName: "dialogMessage"
                        width: parent.width
                        visible: root.message !== ""
                        text: RichText.sanitize(root.message)
                        textFormat: Text.StyledText
                        wrapMode: Text.Wrap
                        font.family: $mainfont
                        font.pixelSize: $state.windowFontSize["normal"]
                        color: "#606266"
                    }
                }
            }

            Row {
                id: buttons
                anchors.right: parent.right
                anchors.rightMargin: 20 * root.xScale
                spacing: 10 * root.xScale
                layoutDirection: Qt.RightToLeft

                TitleButton {
                    objectName: "sureButton"
                    height: 24 + 8 * root.yScale
                    autoWidth: true
                    textPadding: 14 * root.xScale
                    title: root.sureBtnText
                    fontSize: $state.windowFontSize["normal"]
                    normalBgColor: "#0052d9"
                    hoverBgColor: "#2e6ee6"
                    titleColor: "white"
                    onClicked: { root.answer(true); root.close() }
                }
                TitleButton {
                    objectName: "cancelButton"
                    visible: root.cancelBtnText !== ""
                    height: 24 + 8 * root.yScale
                    autoWidth: true
                    textPadding: 14 * root.xScale
                    title: root.cancelBtnText
                    fontSize: $state.windowFontSize["normal"]
                    normalBgColor: "white"
                    hoverBgColor: "#f5f7fa"
                    titleColor: "#333333"
                    hoverTitleColor: "#0052d9"
                    borderColor: "#dcdfe6"
                    borderHoverColor: "#0052d9"
                    onClicked: { root.answer(false); root.close() }
                }
            }
        }

        IconButton {
            objectName: "closeIcon"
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
