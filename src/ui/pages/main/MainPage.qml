import QtQuick 2.15

Item {
    id: mainPage

    readonly property var pages: ({
        "textTransPage": { "source": "../textTrans/TextTransPage.qml", "title": qsTr("文本翻译") },
        "fileTransPage": { "source": "../fileTrans/FileTransPage.qml", "title": qsTr("文件翻译") },
        "userPage": { "source": "../user/UserPage.qml", "title": qsTr("我的账号") },
        "envPage": { "source": "../EnvPage.qml", "title": "翻译环境" }
    })
    readonly property var currentPage: pages[$state.mainCurPage]

    function onShow() {
        if (pageLoader.item && typeof pageLoader.item.onShow === "function")
            pageLoader.item.onShow()
    }
    function onHide() {
        if (pageLoader.item && typeof pageLoader.item.onHide === "function")
            pageLoader.item.onHide()
    }

    anchors.fill: parent

    Loader {
        id: pageLoader
        objectName: "mainPageLoader"
        x: 56
        y: 36
        width: mainPage.width - 56
        height: mainPage.height - 36
        source: mainPage.currentPage ? mainPage.currentPage.source : ""
    }

    Rectangle {
        id: titleBar
        width: parent.width
        height: 36
        color: "#e9edf0"

        Text {
            textFormat: Text.PlainText
            objectName: "pageTitle"
            anchors.left: parent.left
            anchors.leftMargin: 80
            anchors.verticalCenter: parent.verticalCenter
            text: mainPage.currentPage ? mainPage.currentPage.title : ""
            font.pixelSize: $state.windowFontSize["large"]
            color: "#7f7f7f"
        }
    }

    MainSidebar {
        id: sidebar
        objectName: "sidebar"
        x: 0
        y: 36
        width: 56
        height: mainPage.height - 36
    }
}
