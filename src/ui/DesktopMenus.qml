import QtQuick 2.15
import Qt.labs.platform 1.1 as Platform

// The application menus of the main window. Made by main.qml once the window has
// shown its first frame; "shell" is main.qml's root item.
Item {
    property Item shell
    readonly property var mainWindow: shell ? shell.shellWindow : null

    Platform.MenuBar {
        objectName: "desktopMenuBar"
        // This item lies in no window, so the bar would find none by itself; without its
        // window a desktop with a global menu has nothing to show it for.
        window: mainWindow
        Platform.Menu {
            Platform.MenuItem {
                text: qsTr("关于")
                role: Platform.MenuItem.AboutRole
                onTriggered: $dispatch.run($dispatch.Ctrl_Global, "raiseWindow", ["about"])
            }
            Platform.MenuItem {
                text: qsTr("设置")
                role: Platform.MenuItem.PreferencesRole
                shortcut: $preferencesKey
                onTriggered: shell.openSetting("general")
            }
            Platform.MenuItem {
                text: qsTr("退出")
                role: Platform.MenuItem.QuitRole
                shortcut: StandardKey.Quit
                onTriggered: shell.quitApp()
            }
        }
        Platform.Menu {
            title: qsTr("编辑")
            Platform.MenuItem { text: qsTr("撤销"); shortcut: StandardKey.Undo }
            Platform.MenuItem { text: qsTr("重做"); shortcut: StandardKey.Redo }
            Platform.MenuSeparator {}
            Platform.MenuItem { text: qsTr("剪切"); shortcut: StandardKey.Cut }
            Platform.MenuItem { text: qsTr("粘贴"); shortcut: StandardKey.Paste }
            Platform.MenuItem { text: qsTr("全选"); shortcut: StandardKey.SelectAll }
        }
        Platform.Menu {
            title: qsTr("窗口")
            Platform.MenuItem {
                text: qsTr("最小化")
                shortcut: "Ctrl+M"
                onTriggered: mainWindow.showMinimized()
            }
            Platform.MenuItem {
                text: qsTr("显示")
                onTriggered: mainWindow.showNormal()
            }
            Platform.MenuSeparator {}
            Platform.MenuItem {
                text: qsTr("文本翻译")
                visible: $state.userLogined
                shortcut: "Ctrl+1"
                onTriggered: $state.mainCurPage = "textTransPage"
            }
            Platform.MenuItem {
                text: qsTr("文件翻译")
                visible: $state.userLogined
                shortcut: "Ctrl+2"
                onTriggered: $state.mainCurPage = "fileTransPage"
            }
            Platform.MenuItem {
                text: qsTr("术语库")
                visible: $state.userLogined
                shortcut: "Ctrl+3"
                onTriggered: $dispatch.run($dispatch.Ctrl_Global, "raiseWindow", ["term"])
            }
            Platform.MenuItem {
                text: qsTr("例句库")
                visible: $state.userLogined
                shortcut: "Ctrl+4"
                onTriggered: $dispatch.run($dispatch.Ctrl_Global, "raiseWindow", ["termSent"])
            }
            Platform.MenuItem {
                text: qsTr("我的账号")
                visible: $state.userLogined
                shortcut: "Ctrl+5"
                onTriggered: $state.mainCurPage = "userPage"
            }
        }
        Platform.Menu {
            title: qsTr("功能")
            Platform.MenuItem {
                text: qsTr("划词翻译")
                checkable: true
                checked: $state.copyTransBySelect
                onTriggered: {
                    if ($state.userLogined)
                        $dispatch.run($dispatch.Ctrl_Global, "switchCopyTransBySelect", [])
                }
            }
            Platform.MenuItem {
                text: qsTr("划词翻译自定义")
                onTriggered: shell.openSetting("copyTrans")
            }
        }
        Platform.Menu {
            title: qsTr("帮助")
            Platform.MenuItem {
                text: qsTr("吐个槽")
                onTriggered: $dispatch.run($dispatch.Ctrl_Global, "openWebUrl",
                                           [$webBase + "/feedback", false])
            }
            Platform.MenuItem {
                text: qsTr("反馈ZO群")
                onTriggered: $dispatch.run($dispatch.Ctrl_Global, "openWebUrl",
                                           [$webBase + "/feedback/zo-group", false])
            }
        }
    }

}
