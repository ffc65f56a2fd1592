import QtQuick 2.15
import "../../components"

// The user's picture in a circle, or the first letter of the name on a plain circle.
Item {
    id: root

    property int fontSize: 24
    property color pureColor: "#9a9a9a"
    property string tip: ""
    property bool disableMouseArea: false
    readonly property bool hovered: mouse.containsMouse
    readonly property bool isClicked: mouse.pressed
    // The address comes from the server: only web pictures are loaded.
    readonly property string logo: /^https?:\/\//i.test($state.userLogo) ? $state.userLogo : ""
    readonly property bool pictureShown: logo !== "" && picture.status === Image.Ready

    signal clicked()

    // Where the avatar is a Tab stop (activeFocusOnTab set), Space or Return presses it.
    Keys.onSpacePressed: if (!root.disableMouseArea) root.clicked()
    Keys.onReturnPressed: if (!root.disableMouseArea) root.clicked()
    Keys.onEnterPressed: if (!root.disableMouseArea) root.clicked()

    implicitWidth: 140
    implicitHeight: 60

    RoundImage {
        id: picture
        objectName: "avatarPicture"
        anchors.centerIn: parent
        width: root.height
        height: root.height
        source: root.logo
        visible: root.pictureShown
    }

    Rectangle {
        objectName: "avatarLetter"
        anchors.centerIn: parent
        width: root.height
        height: root.height
        radius: width / 2
        color: root.pureColor
        visible: !root.pictureShown

        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: {
                var name = $state.userName
                return name === "" ? "" : String.fromCodePoint(name.codePointAt(0)).toUpperCase()
            }
            font.family: $mainfont
            font.pixelSize: root.fontSize
            font.bold: true
            color: "white"
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: !root.disableMouseArea
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    HoverTip {
        text: root.tip
        hovered: mouse.containsMouse
    }

    // Round, around the picture.
    FocusRing {
        anchors.fill: undefined
        anchors.centerIn: parent
        width: root.height + 2 * gap
        height: width
        radius: width / 2
    }
}
