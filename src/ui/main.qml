import QtQuick 2.15
import QtQuick.Window 2.15

Item {
    id: root

    Window {
        id: mainWindow
        title: "Glossamer"
        visible: true
        width: $state.mainWindowSize["width"]
        height: $state.mainWindowSize["height"]
        minimumWidth: $state.mainWindowSize["minWidth"]
        minimumHeight: $state.mainWindowSize["minHeight"]
    }
}
