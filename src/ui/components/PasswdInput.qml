import QtQuick 2.15

Rectangle {
    id: root
    property bool encypt: true
    property bool canPlain: false
    property string placeholder: ""
    property string initValue: ""
    property int fontSize: 16
    property bool autoFocus: false
    property int textAlign: Text.AlignLeft
    property bool error: false
    property int rightBtnIcon: 0
    property color highlightColor: "#366CB3"
    property color inhighlightColor: "#e5e5e5"
    property color selectionColor: "#b8cff5"
    property color errorColor: "#ff4d4f"
    // Said under the field while `error` is set, so that a refused entry says why.
    property string errorText: ""
    readonly property string value: input.text
    readonly property bool plainShown: d.plainShown
    readonly property bool inputFocused: input.activeFocus
    // Room the hint under the field takes while shown, for forms to leave free.
    readonly property real hintSpace: errorHint.visible ? errorHint.implicitHeight + errorHint.anchors.topMargin : 0

    signal enterPress()
    signal rightBtnTap()
    signal textChange(string text)

    function setValue(text) { input.text = text }
    function setFocus(focus) {
        if (focus)
            input.forceActiveFocus()
        else
            input.focus = false
    }

    QtObject {
        id: d
        property bool plainShown: false
    }

    implicitWidth: 240
    implicitHeight: 36
    radius: 3
    color: "white"
    border.width: 1
    border.color: error ? errorColor
                : input.activeFocus ? highlightColor
                : hover.containsMouse ? Qt.lighter(highlightColor, 1.6)
                : inhighlightColor

    MouseArea {
        id: hover
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.IBeamCursor
        onClicked: input.forceActiveFocus()
    }

    TextInput {
        id: input
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.right: rightButton.visible ? rightButton.left : parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: root.initValue
        echoMode: root.encypt && !d.plainShown ? TextInput.Password : TextInput.Normal
        passwordMaskDelay: 500
        horizontalAlignment: root.textAlign
        font.family: $mainfont
        font.pixelSize: root.fontSize
        font.bold: true
        color: "#333333"
        selectByMouse: true
        selectionColor: root.selectionColor
        clip: true
        activeFocusOnTab: true
        onTextChanged: root.textChange(text)
        Keys.onReturnPressed: root.enterPress()
        Keys.onEnterPressed: root.enterPress()
    }

    // An empty field that is refused says why in its own box, also while focused, so
    // the form keeps its layout; a filled one says it under the box.
    readonly property bool hintInside: error && errorText !== "" && input.text === ""

    // Shown while the field is empty, focused or not: a form opens with the focus in
    // its first field, which would otherwise be an unlabelled box.
    Text {
        textFormat: Text.PlainText
        objectName: "placeholder"
        anchors.fill: input
        visible: input.text === ""
        text: root.hintInside ? root.errorText : root.placeholder
        horizontalAlignment: root.textAlign
        verticalAlignment: Text.AlignVCenter
        font.family: $mainfont
        font.pixelSize: root.fontSize
        color: root.hintInside ? root.errorColor : "#b0b3b8"
        elide: Text.ElideRight
    }

    Text {
        id: errorHint
        objectName: "errorHint"
        anchors.top: parent.bottom
        anchors.topMargin: 2
        anchors.left: parent.left
        visible: root.error && root.errorText !== "" && !root.hintInside
        text: root.errorText
        textFormat: Text.PlainText
        font.family: $mainfont
        font.pixelSize: $state.windowFontSize["small"]
        color: root.errorColor
    }

    IconButton {
        id: rightButton
        objectName: "rightButton"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        visible: root.canPlain || root.rightBtnIcon > 0
        icon: root.canPlain ? (d.plainShown ? 0xe628 : 0xe629) : root.rightBtnIcon
        size: Math.round(root.fontSize * 1.1)
        normalColor: "#909399"
        hoverColor: root.highlightColor
        selectColor: root.highlightColor
        onClicked: {
            if (root.canPlain)
                d.plainShown = !d.plainShown
            else
                root.rightBtnTap()
        }
    }

    Component.onCompleted: if (autoFocus) input.forceActiveFocus()
}
