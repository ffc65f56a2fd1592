import QtQuick 2.15
import QtQuick.Window 2.15
import "../../components"
import "../../components/PictureChoice.js" as PictureChoice

// Shown while nobody is signed in. Owns the sign-in controller for its lifetime.
Item {
    id: page

    readonly property real xScale: $state.windowWidthScale
    readonly property real yScale: $state.windowHeightScale
    readonly property bool isEnglish: $state.language === "en"
    readonly property var subPages: ({
        "login": "UserLoginPanel.qml",
        "forget": "UserForgetPanel.qml",
        "register": "UserRegisterPanel.qml"
    })

    readonly property int shadowLayers: 6

    // The opacity of the shadow where layers `index` and out overlap.
    function shadowAlpha(index) {
        var clear = 1
        for (var layer = index; layer < shadowLayers; ++layer)
            clear *= 1 - (0.11 - layer * 0.016)
        return 1 - clear
    }

    anchors.fill: parent

    Component.onCompleted: {
        $dispatch.initController($dispatch.Ctrl_UserLogin)
        $dispatch.run($dispatch.Ctrl_UserLogin, "autoLoginIfNeeded", [])
    }
    Component.onDestruction: $dispatch.releaseController($dispatch.Ctrl_UserLogin)

    ThemeLatch { id: theme }

    Rectangle {
        anchors.fill: parent
        color: "#f3f6fb"
    }

    // The pictures stay under the name at the top left.
    readonly property real topSpace: titleImage.y + titleImage.height + 8

    Image {
        id: titleImage
        objectName: "titleImage"
        z: 1
        anchors.top: parent.top
        anchors.topMargin: 48 * $state.windowWidthScale
        anchors.left: parent.left
        anchors.leftMargin: 52 * $state.windowHeightScale
        width: 88 + 200 * page.xScale
        height: width * 54 / 288
        fillMode: Image.PreserveAspectFit
        smooth: true
        sourceSize.width: width
        // Decoded before the first frame: stored at its standard size too, which then
        // needs no scaling.
        source: {
            var name = theme.active ? "titlebar_blackwhite" : "titlebar"
            return PictureChoice.choose([{width: 288, source: "qrc:/assets/" + name + "-288.png"},
                                         {width: 576, source: "qrc:/assets/" + name + ".png"}],
                                        width * Screen.devicePixelRatio)
        }
    }

    Item {
        id: group
        width: cover.width + 10 + signWindow.width
        height: Math.max(cover.height, signWindow.height)
        // Centred over the line at the foot; centred in the page where that line gives way.
        readonly property real roomAbove: page.height - page.taglineSpace
        readonly property bool taglineShown: height + 16 <= roomAbove
        y: taglineShown ? (roomAbove - height) / 2 : Math.max(0, (page.height - height) / 2)
        x: (page.width - width) / 2

        Image {
            id: cover
            objectName: "coverImage"
            // Beside the panel's middle, and under the name at the top.
            y: Math.max(page.topSpace - group.y, (group.height - height) / 2)
            // Narrower where the window leaves less room beside the panel or between the
            // name and the foot: never cut, never under the name.
            width: Math.max(0, Math.min(150 + 600 * page.xScale, page.width - 40 - 10 - signWindow.width,
                                        (page.height - page.taglineSpace - page.topSpace - 8) * 5 / 4))
            height: width * 4 / 5
            visible: width >= 120
            fillMode: Image.PreserveAspectFit
            smooth: true
            // Decoded at the size shown and off the user-interface thread: the window
            // need not wait for a picture. Stored at the widest size the page shows on a
            // screen of one device pixel per point too, which then needs no scaling.
            sourceSize.width: width
            asynchronous: true
            source: PictureChoice.choose([{width: 750, source: "qrc:/assets/welcomCover-750.png"},
                                          {width: 1000, source: "qrc:/assets/welcomCover.png"}],
                                         width * Screen.devicePixelRatio)
        }

        // A soft shadow under the sign-in panel from a few translucent layers: no
        // offscreen pass and no blur shader, so the first frame does not wait for them.
        // Each layer is a ring, as the panel covers the inside, coloured as the layers
        // over it add up to: nothing is painted twice.
        Repeater {
            model: page.shadowLayers
            Rectangle {
                x: signWindow.x + 2 - (index + 1) * 2
                y: signWindow.y + 2 - (index + 1) * 2
                width: signWindow.width + (index + 1) * 4
                height: signWindow.height + (index + 1) * 4
                radius: (index + 1) * 2
                color: "transparent"
                // The innermost ring reaches under the panel, which is offset from it.
                border.width: index === 0 ? 4 : 2
                border.color: Qt.rgba(0.4, 0.4, 0.4, page.shadowAlpha(index))
            }
        }

        Rectangle {
            id: signWindow
            objectName: "signWindow"
            anchors.left: cover.right
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            // Wider where the form's rows need it (the sign-up rows at a large font).
            width: Math.max(181 + 300 * page.xScale,
                            (subPageLoader.item ? subPageLoader.item.implicitWidth : 0) + 20 * page.xScale)
            // Taller where the form needs it (it wraps at a large font).
            height: Math.max(200 + 300 * page.yScale,
                             subPageLoader.y + (subPageLoader.item ? subPageLoader.item.implicitHeight : 0)
                             + 10 + 10 * page.yScale)
            color: "white"

            // The form and the line at the foot decide the panel's size and the places
            // of the panel and the pictures, so both are made and drawn with the page's
            // first frame: a frame without them would show the panel elsewhere, and
            // leaving them to a later one shows the form later still, as that frame
            // waits for the work queued behind the first.
            Loader {
                id: subPageLoader
                objectName: "subPageLoader"
                x: 10 * page.xScale
                y: 10 + 10 * page.yScale
                width: parent.width - 20 * page.xScale
                height: parent.height - (20 + 20 * page.yScale)
                source: page.subPages[$state.loginCurPage] || ""
            }
        }
    }

    // The height the line at the foot takes with its margin.
    readonly property real taglineSpace: tagline.height + 2 * 25 * page.yScale

    // Only a motto: where the window is too low for it under the panel (a large font
    // on a small screen), it gives way.
    Loader {
        id: tagline
        objectName: "taglineLoader"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 25 * page.yScale
        anchors.horizontalCenter: parent.horizontalCenter
        visible: group.taglineShown
        sourceComponent: Text {
            // Whole on one line where the page is wide enough, wrapped where it is not.
            width: Math.min(implicitWidth, page.width - 40)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("澄言智书 · 在线机器翻译桌面客户端")
            font.family: $mainfont
            font.pixelSize: $state.windowFontSize["small"]
            color: "#aaaaaa"
        }
    }

    HUDLoading {
        objectName: "loginOverlay"
        visible: $state.loginCurPage === "login" && $state.userLoginStatus === 1
        title: qsTr("登录中...")
    }
}
