import QtQuick 2.15
import QtQuick.Controls 2.15
import "DialogLogic.js" as DialogLogic
import "RichText.js" as RichText

// A tip that closes by itself 2 s after it opens; closing answers sure, once.
Popup {
    id: root
    property string title: ""
    property string message: ""
    property string type: "info"
    property int hudTag: -1
    property bool autoDestroy: false
    property int showTime: 2000
    readonly property bool answered: d.answered

    signal sureTap()

    function answer() {
        if (d.answered)
            return
        d.answered = true
        sureTap()
        if (hudTag >= 0)
            $state.windowHudSureTap(hudTag)
    }

    QtObject {
        id: d
        property bool answered: false
        readonly property real windowWidth: root.Overlay.overlay ? root.Overlay.overlay.width
                                                                 : root.parent ? root.parent.width : 0
    }

    FontMetrics { id: titleMetrics; font: liteTitle.font }
    FontMetrics { id: messageMetrics; font: liteMessage.font }

    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose
    // The window's share, widened where its longest word between the margins needs more.
    width: DialogLogic.popupWidth(d.windowWidth,
                                  16 + 30 + Math.max(DialogLogic.longestWord(titleMetrics, liteTitle.text),
                                                     DialogLogic.longestWord(messageMetrics, liteMessage.text)),
                                  d.windowWidth)
    x: parent ? (parent.width - width) / 2 : 0
    y: 64
    padding: 0

    onOpened: timer.start()
    onAboutToHide: { timer.stop(); answer() }
    onClosed: if (autoDestroy) root.destroy()

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "y"; from: 44; to: 64; duration: 200; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 }
        }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150 }
    }

    Timer {
        id: timer
        interval: root.showTime
        onTriggered: root.close()
    }

    background: Rectangle {
        objectName: "liteBackground"
        color: DialogLogic.liteColor(root.type)
        radius: 4
    }

    contentItem: Item {
        implicitHeight: body.implicitHeight

        Column {
            id: body
            x: 16
            width: parent.width - 16 - 30
            topPadding: 10
            bottomPadding: 10
            spacing: 4
            Text {
                id: liteTitle
                objectName: "liteTitle"
                width: parent.width
                text: RichText.sanitize(root.title)
                textFormat: Text.StyledText
                wrapMode: Text.Wrap
                font.family: $mainfont
                font.pixelSize: $state.windowFontSize["normal"]
                font.bold: true
                color: "white"
            }
            Text {
                id: liteMessage
                objectName: "liteMessage"
                width: parent.width
                visible: root.message !== ""
                text: RichText.sanitize(root.message)
                textFormat: Text.StyledText
                wrapMode: Text.Wrap
                font.family: $mainfont
                font.pixelSize: $state.windowFontSize["small"]
                color: "white"
            }
        }

        IconButton {
            objectName: "closeIcon"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 6
            icon: 0xe61a
            size: 14
            normalColor: "white"
            hoverColor: "#e0ffffff"
            selectColor: "white"
            onClicked: root.close()
        }
    }
}
