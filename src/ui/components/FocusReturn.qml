import QtQuick 2.15
import QtQuick.Window 2.15

// Put inside a pop-up. When a pop-up closes, Qt gives the focus to the window's root
// item, so that typing afterwards goes nowhere; this hands it back to the item that
// had it when the pop-up opened, if that item still exists and is shown. A transient
// that is no pop-up calls remember() when it takes the focus and giveBack() when it
// closes.
Item {
    id: root
    property var popup: null
    // Guarded: a destroyed item reads as null.
    property Item returnTo: null

    function remember() { root.returnTo = root.Window.activeFocusItem }
    function giveBack() {
        var item = root.returnTo
        root.returnTo = null
        if (item && item.visible)
            item.forceActiveFocus()
    }

    Connections {
        target: root.popup
        // The pop-up is in the window by now and takes the focus only afterwards.
        function onAboutToShow() { root.remember() }
        function onClosed() { root.giveBack() }
    }
}
