import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import "../../components"
import "../../components/ListKeys.js" as ListKeys
import "../textTrans"
import "FileTransLogic.js" as Logic

// The document page: the language pair, the upload area (click or drop) and the list
// of the user's documents.
Item {
    id: page

    readonly property real xs: $state.windowWidthScale
    readonly property real ys: $state.windowHeightScale
    readonly property bool blackWhite: $state.appThemeStyle === "blackwhite"
    readonly property color highlight: blackWhite ? "black" : "#0052d9"
    readonly property bool hasDirection: $state.fileTransSourceLang !== "" && $state.fileTransTargetLang !== ""
    readonly property bool hasQuickFile: $state.quickTransfileData["path"] !== undefined
                                         && $state.quickTransfileData["path"] !== ""
                                         && $state.quickTransfileData["typeValid"] === true
    readonly property alias uploadArea: upload
    readonly property alias history: historyList
    readonly property alias quickPop: quickPop

    Component.onCompleted: $dispatch.initController($dispatch.Ctrl_FileTrans)
    Component.onDestruction: $dispatch.releaseController($dispatch.Ctrl_FileTrans)

    onHasQuickFileChanged: if (hasQuickFile) quickPop.open()

    // A control reached with the keyboard is scrolled into view.
    readonly property Item focusedItem: Window.activeFocusItem
    onFocusedItemChanged: revealFocus()
    function revealFocus() {
        var item = focusedItem
        if (!item || !scroller.interactive)
            return
        var p = item
        while (p && p !== scroller.contentItem)
            p = p.parent
        if (!p)
            return
        // With the focus ring around it.
        scroller.contentY = Math.min(scroller.contentHeight - scroller.height,
                                     ListKeys.revealPosition(scroller, item, 0, item.height, 4))
    }

    function chooseFiles() {
        if (!hasDirection) {
            $dispatch.run($dispatch.Ctrl_Global, "warn", [qsTr("请先选择翻译方向")])
            return
        }
        $dispatch.run($dispatch.Ctrl_FileTrans, "transWithBrowser",
                      [$state.fileTransSourceLang, $state.fileTransTargetLang])
    }

    // Each local file goes on its own, as its URL: the controller decodes it.
    function dropFiles(urls) {
        if (!hasDirection) {
            $dispatch.run($dispatch.Ctrl_Global, "warn", [qsTr("请选择翻译方向")])
            return
        }
        var files = Logic.localFileUrls(urls)
        for (var i = 0; i < files.length; ++i)
            $dispatch.run($dispatch.Ctrl_FileTrans, "translation",
                          [files[i], $state.fileTransSourceLang, $state.fileTransTargetLang])
    }

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    // The history keeps room for its title and one whole row: where the window is too
    // small for that under the upload area, the page scrolls.
    Flickable {
        id: scroller
        objectName: "pageScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, historyList.y + historyList.leastHeight)
        interactive: contentHeight > height
        clip: interactive
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        TextTransTypeSelect {
            id: sourceSelect
            objectName: "sourceSelect"
            x: 100 * page.xs
            y: 20 * page.ys
            z: 2
            title: qsTr("原文")
            auto: false
            hasEmpty: true
            transLangData: $state.fileTransLangData
            initSelectValue: $state.fileTransSourceLang
            popWidth: upload.width
            popHeight: 342 * page.ys
            onSelectValueChanged: if (selectValue !== $state.fileTransSourceLang) $state.fileTransSourceLang = selectValue
        }

        TextTransTypeSelect {
            id: targetSelect
            objectName: "targetSelect"
            x: page.width / 2 + 10 * page.xs
            y: 20 * page.ys
            z: 2
            title: qsTr("译文")
            auto: false
            hasEmpty: true
            isTarget: true
            sourceLang: $state.fileTransSourceLang
            transLangData: $state.fileTransLangData
            initSelectValue: $state.fileTransTargetLang
            popWidth: upload.width
            popHeight: 342 * page.ys
            onSelectValueChanged: if (selectValue !== $state.fileTransTargetLang) $state.fileTransTargetLang = selectValue
        }

        Rectangle {
            id: upload
            objectName: "uploadArea"
            x: 100 * page.xs
            y: sourceSelect.y + sourceSelect.height + 21 * page.ys
            width: page.width - 200 * page.xs
            height: Logic.uploadHeight(page.ys, uploadContent.implicitHeight)
            color: "white"
            readonly property bool active: uploadMouse.containsMouse || drop.containsDrag || activeFocus

            // Reached with Tab; Space or Return opens the file chooser as a click does.
            activeFocusOnTab: visible
            Keys.onSpacePressed: page.chooseFiles()
            Keys.onReturnPressed: page.chooseFiles()
            Keys.onEnterPressed: page.chooseFiles()

            FocusRing { gap: 3 }

            Canvas {
                id: dashes
                anchors.fill: parent
                readonly property color lineColor: upload.active ? page.highlight : "#d9d9d9"
                onLineColorChanged: requestPaint()
                onWidthChanged: requestPaint()
                onHeightChanged: requestPaint()
                onPaint: {
                    var ctx = getContext("2d")
                    ctx.reset()
                    ctx.setLineDash([6, 3])
                    ctx.lineWidth = 1
                    ctx.strokeStyle = lineColor
                    ctx.strokeRect(0.5, 0.5, width - 1, height - 1)
                }
            }

            Column {
                id: uploadContent
                objectName: "uploadContent"
                anchors.centerIn: parent
                spacing: 8 * page.ys
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: String.fromCharCode(0xe695)
                    font.family: $iconfont
                    font.pixelSize: 80 * page.ys
                    color: page.highlight
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, upload.width - 40)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: qsTr("单击或拖放文件进行翻译")
                    color: "#333333"
                    font.family: $mainfont
                    font.pixelSize: $state.windowFontSize["large"]
                }
                Repeater {
                    model: [qsTr("可同时选择多个文件"),
                            qsTr("支持格式：docx pptx pdf png jpeg txt xlsx markdown html"),
                            qsTr("文件限制：单文件(docx/xlsx/html/markdown)800万字符、有页数的(docx/pdf/pptx)300页、文本文件(txt)10MB、二进制文件(pdf/docx/pptx/xlsx)40MB")]
                    Text {
                        textFormat: Text.PlainText
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(implicitWidth, upload.width - 40)
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: modelData
                        color: "#999999"
                        font.family: $mainfont
                        font.pixelSize: $state.windowFontSize["small"]
                    }
                }
            }

            MouseArea {
                id: uploadMouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: page.chooseFiles()
            }

            DropArea {
                id: drop
                objectName: "dropArea"
                anchors.fill: parent
                keys: ["text/uri-list"]
                onDropped: {
                    if (!drop.hasUrls)
                        return
                    page.dropFiles(drop.urls)
                    drop.accept(Qt.CopyAction)
                }
            }
        }

        FileTransHistory {
            id: historyList
            objectName: "fileTransHistory"
            x: upload.x
            y: upload.y + upload.height + 20
            width: upload.width
            height: scroller.contentHeight - y
        }
    }

    HUDLoading {
        objectName: "fileBusy"
        visible: $state.fileTransStatus === 2 || $state.fileTransStatus === 3
        title: $state.fileTransStatus === 2 ? qsTr("文件下载中...") : qsTr("文件删除中...")
    }

    FileQuickTransPop {
        id: quickPop
        x: (page.width - width) / 2
        y: 100
    }
}
