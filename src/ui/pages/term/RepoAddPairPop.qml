import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../components"

// Adds an entry to a base, or edits one when repoSentId is set.
Popup {
    id: root
    property int ctrl: 0
    property string repoId: ""
    property string repoSentId: ""
    property string initSource: ""
    property string initTarget: ""
    property string editTitle: ""
    property string createTitle: ""
    property string sourcePlaceholder: ""
    property string targetPlaceholder: ""
    // The pop-up's height and its text boxes' where the window has room for them.
    property int fullHeight: 340
    property int fullAreaHeight: 80
    // The height the window leaves the pop-up. Where it is less than the full height, the
    // text boxes give up height first, down to two lines each; then the gap above the
    // buttons, which stay whole.
    property real room: fullHeight
    readonly property real leastAreaHeight: Math.min(fullAreaHeight, Math.ceil(2 * boxFont.height
                                                     + sourceArea.topPadding + sourceArea.bottomPadding) + 2)
    readonly property real leastHeight: Math.min(fullHeight, form.y + 2 * leastAreaHeight + form.spacing + 16
                                                 + buttons.height + buttons.anchors.bottomMargin)
    readonly property real areaHeight: Math.max(leastAreaHeight, fullAreaHeight - (fullHeight - height) / 2)
    // The labels' column is 40 wide, wider where a label needs it (keeping its gap to the
    // boxes); the boxes take what is left of the pop-up's width.
    readonly property real labelWidth: Math.max(40, Math.ceil(sourceLabel.implicitWidth),
                                                Math.ceil(targetLabel.implicitWidth))
    readonly property real boxWidth: 430 - (labelWidth - 40)
    readonly property alias sourceText: sourceArea.text
    readonly property alias targetText: targetArea.text
    // A side left empty (or only spaces): named in its box until it changes.
    property bool sourceError: false
    property bool targetError: false

    function accept() {
        var source = sourceArea.text
        var target = targetArea.text
        // The service refuses a side of only spaces; the pop-up stays open for a fix.
        sourceError = source.trim() === ""
        targetError = target.trim() === ""
        if (sourceError || targetError) {
            (sourceError ? sourceArea : targetArea).forceActiveFocus()
            return
        }
        if (repoSentId !== "")
            $dispatch.run(ctrl, "updateRepoSent", [repoSentId, repoId, source, target])
        else
            $dispatch.run(ctrl, "addRepoSent", [repoId, source, target])
        close()
    }

    width: 520
    height: Math.max(leastHeight, Math.min(fullHeight, room))
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 0
    background: Rectangle { color: "white"; radius: 4 }

    onOpened: {
        sourceArea.text = initSource
        targetArea.text = initTarget
        sourceError = false
        targetError = false
        sourceArea.forceActiveFocus()
    }

    // Return makes a new line in the boxes: Ctrl+Return saves.
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: root.opened
        onActivated: root.accept()
    }

    FocusReturn { popup: root }

    FontMetrics {
        id: boxFont
        font: sourceArea.font
    }

    Text {
        textFormat: Text.PlainText
        objectName: "pairPopTitle"
        x: 20
        y: 16
        text: root.repoSentId !== "" ? root.editTitle : root.createTitle
        font.family: $mainfont
        font.pixelSize: 16
        font.bold: true
        color: "#333333"
    }
    IconButton {
        objectName: "pairPopClose"
        x: parent.width - width - 16
        y: 14
        icon: 0xe61a
        size: 18
        onClicked: root.close()
    }

    Column {
        id: form
        x: 20
        y: 56
        spacing: 16
        Row {
            spacing: 8
            Text {
                id: sourceLabel
                width: root.labelWidth
                height: root.areaHeight
                topPadding: 6
                text: qsTr("原文：")
                font.family: $mainfont
                font.pixelSize: 14
                color: "#333333"
            }
            Rectangle {
                width: root.boxWidth
                height: root.areaHeight
                radius: 2
                border.width: 1
                border.color: root.sourceError ? "#ff4d4f" : sourceArea.activeFocus ? "#366CB3" : "#e5e5e5"
                ScrollView {
                    anchors.fill: parent
                    anchors.margins: 1
                    clip: true
                    PTextArea {
                        id: sourceArea
                        objectName: "pairSourceArea"
                        wrapMode: TextEdit.Wrap
                        placeholderText: root.sourcePlaceholder
                        font.family: $mainfont
                        font.pixelSize: 14
                        onTextChanged: root.sourceError = false
                    }
                }
                // In the box's corner, so the form keeps its layout.
                Text {
                    objectName: "pairSourceHint"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 6
                    visible: root.sourceError
                    text: qsTr("请填写此项")
                    textFormat: Text.PlainText
                    font.family: $mainfont
                    font.pixelSize: $state.windowFontSize["small"]
                    color: "#ff4d4f"
                }
            }
        }
        Row {
            spacing: 8
            Text {
                id: targetLabel
                width: root.labelWidth
                height: root.areaHeight
                topPadding: 6
                text: qsTr("译文：")
                font.family: $mainfont
                font.pixelSize: 14
                color: "#333333"
            }
            Rectangle {
                width: root.boxWidth
                height: root.areaHeight
                radius: 2
                border.width: 1
                border.color: root.targetError ? "#ff4d4f" : targetArea.activeFocus ? "#366CB3" : "#e5e5e5"
                ScrollView {
                    anchors.fill: parent
                    anchors.margins: 1
                    clip: true
                    PTextArea {
                        id: targetArea
                        objectName: "pairTargetArea"
                        wrapMode: TextEdit.Wrap
                        placeholderText: root.targetPlaceholder
                        font.family: $mainfont
                        font.pixelSize: 14
                        onTextChanged: root.targetError = false
                    }
                }
                // In the box's corner, so the form keeps its layout.
                Text {
                    objectName: "pairTargetHint"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 6
                    visible: root.targetError
                    text: qsTr("请填写此项")
                    textFormat: Text.PlainText
                    font.family: $mainfont
                    font.pixelSize: $state.windowFontSize["small"]
                    color: "#ff4d4f"
                }
            }
        }
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        spacing: 12
        Button {
            objectName: "pairPopCancel"
            text: qsTr("取消")
            onClicked: root.close()
        }
        Button {
            objectName: "pairPopOk"
            text: qsTr("确定")
            highlighted: true
            onClicked: root.accept()
        }
    }
}
