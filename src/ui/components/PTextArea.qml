import QtQuick 2.15
import QtQuick.Controls 2.15

TextArea {
    id: root
    property bool rightMouseMenuEnabled: false
    readonly property alias contextMenu: menu

    // Tab and Shift+Tab leave the box, as in any desktop form; off where the box
    // handles Tab itself.
    property bool tabMovesFocus: true

    signal pasted()

    Keys.onTabPressed: {
        if (tabMovesFocus)
            nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
        else
            event.accepted = false
    }
    Keys.onBacktabPressed: {
        if (tabMovesFocus)
            nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
        else
            event.accepted = false
    }

    selectByMouse: true
    selectionColor: "#e0eafa"
    selectedTextColor: color
    font.family: $mainfont

    function openContextMenu(x, y) {
        d.savedStart = selectionStart
        d.savedEnd = selectionEnd
        menu.popup(root, x, y)
    }

    QtObject {
        id: d
        property int savedStart: 0
        property int savedEnd: 0
    }

    MouseArea {
        anchors.fill: parent
        enabled: root.rightMouseMenuEnabled
        acceptedButtons: Qt.RightButton
        cursorShape: Qt.IBeamCursor
        onClicked: root.openContextMenu(mouse.x, mouse.y)
    }

    Menu {
        id: menu
        // The menu takes the focus, and with it the selection; bring both back.
        onClosed: {
            root.forceActiveFocus()
            root.select(d.savedStart, d.savedEnd)
        }
        onOpened: root.select(d.savedStart, d.savedEnd)

        PMenuItem {
            objectName: "menuCut"
            text: qsTr("剪切")
            enabled: !root.readOnly && d.savedStart !== d.savedEnd
            onClicked: { root.select(d.savedStart, d.savedEnd); root.cut(); d.savedStart = d.savedEnd = root.cursorPosition }
        }
        PMenuItem {
            objectName: "menuCopy"
            text: qsTr("复制")
            enabled: d.savedStart !== d.savedEnd
            onClicked: { root.select(d.savedStart, d.savedEnd); root.copy() }
        }
        PMenuItem {
            objectName: "menuPaste"
            text: qsTr("粘贴")
            enabled: !root.readOnly && root.canPaste
            onClicked: {
                root.pasted()
                root.select(d.savedStart, d.savedEnd)
                root.paste()
                d.savedStart = d.savedEnd = root.cursorPosition
            }
        }
        PMenuSeparator {}
        PMenuItem {
            objectName: "menuUndo"
            text: qsTr("撤销")
            enabled: !root.readOnly && root.canUndo
            onClicked: { root.undo(); d.savedStart = d.savedEnd = root.cursorPosition }
        }
        PMenuItem {
            objectName: "menuRedo"
            text: qsTr("重做")
            enabled: !root.readOnly && root.canRedo
            onClicked: { root.redo(); d.savedStart = d.savedEnd = root.cursorPosition }
        }
        PMenuSeparator {}
        PMenuItem {
            objectName: "menuSelectAll"
            text: qsTr("全选")
            onClicked: { d.savedStart = 0; d.savedEnd = root.length }
        }
    }
}
