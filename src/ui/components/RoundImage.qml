import QtQuick 2.15
import QtGraphicalEffects 1.15

// A picture cropped to fill a circle. The software scene graph runs no shaders, so
// there a canvas clips the picture where the mask would.
Item {
    id: root

    property alias source: picture.source
    readonly property alias status: picture.status
    // No shaders (or no window yet): the canvas, so that no mask is ever made there.
    readonly property bool software: GraphicsInfo.shaderType === GraphicsInfo.UnknownShadingLanguage

    Image {
        id: picture
        anchors.fill: parent
        visible: false
        asynchronous: true
        cache: true
        smooth: true
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: width * 2
        sourceSize.height: height * 2
    }

    Rectangle {
        id: circleMask
        anchors.fill: parent
        radius: width / 2
        visible: false
    }

    Loader {
        anchors.fill: parent
        active: picture.status === Image.Ready
        sourceComponent: root.software ? clippedCanvas : maskedPicture
    }

    Component {
        id: maskedPicture
        OpacityMask {
            source: picture
            maskSource: circleMask
        }
    }

    Component {
        id: clippedCanvas
        Canvas {
            // The canvas draws from its own copy of the picture, at full size.
            readonly property url pictureUrl: root.source
            Component.onCompleted: loadImage(pictureUrl)
            onPictureUrlChanged: loadImage(pictureUrl)
            onImageLoaded: requestPaint()
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onPaint: {
                var ctx = getContext("2d")
                ctx.reset()
                if (width <= 0 || height <= 0 || !isImageLoaded(pictureUrl))
                    return
                ctx.beginPath()
                ctx.ellipse(0, 0, width, height)
                ctx.clip()
                // Scaled to cover the circle's square, centred: only the middle shows.
                var aspect = picture.implicitWidth / Math.max(1, picture.implicitHeight)
                var w = Math.max(width, height * aspect), h = Math.max(height, width / aspect)
                ctx.drawImage(pictureUrl, (width - w) / 2, (height - h) / 2, w, h)
            }
        }
    }
}
