import QtQuick 2.15
import QtQml 2.15

// Covers its parent while visible and swallows every click beneath it.
Item {
    id: root
    property string title: qsTr("加载中...")

    anchors.fill: parent
    z: 1000

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        preventStealing: true
        onWheel: wheel.accepted = true
    }

    // The box, its shadow and its animation are made only when shown (most pages never
    // show it), and so is the graphical-effects module they need.
    Loader {
        id: box
        anchors.fill: parent
        active: root.visible
        source: "HUDLoadingBox.qml"
    }
    Binding {
        target: box.item
        property: "title"
        value: root.title
        when: box.status === Loader.Ready
        // The target goes with its loader: there is nothing to restore.
        restoreMode: Binding.RestoreNone
    }
}
