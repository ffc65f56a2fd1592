import QtQuick 2.15
import QtQuick.Window 2.15

// Closes a transient drawn inside a page (a calendar, a candidate list) when the user
// presses anywhere else in the window, as a pop-up would. It lies over the whole window
// while `active`; a press outside the `keep` items reports `dismissed` and goes on to
// whatever lies under it, so that the click still does what it was aimed at.
MouseArea {
    id: root

    // Any item of the page: the area spreads over the window that item is in.
    property Item host: null
    property bool active: false
    // Presses on these (while shown) leave the transient open.
    property var keep: []

    signal dismissed()

    function inside(item, x, y) {
        if (!item || !item.visible)
            return false
        var p = root.mapToItem(item, x, y)
        return p.x >= 0 && p.y >= 0 && p.x < item.width && p.y < item.height
    }

    parent: host && host.Window.contentItem ? host.Window.contentItem : host
    anchors.fill: parent
    z: 1000
    visible: active && parent !== null
    acceptedButtons: Qt.AllButtons

    onPressed: {
        mouse.accepted = false
        for (var i = 0; i < keep.length; ++i) {
            if (inside(keep[i], mouse.x, mouse.y))
                return
        }
        root.dismissed()
    }
}
