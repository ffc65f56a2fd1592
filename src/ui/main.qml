import QtQuick 2.15
import QtQuick.Window 2.15
import "./components"
import "./pages/main"
import "./pages/main/QuitLogic.js" as QuitLogic

Item {
    id: root

    property bool canSwitchPage: $state.userLogined
    // Set only by Quit, so that the next close request is accepted.
    property bool isQuit: false
    // Set once the main window has shown its first frame.
    property bool firstFrameShown: false
    readonly property alias shellWindow: mainWindow
    // The quit prompt, once asked for.
    property var quitPop: null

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

    function openSetting(tab) {
        $state.settingCurTab = tab
        $dispatch.run($dispatch.Ctrl_Global, "raiseWindow", ["setting"])
    }

    function quitApp() {
        root.isQuit = true
        Qt.quit()
    }

    // Coming back to the window, Qt gives the focus back to the item that had it (a
    // field, a button, or the quit prompt over the page); only where nothing in the
    // window holds it (a page just loaded leaves it on its loader) does the page take it.
    function focusPageIfNone() {
        var page = pageLoader.item
        var holder = mainWindow.activeFocusItem
        var none = holder === null || holder === mainWindow.contentItem || holder === pageLoader || holder === page
        if (!mainWindow.active || !page || !none)
            return
        if (typeof page.onShow === "function")
            page.onShow()
    }

    function trayAvailable() {
        return typeof $tray !== "undefined" && $tray !== null && $tray.available()
    }

    // Puts the window out of sight and keeps the application running: hidden where a
    // tray icon can bring it back, else minimized to the task bar.
    function keepRunning() {
        if (!root.trayAvailable()) {
            mainWindow.showMinimized()
            return
        }
        if (mainWindow.visibility === Window.FullScreen) {
            // Leaving full screen must finish before the window can hide.
            mainWindow.showNormal()
            fullScreenCloseTimer.restart()
        } else {
            mainWindow.hide()
        }
    }

    // Made the first time it is needed, from its file: a Component written inline here
    // would compile the prompt, and load Qt Quick Controls, before the first frame.
    function makeQuitPop() {
        var component = Qt.createComponent("pages/main/WindowQuitPop.qml")
        var pop = component.createObject(mainWindow.contentItem, {objectName: "quitPop"})
        pop.hideWindow.connect(function(remember) {
            if (remember)
                $dispatch.run($dispatch.Ctrl_Global, "quitStyleRemember", ["hide"])
            root.keepRunning()
        })
        pop.closeWindow.connect(function(remember) {
            if (remember)
                $dispatch.run($dispatch.Ctrl_Global, "quitStyleRemember", ["close"])
            root.quitApp()
        })
        return pop
    }

    // The window's close button: the remembered quit style decides, else the prompt asks.
    function closeRequested() {
        var action = QuitLogic.closeAction($state.quitStyle, root.trayAvailable())
        if (action === "quit") {
            root.quitApp()
        } else if (action === "hide" || action === "minimize") {
            root.keepRunning()
        } else {
            if (mainWindow.visibility === Window.Minimized || !mainWindow.visible)
                mainWindow.showNormal()
            if (!root.quitPop)
                root.quitPop = root.makeQuitPop()
            root.quitPop.trayAvailable = root.trayAvailable()
            root.quitPop.open()
        }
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
        // Set once, before the window is mapped.
        x: $startFrame.x
        y: $startFrame.y
        width: $startFrame.width
        height: $startFrame.height
        minimumWidth: $state.mainWindowSize["minWidth"]
        minimumHeight: $state.mainWindowSize["minHeight"]

        onClosing: function(close) {
            if (!root.isQuit) {
                close.accepted = false
                root.closeRequested()
            }
            root.isQuit = false
        }
        onVisibilityChanged: $dispatch.run($dispatch.Ctrl_Global, "windowVisibilityChange",
                                           ["main", root.visibilityText(visibility)])
        onActiveChanged: {
            $state.windowActive = active
            $dispatch.run($dispatch.Ctrl_Global, "windowActiveChange", ["main", active])
            if (active)
                Qt.callLater(root.focusPageIfNone)
        }

        Loader {
            id: pageLoader
            objectName: "pageLoader"
            anchors.fill: parent
            source: $state.userLogined ? "./pages/main/MainPage.qml" : "./pages/login/LoginPage.qml"
            // Signed in, the sign-in form that had the focus is gone: the page takes it.
            onLoaded: Qt.callLater(root.focusPageIfNone)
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
            sequence: $preferencesKey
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

    // The menus come after the first frame: making them asks the desktop over D-Bus for
    // a global menu, which the window need not wait for.
    Connections {
        target: root.firstFrameShown ? null : mainWindow
        function onFrameSwapped() { root.firstFrameShown = true }
    }
    Loader {
        objectName: "desktopMenusLoader"
        active: root.firstFrameShown
        source: "DesktopMenus.qml"
        onLoaded: item.shell = root
    }
}
