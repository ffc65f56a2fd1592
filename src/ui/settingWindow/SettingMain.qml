import QtQuick 2.15
import QtQuick.Window 2.15
import "../components"
import "../components/WindowSizing.js" as WindowSizing

ShellDialogWindow {
    id: window
    objectName: "settingWindow"
    title: qsTr("设置")
    windowName: "setting"
    showFlag: "showSettingWindow"
    sizeRule: WindowSizing.setting

    readonly property real xScale: $state.windowWidthScale
    readonly property real yScale: $state.windowHeightScale
    readonly property bool english: $state.language === "en"

    // One size for both tabs, the larger panel's: the tab bar and the whole panel (with
    // a margin of 20 at the right). The shown panel tells its own size; the other one's
    // is measured once for the language, font and scale, and kept. (The panel's implicit
    // size: its childrenRect, made on first reading, would change inside this binding.)
    neededWidth: Math.max(tabRow.x + tabRow.width, shownPanelNeeds("implicitWidth"), otherPanelNeeds.width) + 20
    // Every row, with the margin above the panel under the last one too.
    neededHeight: panelLoader.y + Math.max(shownPanelNeeds("implicitHeight"), otherPanelNeeds.height)
                  + 20 * window.yScale

    function shownPanelNeeds(key) {
        return panelLoader.item ? panelLoader.item[key] : 0
    }

    readonly property string otherTab: $state.settingCurTab === "copyTrans" ? "general" : "copyTrans"
    property var otherPanelNeeds: ({ "width": 0, "height": 0 })

    function measureOtherPanel() {
        otherPanelNeeds = panelSizes.needs(otherTab)
    }
    onOtherTabChanged: measureOtherPanel()
    Component.onCompleted: measureOtherPanel()

    SettingPanelMeasure {
        id: panelSizes
        onKeyChanged: window.measureOtherPanel()
    }

    Rectangle {
        id: tabBar
        objectName: "settingTabBar"
        width: parent.width
        height: 64
        color: "#e9edf0"

        Row {
            id: tabRow
            x: $state.platform === "mac" ? 80 : 20
            height: parent.height

            IconTextVerticalButton {
                objectName: "generalTab"
                width: window.english ? 150 : 80
                height: parent.height
                icon: 0xe615
                iconSize: 20
                iconHeight: 22
                size: $state.windowFontSize["small"]
                text: qsTr("通用")
                normalColor: $state.settingCurTab === "general" ? "#0052d9" : "#333333"
                hoverColor: normalColor
                onClicked: $state.settingCurTab = "general"
            }
            IconTextVerticalButton {
                objectName: "copyTransTab"
                width: window.english ? 150 : 80
                height: parent.height
                visible: $state.platform !== "linux" && $state.userLogined
                icon: 0xe7e1
                iconSize: 20
                iconHeight: 22
                size: $state.windowFontSize["small"]
                text: qsTr("划词翻译")
                normalColor: $state.settingCurTab === "copyTrans" ? "#0052d9" : "#333333"
                hoverColor: normalColor
                onClicked: $state.settingCurTab = "copyTrans"
            }
        }
    }

    Loader {
        id: panelLoader
        objectName: "settingPanelLoader"
        anchors.top: tabBar.bottom
        anchors.topMargin: 20 * window.yScale
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        source: panelSizes.panelFile($state.settingCurTab)
        // Its size is the one the other tab measures for this panel.
        onLoaded: panelSizes.keep($state.settingCurTab, item)
    }
}
