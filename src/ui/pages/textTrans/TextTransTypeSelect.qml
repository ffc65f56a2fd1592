import QtQuick 2.15
import "../../components"
import "LanguageList.js" as LanguageList

// A titled language selector over a language map.
Row {
    id: root

    property string title: ""
    property bool isTarget: false
    property bool auto: true
    property bool hasEmpty: false
    property string initSelectValue: ""
    property string sourceLang: ""
    property var transLangData: $state.textTransLangData
    property string selectValue: ""
    property alias popWidth: picker.popWidth
    property alias popHeight: picker.popHeight

    readonly property bool isEnglish: $state.language === "en"
    readonly property var modal: LanguageList.build(transLangData, {
        "isTarget": isTarget, "auto": auto, "hasEmpty": hasEmpty, "sourceLang": sourceLang,
        "english": isEnglish, "autoLabel": qsTr("自动选择")
    })

    function select(value) {
        if (value === "" && hasEmpty) {
            picker.currentSelect = { "key": "", "value": "" }
            selectValue = ""
            return true
        }
        var entry = value === "" ? null : LanguageList.find(modal, value)
        if (!entry)
            return false
        picker.currentSelect = { "key": entry.key, "value": entry.value }
        selectValue = entry.value
        return true
    }

    // Names follow the interface language; a choice that the new list lacks gives way
    // to the one set from outside, else to the first preferred language.
    function refresh() {
        if (LanguageList.holds(modal, selectValue, hasEmpty)) {
            select(selectValue)
            return
        }
        if (select(initSelectValue))
            return
        var entry = LanguageList.fallback(modal, hasEmpty)
        if (entry)
            select(entry.value)
    }

    spacing: 0
    onInitSelectValueChanged: select(initSelectValue)
    onModalChanged: refresh()
    Component.onCompleted: if (!select(initSelectValue)) refresh()

    Text {
        textFormat: Text.PlainText
        width: root.isEnglish ? 55 : 40
        height: 28
        verticalAlignment: Text.AlignVCenter
        text: root.title
        color: "#333333"
        font.family: $mainfont
        font.pixelSize: $state.windowFontSize["normal"]
    }

    PinyinDropSelect {
        id: picker
        objectName: "picker"
        anchors.verticalCenter: parent.verticalCenter
        isTarget: root.isTarget
        xOffset: root.isEnglish ? 65 : 50
        modal: root.modal
        onSelectData: root.selectValue = value
    }
}
