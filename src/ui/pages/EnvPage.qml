import QtQuick 2.15

Item {
    Text {
        anchors.centerIn: parent
        text: "翻译环境"
        font.pixelSize: 120
    }
}
