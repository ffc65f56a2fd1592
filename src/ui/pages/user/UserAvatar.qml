import QtQuick 2.15
import QtGraphicalEffects 1.15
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

    implicitWidth: 140
    implicitHeight: 60

    Image {
        id: picture
        anchors.centerIn: parent
        width: root.height
        height: root.height
        visible: false
        asynchronous: true
        cache: true
        smooth: true
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: width * 2
        sourceSize.height: height * 2
        source: root.logo
    }

    Rectangle {
        id: circleMask
        anchors.fill: picture
        radius: width / 2
        visible: false
    }

    OpacityMask {
        objectName: "avatarPicture"
        anchors.fill: picture
        source: picture
        maskSource: circleMask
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
}
