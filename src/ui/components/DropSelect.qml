import QtQuick 2.15
import QtQuick.Controls 2.15

ComboBox {
    id: root
    property color textColor: "#333333"
    property color downTextColor: "#606266"
    property color highlightColor: "#1e90ff"
    property int textSize: $state.windowFontSize["normal"]
    readonly property bool showsPlaceholder: currentIndex < 0 || currentValue === undefined
                                             || currentValue === null || String(currentValue) === ""

    // The width that shows every entry (and the placeholder) whole: pages keep their
    // fixed width at the default font and take this one where it is wider.
    readonly property real fitWidth: {
        // Read again whenever the font changes (advanceWidth itself notifies nothing).
        var w = metrics.font.pixelSize > 0 ? metrics.advanceWidth(qsTr("请选择")) : 0
        // From the model itself: textAt() may not know the texts yet while the box is made.
        var list = Array.isArray(model) ? model : []
        for (var i = 0; i < list.length; ++i) {
            var entry = textRole ? list[i][textRole] : list[i]
            w = Math.max(w, metrics.advanceWidth(entry === undefined ? "" : String(entry)))
        }
        for (var j = list.length; j < count; ++j)
            w = Math.max(w, metrics.advanceWidth(textAt(j)))
        // The text's own padding (10 and the arrow's room), and the box's.
        return Math.ceil(w) + 10 + indicator.width + 4 + leftPadding + rightPadding + 2
    }

    FontMetrics {
        id: metrics
        font: root.font
    }

    implicitWidth: 105
    implicitHeight: 30
    // The style's room for the arrow, also while the box is not shown, so that a window
    // can measure a box it does not show.
    leftPadding: padding + (mirrored ? indicator.width + spacing : 0)
    rightPadding: padding + (mirrored ? 0 : indicator.width + spacing)
    font.family: $mainfont
    font.pixelSize: textSize
    displayText: showsPlaceholder ? qsTr("请选择") : currentText

    contentItem: Text {
        textFormat: Text.PlainText
        leftPadding: 10
        rightPadding: root.indicator.width + 4
        text: root.displayText
        font: root.font
        color: root.showsPlaceholder ? "#c0c4cc" : root.textColor
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: Text {
        x: root.width - width - 8
        anchors.verticalCenter: parent.verticalCenter
        text: String.fromCharCode(root.popup.visible ? 0xe606 : 0xe607)
        font.family: $iconfont
        font.pixelSize: 14
        color: "#909399"
    }

    background: Rectangle {
        radius: 3
        color: "white"
        border.width: 1
        border.color: root.popup.visible || root.hovered ? root.highlightColor : "#dcdfe6"

        // Reached by the keyboard (Tab), not by a click, as the other controls.
        FocusRing { shown: root.visualFocus }
    }

    delegate: ItemDelegate {
        id: row
        width: root.width
        height: 30
        highlighted: root.highlightedIndex === index
        contentItem: Text {
            textFormat: Text.PlainText
            text: {
                var entry = root.model && root.textRole ? (Array.isArray(root.model) ? modelData : model)[root.textRole]
                                                        : modelData
                return entry === undefined ? "" : String(entry)
            }
            font: root.font
            color: index === root.currentIndex ? root.highlightColor : root.downTextColor
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            color: row.highlighted ? "#f5f7fa" : "white"
        }
    }

    popup: Popup {
        y: root.height + 2
        width: root.width
        implicitHeight: Math.min(contentItem.implicitHeight + 2, 300)
        padding: 1
        // The combo box flips the list above itself where the window ends first; a list
        // taller than the window is shortened to fit and scrolls.
        margins: 0
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: root.popup.visible ? root.delegateModel : null
            currentIndex: root.highlightedIndex
            ScrollIndicator.vertical: ScrollIndicator {}
        }
        background: Rectangle {
            color: "white"
            border.color: "#e4e7ed"
            radius: 3
        }
    }
}
