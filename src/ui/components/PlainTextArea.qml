import QtQuick 2.15
import QtQuick.Controls 2.15
import "TextLimit.js" as TextLimit

// A framed plain-text editor with a counter "current/maximum" under its text; text
// beyond maxLength is cut, however it came (typed, pasted or set). It grows with its
// text; PlainTextAreaFlickable keeps its size and scrolls instead.
Rectangle {
    id: root

    property alias text: area.text
    property int maxLength: 2000
    property alias placeholderText: area.placeholderText
    property alias readOnly: area.readOnly
    property alias rightMouseMenuEnabled: area.rightMouseMenuEnabled
    property int fontSize: $state.windowFontSize["normal"]
    readonly property alias editor: area
    readonly property int length: area.length
    // Keeps the size it is given and scrolls its text (PlainTextAreaFlickable).
    property bool scrolls: false

    implicitWidth: 300
    implicitHeight: (scrolls ? 120 : flick.contentHeight) + counter.implicitHeight + 10
    color: "white"
    border.width: 1
    border.color: area.activeFocus ? "#0052d9" : "#d9d9d9"

    onMaxLengthChanged: TextLimit.cut(area, maxLength)

    Flickable {
        id: flick
        objectName: "flickable"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: counter.top
        anchors.margins: 1
        clip: true
        interactive: root.scrolls
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: root.scrolls ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        TextArea.flickable: PTextArea {
            id: area
            objectName: "editor"
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            rightMouseMenuEnabled: true
            font.pixelSize: root.fontSize
            background: null
            onTextChanged: TextLimit.cut(area, root.maxLength)
        }
    }

    Text {
        id: counter
        objectName: "counter"
        textFormat: Text.PlainText
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 5
        text: area.length + "/" + root.maxLength
        color: "#ACAFB2"
        font.family: $mainfont
        font.pixelSize: $state.windowFontSize["small"]
    }
}
