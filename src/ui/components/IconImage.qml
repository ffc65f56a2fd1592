import QtQuick 2.15

Text {
    property int icon: 0xe627
    property int size: 24

    text: String.fromCharCode(icon)
    font.family: $iconfont
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
