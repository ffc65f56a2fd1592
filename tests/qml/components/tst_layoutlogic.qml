import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/components/LayoutLogic.js" as LayoutLogic

// The height a wrapping row takes, worked out from its items' widths, is the one the
// Flow itself lays them out to.
Item {
    id: top
    width: 600
    height: 400

    Flow {
        id: flow
        property var widths: []
        Repeater {
            model: flow.widths
            Rectangle {
                width: modelData
                height: index % 2 ? 44 : 30
                color: "#ccc"
            }
        }
    }

    TestCase {
        name: "LayoutLogic"
        when: windowShown

        function test_flowHeight_data() {
            return [
                { tag: "one line", width: 300, spacing: 10, widths: [80, 80, 80] },
                { tag: "wraps", width: 200, spacing: 10, widths: [80, 80, 80, 80, 80] },
                { tag: "exactly full", width: 260, spacing: 10, widths: [80, 80, 80] },
                { tag: "item wider than the row", width: 100, spacing: 0, widths: [150, 40, 40, 150] },
                { tag: "empty items left out", width: 200, spacing: 10, widths: [0, 90, 0, 90, 90] },
                { tag: "nothing", width: 200, spacing: 10, widths: [] }
            ]
        }

        function test_flowHeight(data) {
            flow.width = data.width
            flow.spacing = data.spacing
            flow.widths = data.widths
            // Worked out before the Flow lays the items out, and compared after.
            var expected = LayoutLogic.flowHeight(flow.children, data.width, data.spacing)
            waitForRendering(flow)
            compare(expected, flow.height)
        }
    }
}
