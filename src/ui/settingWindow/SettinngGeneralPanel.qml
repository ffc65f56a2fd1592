import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"
import "./SettingLogic.js" as SettingLogic
import "../components/LayoutLogic.js" as LayoutLogic

Item {
    id: panel
    objectName: "generalPanel"

    // The open language question, if any.
    property QtObject question: null
    // The language selected when the panel opened; Cancel goes back to it.
    property int openedLanguageIndex: SettingLogic.indexOfValue(SettingLogic.languages, $state.language)

    function chooseLanguage(index) {
        var code = SettingLogic.languages[index].value
        if (code === $state.language)
            return
        var question = questionComponent.createObject(panel)
        panel.question = question
        question.sureTap.connect(function() {
            $dispatch.run($dispatch.Ctrl_Global, "changeLanguage", [code])
        })
        question.cancelTap.connect(function() { languageSelect.currentIndex = panel.openedLanguageIndex })
        question.open()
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

        SettingRow {
            label: qsTr("语言")
            DropSelect {
                id: languageSelect
                objectName: "languageSelect"
                width: Math.max(200, fitWidth)
                height: 28
                model: SettingLogic.languages
                textRole: "text"
                valueRole: "value"
                currentIndex: panel.openedLanguageIndex
                onActivated: panel.chooseLanguage(index)
            }
        }

        SettingRow {
            label: qsTr("字体大小")
            Text {
                height: parent.height
                text: qsTr("小")
                verticalAlignment: Text.AlignVCenter
                font.family: $mainfont
                font.pixelSize: $state.windowFontSize["small"]
                color: "#666666"
            }
            Slider {
                id: fontSlider
                objectName: "fontSizeSlider"
                width: 210
                height: parent.height
                from: -1
                to: 2
                stepSize: 1
                snapMode: Slider.SnapAlways
                value: SettingLogic.fontLevel($state.windowFontSize)
                onMoved: $dispatch.run($dispatch.Ctrl_Global, "changeFontSizeLevel", [Math.round(value) || 0])

                Repeater {
                    model: 2
                    Rectangle {
                        width: 1
                        height: 6
                        color: "#c0c4cc"
                        y: fontSlider.height / 2 + 6
                        x: fontSlider.leftPadding + (index + 1) * fontSlider.availableWidth / 3
                    }
                }
            }
            Text {
                height: parent.height
                text: qsTr("大")
                verticalAlignment: Text.AlignVCenter
                font.family: $mainfont
                font.pixelSize: $state.windowFontSize["small"]
                color: "#666666"
            }
        }

        SettingRow {
            label: qsTr("缓存")
            TitleButton {
                objectName: "clearCacheButton"
                width: 140
                height: 28
                title: qsTr("清理全部缓存")
                fontSize: $state.windowFontSize["normal"]
                onClicked: $dispatch.run($dispatch.Ctrl_Global, "clearCache", [])
            }
        }
    }

    Component {
        id: questionComponent
        QuestionWindow {
            objectName: "languageQuestion"
            autoDestroy: true
            title: qsTr("提示")
            message: qsTr("更改语言需要重新启动Glossamer才能生效")
            type: "info"
            sureBtnText: qsTr("现在重启")
            cancelBtnText: qsTr("取消")
        }
    }
}
