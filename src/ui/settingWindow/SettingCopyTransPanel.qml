import QtQuick 2.15
import "../components"
import "./SettingLogic.js" as SettingLogic
import "../components/LayoutLogic.js" as LayoutLogic

Item {
    id: panel
    objectName: "copyTransPanel"

    function run(action, args) {
        $dispatch.run($dispatch.Ctrl_Global, action, args || [])
    }

    // What the rows need: the window grows to it.
    implicitWidth: rows.width
    implicitHeight: rows.height

    Column {
        id: rows
        spacing: 20
        // Every row's label counts, also while the window only measures the panel.
        readonly property real labelColumn: SettingLogic.labelColumn($state.windowWidthScale,
                                                                     LayoutLogic.widest(children, "labelNeeds", true))

        Repeater {
            model: [
                { name: "bySelectSwitch", label: qsTr("是否开启"), state: "copyTransBySelect",
                  tip: qsTr("开启后，划动鼠标选词时会自动提示翻译结果"), action: "switchCopyTransBySelect" },
                { name: "autoDetailSwitch", label: qsTr("快捷展示结果"), state: "copyTransAutoDetail",
                  tip: qsTr("开启后，无需点击图标，只需悬停即可展示结果"), action: "switchCopyTransAutoDetail" },
                { name: "autoMergeBreakSwitch", label: qsTr("智能换行"), state: "copyTransAutoMergeBreak",
                  tip: qsTr("开启后会自动折叠多余换行"), action: "switchCopyTransAutoMergeBreak" }
            ]
            SettingRow {
                label: modelData.label
                SwitchButton {
                    objectName: modelData.name
                    anchors.verticalCenter: parent.verticalCenter
                    checked: $state[modelData.state]
                    tip: modelData.tip
                    onClicked: panel.run(modelData.action)
                }
            }
        }
        SettingRow {
            label: qsTr("窗口距离光标位置")
            DropSelect {
                objectName: "cornerSelect"
                width: Math.max(120, fitWidth)
                height: 28
                textRole: "text"
                valueRole: "value"
                // Names in the order of SettingLogic.corners.
                model: SettingLogic.choices(SettingLogic.corners,
                                            [qsTr("右上角"), qsTr("右下角"), qsTr("左上角"), qsTr("左下角")])
                Component.onCompleted: currentIndex = SettingLogic.cornerIndex($state.copyTransData["posi"])
                onActivated: panel.run("setCopyTransTriggerPosi", [SettingLogic.corners[index]])
            }
        }
        SettingRow {
            label: qsTr("窗口远离光标距离")
            DropSelect {
                objectName: "distanceSelect"
                width: Math.max(120, fitWidth)
                height: 28
                textRole: "text"
                valueRole: "value"
                // Names in the order of SettingLogic.distances.
                model: SettingLogic.choices(SettingLogic.distances, [qsTr("近"), qsTr("远"), qsTr("超远")])
                Component.onCompleted: currentIndex = SettingLogic.distanceIndex($state.copyTransData["posiXoff"])
                onActivated: {
                    var offset = SettingLogic.distances[index].offset
                    panel.run("setCopyTransTriggerPosiOff", [offset, offset])
                }
            }
        }
        SettingHotkeyRow {
            label: qsTr("开启快捷键")
            hotkeyName: "copyTransOpen"
            display: $state.shortcutCopyTransOpen
        }
        SettingHotkeyRow {
            label: qsTr("快速翻译快捷键")
            hotkeyName: "copyTransQuick"
            display: $state.shortcutCopyTransQuick
        }
    }
}
