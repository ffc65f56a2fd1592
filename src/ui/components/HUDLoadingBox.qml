import QtQuick 2.15
import QtGraphicalEffects 1.15

// The box of HUDLoading with its shadow, centred in its parent.
Item {
    property string title: ""

    EffectLoader {
        anchors.fill: box
        sourceComponent: DropShadow {
            source: box
            radius: 12
            samples: 25
            color: "#40000000"
            horizontalOffset: 0
            verticalOffset: 2
        }
    }

    RectLoading {
        id: box
        anchors.centerIn: parent
        width: 200
        height: 150
        radius: 10
        size: 100
        bgColor: "#f2f2f2"
        title: parent.title
        running: parent.visible
    }
}
