import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/components/PictureChoice.js" as PictureChoice

TestCase {
    name: "PictureChoice"

    readonly property var sizes: [{width: 1000, source: "big"}, {width: 750, source: "standard"}]

    function test_choose_data() {
        return [
            { tag: "small screen", shown: 300, source: "standard" },
            { tag: "exactly the standard width", shown: 750, source: "standard" },
            { tag: "fractional width just above", shown: 750.5, source: "big" },
            { tag: "double density", shown: 1500, source: "big" },
            { tag: "no width yet", shown: 0, source: "standard" },
        ]
    }

    function test_choose(data) {
        compare(PictureChoice.choose(sizes, data.shown), data.source)
    }

    function test_emptyListGivesNoSource() {
        compare(PictureChoice.choose([], 500), "")
    }
}
