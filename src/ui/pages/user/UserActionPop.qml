import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../components"

// The frame of the user page's pop-ups: a title with a close icon, the pop-up's own
// rows, and its two buttons.
Popup {
    id: pop

    property string title: ""
    property string sureText: ""
    property string cancelText: ""
    default property alias content: body.data
    // The labels of the rows share one column: its usual width, or the widest label's.
    readonly property real labelWidth: {
        var w = $state.language === "en" ? 150 : 100
        var rows = []
        for (var i = 0; i < body.children.length; ++i)
            rows = rows.concat([body.children[i]], Array.from(body.children[i].children))
        for (var j = 0; j < rows.length; ++j) {
            if (typeof rows[j].label === "string" && rows[j].visible !== false && labelFont.font.pixelSize > 0)
                w = Math.max(w, Math.ceil(labelFont.advanceWidth(rows[j].label)) + 1)
        }
        return w
    }

    FontMetrics {
        id: labelFont
        font.family: $mainfont
        font.pixelSize: $state.windowFontSize["normal"]
    }

    signal sure()

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0

    background: Rectangle {
        radius: 6
        color: "white"
        border.width: 1
        border.color: "#e5e5e5"
    }

    // Return answers the blue button, wherever the focus is in the pop-up.
    contentItem: FocusScope {
        focus: true
        Keys.onReturnPressed: pop.sure()
        Keys.onEnterPressed: pop.sure()

        FocusReturn { popup: pop }

        Text {
            textFormat: Text.PlainText
            objectName: "popTitle"
            x: 24
            y: 18
            text: pop.title
            font.family: $mainfont
            font.pixelSize: $state.windowFontSize["large"]
            font.bold: true
            color: "#333333"
        }

        IconButton {
            objectName: "closeButton"
            anchors.right: parent.right
            anchors.rightMargin: 16
            y: 16
            size: 18
            icon: 0xe61a
            normalColor: "#7f7f7f"
            hoverColor: "#333333"
            onClicked: pop.close()
        }

        Item {
            id: body
            x: 24
            y: 64
            width: parent.width - 48
            height: parent.height - 64 - 70
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20
            spacing: 12

            TitleButton {
                objectName: "cancelButton"
                width: Math.max(80, implicitWidth)
                height: 32
                title: pop.cancelText
                fontSize: $state.windowFontSize["normal"]
                normalBgColor: "white"
                hoverBgColor: "#f2f2f2"
                titleColor: "#333333"
                borderColor: "#d7d7d7"
                onClicked: pop.close()
            }
            TitleButton {
                objectName: "sureButton"
                width: Math.max(80, implicitWidth)
                height: 32
                title: pop.sureText
                fontSize: $state.windowFontSize["normal"]
                normalBgColor: "#0052d9"
                hoverBgColor: "#880052d9"
                onClicked: pop.sure()
            }
        }
    }
}
