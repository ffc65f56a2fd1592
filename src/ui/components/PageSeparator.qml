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

    // The entries are made anew on every change: a focused one hands the focus on to
    // its successor of the same kind (the arrow, or the page now current), so that
    // paging by keyboard keeps its place.
    function rebuild() {
        var focused = null
        for (var i = 0; i < pages.count; ++i) {
            var item = pages.itemAt(i)
            if (item && item.activeFocus)
                focused = item.modelData.kind
        }
        d.entries = PageLogic.entries(pageCount, d.page)
        if (focused === null)
            return
        var next = null
        for (var j = 0; j < pages.count; ++j) {
            var entry = pages.itemAt(j)
            if (!entry || !entry.enable)
                continue
            if (focused !== "page" && entry.modelData.kind === focused)
                next = entry
            else if (entry.modelData.current && next === null)
                next = entry
        }
        if (next)
            next.forceActiveFocus(Qt.TabFocusReason)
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
        id: pages
        model: d.entries
        delegate: PageSeparatorItem {
            modelData: model.modelData
            onUpdatePage: root.goTo(page)
        }
    }
}
