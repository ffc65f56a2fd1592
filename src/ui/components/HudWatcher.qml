import QtQuick 2.15
import "DialogLogic.js" as DialogLogic

// Shows the dialog records of $state.windowHud addressed to this window, one popup
// per record; a record that goes away closes its popup.
Item {
    id: root
    property string windowName: ""
    // tag -> popup, or null when the popup could not be made
    property var popups: ({})

    anchors.fill: parent

    function openPopup(record) {
        var lite = record.lite === true
        var component = lite ? dialogComponent("lite") : dialogComponent("question")
        var props = {
            "title": record.title !== undefined ? String(record.title) : "",
            "message": record.message !== undefined ? String(record.message) : "",
            "type": record.type !== undefined ? String(record.type) : "",
            "hudTag": Number(record.tag),
            "autoDestroy": true
        }
        if (!lite) {
            props["sureBtnText"] = record.sureBtnText !== undefined ? String(record.sureBtnText) : ""
            props["cancelBtnText"] = record.cancelBtnText !== undefined ? String(record.cancelBtnText) : ""
        }
        var popup = component.createObject(root, props)
        if (popup)
            popup.open()
        return popup
    }

    function refresh() {
        var plan = DialogLogic.plan($state.windowHud, windowName, popups)
        var next = {}
        var i
        for (i = 0; i < plan.keep.length; ++i)
            next[plan.keep[i]] = popups[plan.keep[i]]
        for (i = 0; i < plan.add.length; ++i)
            next[String(plan.add[i].tag)] = openPopup(plan.add[i])
        for (i = 0; i < plan.drop.length; ++i) {
            var gone = popups[plan.drop[i]]
            if (gone)
                gone.close()
        }
        popups = next
    }

    Connections {
        target: $state
        function onWindowHudChange() { root.refresh() }
    }

    // Made at the first dialog: the controls module the pop-ups come from need not
    // load before the window shows.
    property var dialogComponents: ({})
    function dialogComponent(kind) {
        if (!dialogComponents[kind])
            dialogComponents[kind] = Qt.createComponent(kind === "lite" ? "QuestionWindowLite.qml"
                                                                         : "QuestionWindow.qml")
        return dialogComponents[kind]
    }
}
