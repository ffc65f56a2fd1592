import QtQuick 2.15
import QtQml 2.15

// The hover tip of the icon, text and switch buttons: 25 above the item, after the
// pointer has rested 2 s, gone after 3 s. The tool tip is made on the first hover
// with a text, so a page of buttons builds none (nor loads the controls module they
// come from) until one is needed.
Loader {
    id: root
    property string text: ""
    property bool hovered: false

    anchors.fill: parent
    active: false
    source: "HoverTipPopup.qml"

    function follow() {
        if (!item)
            return
        if (hovered && text !== "")
            item.open()
        else
            item.close()
    }

    onHoveredChanged: {
        if (hovered && text !== "")
            active = true
        follow()
    }
    onLoaded: follow()

    Binding {
        target: root.item
        property: "text"
        value: root.text
        when: root.item !== null
        // The target goes with its loader: there is nothing to restore.
        restoreMode: Binding.RestoreNone
    }
}
