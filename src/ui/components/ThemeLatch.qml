import QtQuick 2.15

// The black-and-white theme, once switched on, stays for the rest of the run: a later
// theme change does not bring the colours back.
QtObject {
    readonly property bool active: d.latched || $state.appThemeStyle === "blackwhite"

    property QtObject d: QtObject {
        id: d
        property bool latched: false
    }

    property Connections watcher: Connections {
        target: $state
        function onAppThemeStyleChange() {
            if ($state.appThemeStyle === "blackwhite")
                d.latched = true
        }
    }

    Component.onCompleted: if ($state.appThemeStyle === "blackwhite") d.latched = true
}
