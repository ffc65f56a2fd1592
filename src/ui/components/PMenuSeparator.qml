import QtQuick 2.15
import QtQuick.Controls 2.15

MenuSeparator {
    topPadding: 2
    bottomPadding: 2
    leftPadding: 0
    rightPadding: 0
    contentItem: Rectangle {
        implicitWidth: 128
        implicitHeight: 1
        color: "#e5e5e5"
    }
}
