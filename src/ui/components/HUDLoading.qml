import QtQuick 2.15
import QtGraphicalEffects 1.15

// Covers its parent while visible and swallows every click beneath it.
Item {
    id: root
    property string title: qsTr("加载中...")

    anchors.fill: parent
    z: 1000

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        preventStealing: true
        onWheel: wheel.accepted = true
    }

    // The shadow and the animation are made only when shown: most pages never show it.
    Loader {
        anchors.fill: parent
        active: root.visible
        sourceComponent: Component {
            Item {
                DropShadow {
                    anchors.fill: box
                    source: box
                    radius: 12
                    samples: 25
                    color: "#40000000"
                    horizontalOffset: 0
                    verticalOffset: 2
                }

                RectLoading {
                    id: box
                    anchors.centerIn: parent
                    width: 200
                    height: 150
                    radius: 10
                    size: 100
                    bgColor: "#f2f2f2"
                    title: root.title
                    running: root.visible
                }
            }
        }
    }
}
