import QtQuick 2.15
import QtQuick.Controls 2.15

// The tool tip that HoverTip makes on the first hover: 25 above the button, after the
// pointer has rested 2 s, gone after 3 s.
ToolTip {
    id: tip

    y: -25
    height: 22
    delay: 2000
    timeout: 3000
    // Escape belongs to the window (it closes a dialog window): a tip that claimed it
    // too would leave the key to neither.
    closePolicy: Popup.CloseOnPressOutsideParent | Popup.CloseOnReleaseOutsideParent
    padding: 4
    topPadding: 0
    bottomPadding: 0
    font.family: $mainfont
    font.pixelSize: $state.windowFontSize["small"] - 2

    contentItem: Text {
        textFormat: Text.PlainText
        text: tip.text
        font: tip.font
        color: "#333333"
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        color: "#f8fafe"
        border.color: "#d7d7d7"
        border.width: 1
        radius: 2
    }
}
