import QtQuick 2.15
import "./SettingLogic.js" as SettingLogic

// What each tab's panel of the settings window needs, kept for the run by what its size
// follows (language, platform, scale, font sizes): a panel that is not shown is built
// once out of sight, nameless, read and destroyed; at once where a window needs its size
// now, or a moment ahead of the window.
Item {
    id: measure
    visible: false

    readonly property string key: [$state.language, $state.platform, $state.windowWidthScale,
                                   JSON.stringify($state.windowFontSize)].join("|")

    function panelFile(tab) {
        return tab === "copyTrans" ? "SettingCopyTransPanel.qml" : "SettinngGeneralPanel.qml"
    }

    // Positions the rows now, the innermost first: a panel built out of sight is never
    // laid out by a frame, and a panel just loaded not yet, so that their rows would
    // still have the widths they had before their labels and drop-downs had their own.
    function layOut(item) {
        var kids = item.children
        for (var i = 0; i < kids.length; ++i)
            layOut(kids[i])
        if (typeof item.forceLayout === "function")
            item.forceLayout()
    }

    function sizeOf(panel) {
        layOut(panel)
        return { "width": panel.implicitWidth, "height": panel.implicitHeight }
    }

    function needs(tab) {
        return SettingLogic.panelNeeds(tab, key, function(tab) {
            var panel = Qt.createComponent(panelFile(tab)).createObject(measure, { "objectName": "" })
            if (!panel)
                return { "width": 0, "height": 0 }
            var size = sizeOf(panel)
            panel.destroy()
            return size
        })
    }

    // The size a shown panel has, for the windows that measure it later.
    function keep(tab, panel) {
        SettingLogic.keepPanelNeeds(tab, key, sizeOf(panel))
    }

    // Measures the panel a moment later where its size is not known yet (once a menu
    // that opens the window has been drawn), so that a settings window opened then finds it.
    function prepare(tab) {
        if (SettingLogic.hasPanelNeeds(tab, key))
            return
        later.tab = tab
        later.restart()
    }

    Timer {
        id: later
        property string tab: ""
        interval: 50
        onTriggered: measure.needs(tab)
    }
}
