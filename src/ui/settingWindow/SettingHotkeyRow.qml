import QtQuick 2.15
import "../components"
import "./SettingLogic.js" as SettingLogic

// One hot key: modifier, "+", key. Any change installs the pair as it stands; the
// selection starts from the key really in force (State's display text).
SettingRow {
    id: row
    property string hotkeyName: ""
    property string display: ""

    function install() {
        var modifier = SettingLogic.modifiers[modifierSelect.currentIndex]
        var key = SettingLogic.keys[keySelect.currentIndex]
        $dispatch.run($dispatch.Ctrl_Global, "installHotkey",
                      [row.hotkeyName, key, modifier.ctrl, modifier.shift, modifier.cmd])
    }

    Component.onCompleted: {
        var selection = SettingLogic.hotkeySelection(display)
        modifierSelect.currentIndex = selection.modifier
        keySelect.currentIndex = selection.key
    }

    DropSelect {
        id: modifierSelect
        objectName: row.hotkeyName + "Modifier"
        width: Math.max(120, fitWidth)
        height: 28
        model: SettingLogic.modifiers
        textRole: "text"
        valueRole: "value"
        onActivated: row.install()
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
