import QtQuick 2.15
import "PageLogic.js" as PageLogic

BorderIconButton {
    id: root
    property var modelData: ({ "kind": "page", "label": "", "page": 0, "enabled": true, "current": false })
    readonly property bool isArrow: modelData.kind === "prev" || modelData.kind === "next"
    readonly property bool isMore: modelData.kind === "moreBack" || modelData.kind === "moreForward"

    signal updatePage(int page)

    height: 30
    width: PageLogic.entryWidth(modelData.label)
    isIcon: isArrow || isMore
    text: modelData.kind === "prev" ? "0xe712"
        : modelData.kind === "next" ? "0xe718"
        : isMore ? "0xe618" : modelData.label
    size: isIcon ? 16 : 22
    enable: modelData.enabled
    borderWidth: isMore ? 0 : 1
    color: isMore ? "transparent" : (enable ? "white" : "#f5f5f5")
    normalColor: modelData.current ? "#0052d9" : "#333"
    borderNormalColor: modelData.current ? "#0052d9" : "#d9d9d9"
    onClicked: updatePage(modelData.page)
}
