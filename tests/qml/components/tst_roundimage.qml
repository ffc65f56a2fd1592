import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/components"
import "../shared/Frames.js" as Frames

Rectangle {
    id: top
    width: 200
    height: 200
    color: "#0000ff"

    Component { id: roundImage; RoundImage { width: 80; height: 80 } }

    // Runs under both scene graphs: the mask with OpenGL, the canvas without it.
    TestCase {
        id: tc
        name: "RoundImage"
        when: windowShown

        function isRed(image, x, y) {
            var c = image.pixel(x, y)
            return c.r > 0.7 && c.g < 0.3 && c.b < 0.3
        }

        function test_pictureFillsTheCircleOnly() {
            var item = createTemporaryObject(roundImage, top, { x: 10, y: 10 })
            // A wide picture: cropped to its middle, it still covers the whole circle.
            item.source = Qt.resolvedUrl("opaque-wide.png")
            tryCompare(item, "status", Image.Ready)
            tryVerify(function() { return isRed(grabImage(top), 50, 50) }, 10000,
                      "the picture is drawn (software: " + item.software + ")")
            var image = grabImage(top)
            verify(isRed(image, 50, 12), "top of the circle")
            verify(isRed(image, 12, 50), "left of the circle")
            verify(isRed(image, 87, 50), "right of the circle")
            // The corners of the square stay the page's own colour.
            compare(image.pixel(12, 12), Qt.rgba(0, 0, 1, 1))
            compare(image.pixel(87, 87), Qt.rgba(0, 0, 1, 1))
        }

        function test_nothingDrawnWithoutAPicture() {
            var item = createTemporaryObject(roundImage, top, { x: 10, y: 10 })
            item.source = Qt.resolvedUrl("missing.png")
            tryCompare(item, "status", Image.Error)
            Frames.drawn(tc, top)
            compare(grabImage(top).pixel(50, 50), Qt.rgba(0, 0, 1, 1))
        }
    }
}
