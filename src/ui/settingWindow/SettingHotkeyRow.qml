import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"
import "./SettingLogic.js" as SettingLogic

// One hot key: modifier, "+", key. Any change installs the pair as it stands; the
// selection starts from the key really in force (State's display text). A pair the
// desktop refuses leaves the earlier key in force: the drop-downs go back to it and
// a tip over them says why.
SettingRow {
    id: row
    objectName: hotkeyName + "Row"
    property string hotkeyName: ""
    property string display: ""
    // The last change was refused.
    property bool refused: false
    readonly property bool refusalShown: refusedTip.visible

    function showInForce() {
        var selection = SettingLogic.hotkeySelection(display)
        modifierSelect.currentIndex = selection.modifier
        keySelect.currentIndex = selection.key
    }

    function install() {
        var modifier = SettingLogic.modifiers[modifierSelect.currentIndex]
        var key = SettingLogic.keys[keySelect.currentIndex]
        refused = false
        $dispatch.run($dispatch.Ctrl_Global, "installHotkey",
                      [row.hotkeyName, key, modifier.ctrl, modifier.shift, modifier.cmd, modifier.alt])
        // Registration answers at once: a display text that is not the chosen pair
        // means the pair was refused.
        refused = display !== SettingLogic.hotkeyDisplay(modifierSelect.currentIndex, key)
        if (refused && display !== "")
            showInForce()
    }

    Component.onCompleted: showInForce()
    onDisplayChanged: {
        refused = false
        showInForce()
    }
    onRefusedChanged: refused ? refusedTip.open() : refusedTip.close()

    DropSelect {
        id: modifierSelect
        objectName: row.hotkeyName + "Modifier"
        width: Math.max(120, fitWidth)
        height: 28
        model: SettingLogic.modifiers
        textRole: "text"
        valueRole: "value"
        onActivated: row.install()

        ToolTip {
            id: refusedTip
            x: 0
            y: -height - 4
            width: Math.max(200, row.width - row.labelWidth - row.spacing)
            timeout: -1
            // Escape stays the window's, as for every tip.
            closePolicy: Popup.CloseOnPressOutsideParent | Popup.CloseOnReleaseOutsideParent
            padding: 6
            text: qsTr("无法使用这个组合键，它可能已被其他程序占用")
            font.family: $mainfont
            font.pixelSize: $state.windowFontSize["small"]
            onClosed: row.refused = false
            contentItem: Text {
                text: refusedTip.text
                font: refusedTip.font
                wrapMode: Text.Wrap
                color: "#ff4d4f"
            }
            background: Rectangle {
                color: "#fff2f0"
                border.color: "#ffccc7"
                border.width: 1
                radius: 2
            }
        }
    }
    Text {
        height: parent.height
        text: "+"
        verticalAlignment: Text.AlignVCenter
        font.family: $mainfont
        font.pixelSize: $state.windowFontSize["normal"]
        color: "#333333"
    }
    DropSelect {
        id: keySelect
        objectName: row.hotkeyName + "Key"
        width: Math.max(70, fitWidth)
        height: 28
        model: SettingLogic.keys
        onActivated: row.install()
    }
}
