import QtQuick 2.15
import "PageLogic.js" as PageLogic

// Pages are 0-based here and shown 1-based.
Row {
    id: root
    property int pageCount: 0
    readonly property int currentPage: d.page
    readonly property var entries: d.entries

    signal pageSelect(int page)

    spacing: 6

    QtObject {
        id: d
        property int page: 0
        property var entries: PageLogic.entries(0, 0)
    }

    function rebuild() {
        d.entries = PageLogic.entries(pageCount, d.page)
    }

    function goTo(page) {
        d.page = PageLogic.clamp(page, pageCount)
        rebuild()
        pageSelect(d.page)
    }

    onPageCountChanged: {
        d.page = PageLogic.pageAfterCountChange(d.page, pageCount)
        rebuild()
    }
    Component.onCompleted: {
        d.page = PageLogic.pageAfterCountChange(d.page, pageCount)
        rebuild()
    }

    Repeater {
        model: d.entries
        delegate: PageSeparatorItem {
            modelData: model.modelData
            onUpdatePage: root.goTo(page)
        }
    }
}
