import QtQuick 2.15
import QtQuick.Window 2.15
import "./WindowSizing.js" as WindowSizing

// The shell's small dialog windows (settings, about, update): they report themselves
// to the global controller, take their size from their rule, and close by dropping
// their show flag so that the main window's loader destroys them.
Window {
    id: dialog

    property string windowName: ""
    // The State flag that keeps the window alive, e.g. "showSettingWindow".
    property string showFlag: ""
    property var sizeRule: WindowSizing.setting

    function report(action, args) {
        $dispatch.run($dispatch.Ctrl_Global, action, args)
    }

    function applySize() {
        var size = WindowSizing.size(sizeRule, Screen.desktopAvailableWidth, Screen.desktopAvailableHeight,
                                     $state.windowWidthScale, $state.windowHeightScale)
        width = size.width
        height = size.height
        if ($state.platform === "mac") {
            minimumWidth = maximumWidth = size.width
            minimumHeight = maximumHeight = size.height
        }
    }

    flags: Qt.Dialog
    color: "white"

    Component.onCompleted: {
        report("windowStateChange", [windowName, true])
        applySize()
        report("hideWindowTitleBar", [windowName])
        report("windowCenterInScreen", [windowName])
    }
    // A refused close already said the window goes; its destruction then says nothing more.
    property bool goneReported: false

    function reportGone() {
        $state[showFlag] = false
        if (goneReported)
            return
        goneReported = true
        report("windowStateChange", [windowName, false])
    }

    Component.onDestruction: reportGone()
    onClosing: function(close) {
        reportGone()
        close.accepted = false
    }
    onActiveChanged: report("windowActiveChange", [windowName, active])

    // Escape closes a dialog window, as its close button does. An open popup of the
    // window (a drop-down, a question) takes Escape first.
    Shortcut {
        sequence: "Escape"
        onActivated: dialog.close()
    }
}
