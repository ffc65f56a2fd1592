import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../components"
import "RepoLogic.js" as RepoLogic

// Creates a base: name, language direction and whether it may be used both ways.
Popup {
    id: root
    property int ctrl: 0
    property string titleText: ""
    property string namePlaceholder: ""
    readonly property bool isEnglish: $state.language === "en"
    readonly property int labelWidth: isEnglish ? 130 : 100
    readonly property string nameValue: nameInput.value

    function accept() {
        var name = nameInput.value
        // Empty or only spaces: named at the field rather than a click that does nothing.
        if (name.trim() === "") {
            nameInput.error = true
            nameInput.setFocus(true)
            return
        }
        $dispatch.run(ctrl, "addRepo", [name, sourceSelect.currentValue === undefined ? "" : String(sourceSelect.currentValue),
                                        targetSelect.currentValue === undefined ? "" : String(targetSelect.currentValue),
                                        reverseSelect.currentValue === "yes"])
        close()
    }

    // Its height where the window has room for it. Where the window leaves less
    // (`room`), the gap above the buttons gives it up; the buttons stay whole.
    property int fullHeight: 300
    property real room: fullHeight
    readonly property real leastHeight: Math.min(fullHeight, form.y + form.height + 16 + buttons.height
                                                 + buttons.anchors.bottomMargin)

    width: 520
    height: Math.max(leastHeight, Math.min(fullHeight, room))
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 0
    background: Rectangle { color: "white"; radius: 4 }

    // A new base starts from the language pair of the text page ("auto" detection
    // is no language a base can have: the first entry then stays).
    function selectTextPagePair() {
        var source = sourceSelect.indexOfValue($state.textTransSourceLang)
        if (source >= 0)
            sourceSelect.currentIndex = source
        var target = targetSelect.indexOfValue($state.textTransTargetLang)
        if (target >= 0)
            targetSelect.currentIndex = target
    }

    onOpened: {
        nameInput.setValue("")
        nameInput.error = false
        selectTextPagePair()
        nameInput.setFocus(true)
    }

    FocusReturn { popup: root }

    Text {
        textFormat: Text.PlainText
        objectName: "groupPopTitle"
        x: 20
        y: 16
        text: root.titleText
        font.family: $mainfont
        font.pixelSize: 16
        font.bold: true
        color: "#333333"
    }
    IconButton {
        objectName: "groupPopClose"
        x: parent.width - width - 16
        y: 14
        icon: 0xe61a
        size: 18
        onClicked: root.close()
    }

    Column {
        id: form
        x: 20
        y: 60
        spacing: 20

        Row {
            spacing: 10
            Text {
                width: root.labelWidth
                height: 36
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignVCenter
                text: qsTr("名称：")
                font.family: $mainfont
                font.pixelSize: 14
                color: "#333333"
            }
            PasswdInput {
                id: nameInput
                objectName: "groupNameInput"
                width: 300
                encypt: false
                fontSize: 14
                placeholder: root.namePlaceholder
                errorText: qsTr("请填写此项")
                onTextChange: error = text === ""
                onEnterPress: root.accept()
            }
        }
        Row {
            spacing: 10
            Text {
                width: root.labelWidth
                height: 30
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignVCenter
                text: qsTr("语言方向：")
                font.family: $mainfont
                font.pixelSize: 14
                color: "#333333"
            }
            DropSelect {
                id: sourceSelect
                objectName: "groupSourceSelect"
                width: 120
                textRole: "text"
                valueRole: "value"
                model: RepoLogic.sourceList($state.textTransLangData, root.isEnglish)
            }
            Text {
                height: 30
                verticalAlignment: Text.AlignVCenter
                text: "-"
                color: "#333333"
            }
            DropSelect {
                id: targetSelect
                objectName: "groupTargetSelect"
                width: 120
                textRole: "text"
                valueRole: "value"
                model: RepoLogic.targetList($state.textTransLangData, sourceSelect.currentValue, root.isEnglish)
            }
        }
        Row {
            spacing: 10
            Text {
                width: root.labelWidth
                height: 30
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignVCenter
                text: qsTr("可双向使用：")
                font.family: $mainfont
                font.pixelSize: 14
                color: "#333333"
            }
            DropSelect {
                id: reverseSelect
                objectName: "groupReverseSelect"
                width: 120
                textRole: "text"
                valueRole: "value"
                model: [{ "text": qsTr("是"), "value": "yes" }, { "text": qsTr("否"), "value": "no" }]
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
            objectName: "groupPopCancel"
            text: qsTr("取消")
            onClicked: root.close()
        }
        Button {
            objectName: "groupPopOk"
            text: qsTr("确定")
            highlighted: true
            onClicked: root.accept()
        }
    }
}
