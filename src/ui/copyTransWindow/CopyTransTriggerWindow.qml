import QtQuick 2.15
import QtQuick.Window 2.15
import "CopyTransLogic.js" as Logic

// The trigger's place next to the cursor; the floating panel made for it draws the
// trigger itself.
Window {
    id: window
    objectName: "copyTransTriggerWindow"

    title: "Glossamer_CopyTransTrigger"
    flags: Qt.Tool | Qt.FramelessWindowHint
    color: "#00000000"
    width: Logic.triggerSize
    height: Logic.triggerSize

    Component.onCompleted: {
        $dispatch.run($dispatch.Ctrl_Global, "windowStateChange", ["copyTransTrigger", true])
        var p = Logic.position($state.copyTransData, Logic.triggerSize, Logic.triggerSize)
        x = p.x
        y = p.y
        $state.showCopyTransDetail = false
        $dispatch.run($dispatch.Ctrl_CopyTrans, "makePanelWindow", [true])
    }

    Component.onDestruction: {
        $dispatch.run($dispatch.Ctrl_Global, "windowStateChange", ["copyTransTrigger", false])
        $state.showCopyTransTrigger = false
        $dispatch.run($dispatch.Ctrl_CopyTrans, "closePanelWindow", [true])
    }

    onActiveChanged: $dispatch.run($dispatch.Ctrl_Global, "windowActiveChange", ["copyTransTrigger", active])
}
