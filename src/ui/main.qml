import QtQuick 2.15
import QtQuick.Window 2.15
import Qt.labs.platform 1.1 as Platform
import "./components"

Item {
    id: root

    property bool canSwitchPage: $state.userLogined
    // Set only by Quit, so that the next close request is accepted.
    property bool isQuit: false
    // Set once the main window has shown its first frame.
    property bool firstFrameShown: false

    function visibilityText(visibility) {
        switch (visibility) {
        case Window.Windowed: return "normal"
        case Window.Minimized: return "minimized"
        case Window.Maximized: return "maximized"
        case Window.FullScreen: return "fullscreen"
        case Window.Hidden: return "hidden"
        default: return ""
        }
    }

    function showMainWindow() {
        mainWindow.showNormal()
        mainWindow.raise()
        mainWindow.requestActivate()
    }

    function openSetting(tab) {
        $state.settingCurTab = tab
        $dispatch.run($dispatch.Ctrl_Global, "raiseWindow", ["setting"])
    }

    function quitApp() {
        root.isQuit = true
        Qt.quit()
    }

    Component.onCompleted: {
        mainWindow.showNormal()
        mainWindow.raise()
    }
    Component.onDestruction: $dispatch.run($dispatch.Ctrl_Global, "windowExit", [])

    Window {
        id: mainWindow
        objectName: "mainWindow"
        title: "Glossamer"
        visible: true
        width: 960
        height: 600
        minimumWidth: $state.mainWindowSize["minWidth"]
        minimumHeight: $state.mainWindowSize["minHeight"]

        onClosing: function(close) {
            if (!root.isQuit) {
                close.accepted = false
                if (mainWindow.visibility === Window.FullScreen) {
                    // Leaving full screen must finish before the window can hide.
                    mainWindow.showNormal()
                    fullScreenCloseTimer.restart()
                } else {
                    mainWindow.hide()
                }
            }
            root.isQuit = false
        }
        onVisibilityChanged: $dispatch.run($dispatch.Ctrl_Global, "windowVisibilityChange",
                                           ["main", root.visibilityText(visibility)])
        onActiveChanged: {
            $state.windowActive = active
            $dispatch.run($dispatch.Ctrl_Global, "windowActiveChange", ["main", active])
            var page = pageLoader.item
            if (!active || !page)
                return
            if (typeof page.onShow === "function")
                page.onShow()
            else if (typeof page.onHide === "function")
                page.onHide()
        }

        Loader {
            id: pageLoader
            objectName: "pageLoader"
            anchors.fill: parent
            source: $state.userLogined ? "./pages/main/MainPage.qml" : "./pages/login/LoginPage.qml"
        }

        HudWatcher {
            windowName: "main"
        }

        Timer {
            id: fullScreenCloseTimer
            interval: 610
            onTriggered: {
                mainWindow.hide()
                $dispatch.run($dispatch.Ctrl_Global, "hideWindowTitleBar", ["main"])
            }
        }

        WindowLoader {
            objectName: "copyTransTriggerLoader"
            active: $state.showCopyTransTrigger
            source: "./copyTransWindow/CopyTransTriggerWindow.qml"
        }
        WindowLoader {
            objectName: "copyTransDetailLoader"
            active: $state.showCopyTransDetail
            source: "./copyTransWindow/CopyTransWindow.qml"
        }

        Shortcut {
            sequence: StandardKey.Quit
            context: Qt.ApplicationShortcut
            onActivated: root.quitApp()
        }
        Shortcut {
            sequence: StandardKey.Preferences
            context: Qt.ApplicationShortcut
            onActivated: root.openSetting("general")
        }
        Shortcut {
            sequence: "Ctrl+M"
            onActivated: mainWindow.showMinimized()
        }
        Shortcut {
            sequence: "Ctrl+1"
            enabled: $state.userLogined
            onActivated: $state.mainCurPage = "textTransPage"
        }
        Shortcut {
            sequence: "Ctrl+2"
            enabled: $state.userLogined
            onActivated: $state.mainCurPage = "fileTransPage"
        }
        Shortcut {
            sequence: "Ctrl+3"
            enabled: $state.userLogined
            onActivated: $dispatch.run($dispatch.Ctrl_Global, "raiseWindow", ["term"])
        }
        Shortcut {
            sequence: "Ctrl+4"
            enabled: $state.userLogined
            onActivated: $dispatch.run($dispatch.Ctrl_Global, "raiseWindow", ["termSent"])
        }
        Shortcut {
            sequence: "Ctrl+5"
            enabled: $state.userLogined
            onActivated: $state.mainCurPage = "userPage"
        }
    }

    WindowLoader {
        objectName: "aboutLoader"
        active: $state.showAboutWindow
        source: "./aboutWindow/AboutMain.qml"
    }
    WindowLoader {
        objectName: "settingLoader"
        active: $state.showSettingWindow
        source: "./settingWindow/SettingMain.qml"
    }
    WindowLoader {
        objectName: "updateLoader"
        active: $state.showUpdateWindow
        source: "./updateWindow/UpdateWindow.qml"
    }
    WindowLoader {
        objectName: "termLoader"
        active: $state.showTermWindow
        source: "./pages/term/TermPage.qml"
    }
    WindowLoader {
        objectName: "termSentLoader"
        active: $state.showTermSentWindow
        source: "./pages/termSentence/TermSentPage.qml"
    }

    // The tray icon and the menus come after the first frame: making them asks the
    // desktop over D-Bus for a tray and a global menu, which the window need not wait for.
    // (Their lines keep their old indentation inside the loader.)
    Connections {
        target: root.firstFrameShown ? null : mainWindow
        function onFrameSwapped() { root.firstFrameShown = true }
    }
    Loader {
        objectName: "desktopMenusLoader"
        active: root.firstFrameShown
        sourceComponent: Component { Item {

    Platform.SystemTrayIcon {
        visible: true
        icon.source: "qrc:/assets/icon_macbar.png"
        icon.name: "Glossamer"
        tooltip: "Glossamer"
        onActivated: root.showMainWindow()
    }

    Platform.MenuBar {
        Platform.Menu {
            Platform.MenuItem {
                text: qsTr("关于")
                role: Platform.MenuItem.AboutRole
                onTriggered: $dispatch.run($dispatch.Ctrl_Global, "raiseWindow", ["about"])
            }
            Platform.MenuItem {
                text: qsTr("设置")
                role: Platform.MenuItem.PreferencesRole
                shortcut: StandardKey.Preferences
                onTriggered: root.openSetting("general")
            }
            Platform.MenuItem {
                text: qsTr("退出")
                role: Platform.MenuItem.QuitRole
                shortcut: StandardKey.Quit
                onTriggered: root.quitApp()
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
                onTriggered: root.openSetting("copyTrans")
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

    } }
    }
}
