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
    // What the content needs at the current font size: the window is never smaller,
    // so that it grows while the user picks a larger font in it.
    property real neededWidth: 0
    property real neededHeight: 0
    // The room the screen leaves the window where it opens, its frame counted: handed
    // over by the global controller as the window opens and kept for the window's life,
    // so that nothing later grows the window past that screen. The default stands only
    // where no controller answers.
    property size room: Qt.size(1600, 900)
    // What the size rule measures: the part of that screen windows may take (its work
    // area, or the whole screen where the work area is no measure). Handed over with
    // the room.
    property size usableSize: Qt.size(1600, 900)

    onNeededWidthChanged: applySize()
    onNeededHeightChanged: applySize()

    function report(action, args) {
        $dispatch.run($dispatch.Ctrl_Global, action, args)
    }

    // Within the room the screen leaves, frame included, however large the content.
    function applySize() {
        var size = WindowSizing.size(sizeRule, usableSize.width, usableSize.height,
                                     $state.windowWidthScale, $state.windowHeightScale)
        var w = Math.min(Math.max(size.width, Math.ceil(neededWidth)), room.width)
        var h = Math.min(Math.max(size.height, Math.ceil(neededHeight)), room.height)
        if ($state.platform === "mac") {
            // Growing moves the maximum first, shrinking the minimum, so that the
            // minimum never stands above the maximum.
            if (w >= minimumWidth) { maximumWidth = w; minimumWidth = w } else { minimumWidth = w; maximumWidth = w }
            if (h >= minimumHeight) { maximumHeight = h; minimumHeight = h } else { minimumHeight = h; maximumHeight = h }
        }
        width = w
        height = h
    }

    flags: Qt.Dialog
    color: "white"

    Component.onCompleted: {
        report("windowStateChange", [windowName, true])
        report("windowRoomInScreen", [windowName])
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
