import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "qrc:/ui/components"

Item {
    id: top
    width: 600
    height: 500

    Component {
        id: dropComponent
        DropSelect {
            textRole: "key"
            valueRole: "value"
            model: [{ "key": "中文", "value": "zh" }, { "key": "English", "value": "en" },
                    { "key": "日本語", "value": "ja" }]
        }
    }

    SignalSpy { id: activatedSpy; signalName: "activated" }

    TestCase {
        name: "DropSelect"
        when: windowShown

        function test_placeholderUntilChosen() {
            var drop = createTemporaryObject(dropComponent, top, { "currentIndex": -1 })
            activatedSpy.target = drop
            compare(drop.width, 105)
            compare(drop.height, 30)
            verify(drop.showsPlaceholder)
            compare(drop.displayText, "请选择")
            compare(String(drop.contentItem.color), "#c0c4cc")

            mouseClick(drop)
            tryCompare(drop.popup, "opened", true)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryCompare(drop.popup, "visible", false)
            compare(activatedSpy.count, 1)
            compare(drop.currentValue, "en")
            compare(drop.displayText, "English")
            verify(!drop.showsPlaceholder)
            compare(String(drop.contentItem.color), "#333333")
        }

        function test_emptyValueShowsPlaceholder() {
            var drop = createTemporaryObject(dropComponent, top, {
                "model": [{ "key": "Auto", "value": "" }, { "key": "English", "value": "en" }],
                "currentIndex": 0 })
            verify(drop.showsPlaceholder)
            drop.currentIndex = 1
            compare(drop.displayText, "English")
        }

        function test_currentEntryHighlightedInTheList() {
            var drop = createTemporaryObject(dropComponent, top, { "currentIndex": 2 })
            mouseClick(drop)
            tryCompare(drop.popup, "opened", true)
            var list = drop.popup.contentItem
            tryVerify(function() { return list.count === 3 && list.itemAtIndex(2) !== null })
            compare(String(list.itemAtIndex(2).contentItem.color), "#1e90ff")
            compare(String(list.itemAtIndex(0).contentItem.color), "#606266")
            keyClick(Qt.Key_Escape)
        }
    }
}
