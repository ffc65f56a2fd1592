import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import "../../components"
import "RepoLogic.js" as RepoLogic
import "../../components/ListKeys.js" as ListKeys
import "../../components/LayoutLogic.js" as LayoutLogic

// The window of one kind of base (term bases or sentence bases): the list of bases on
// the left, the current base's entries on the right. Everything that differs between
// the kinds comes in through the properties below.
Window {
    id: root

    // What differs between the kinds.
    property string windowName: ""
    property int ctrl: 0
    property string prefix: ""            // of the State members: "termRepo", "termSentRepo"
    property string showFlag: ""          // the State flag that keeps the window
    property var listModel: null
    property var detailModel: null
    property Component groupPopComponent: null
    property Component pairPopComponent: null
    property int titleIcon: 0
    property string note: ""
    property string listLoadingText: ""
    property int listLoadingCode: 0
    property int entriesLoadingCode: 0
    property string emptyMatchText: ""
    property string emptyListText: ""
    property string pairCountLabel: ""
    property string addEntryText: ""
    property string deleteEntryText: ""
    property string emptyTableText: ""
    property string noBaseText: ""

    readonly property int retcode: $state.retcode
    readonly property bool isEnglish: $state.language === "en"
    property bool renderWhiteSpace: false
    readonly property var bases: $state[prefix + "Map"]
    readonly property string curId: $state[prefix + "CurId"]
    readonly property int sentPage: $state[prefix + "SentPage"]
    readonly property int sentIndex: $state[prefix + "SentIndex"]
    readonly property string searchText: $state[prefix + "SearchText"]
    readonly property var repoDetail: RepoLogic.repoDetail(bases, curId, sentPage)
    readonly property var currentEntry: sentIndex >= 0 && sentIndex < repoDetail.sentences.length
                                        ? repoDetail.sentences[sentIndex] : null
    property var groupPop: null
    property var pairPop: null
    // The search field's and the title's sizes are fixed; the rest follows the font level.
    readonly property var fontSize: $state.windowFontSize
    // The entry number's column: 61 wide, wider where its heading needs it.
    readonly property real numberColumn: Math.max(61, Math.ceil(numberHeading.implicitWidth) + 8)

    function global(action, args) { $dispatch.run($dispatch.Ctrl_Global, action, args) }
    function setIndex(index) { $state[prefix + "SentIndex"] = index }

    function selectRepo(repoId) {
        if (repoId === curId)
            return
        $state[prefix + "CurId"] = repoId
        $dispatch.run(ctrl, "updateRepoSentences", [repoId, true])
    }
    function openGroupPop() { groupPop.open() }
    function openPairPop(entry) {
        pairPop.repoId = repoDetail.id
        pairPop.repoSentId = entry ? String(entry.id) : ""
        pairPop.initSource = entry ? String(entry.source) : ""
        pairPop.initTarget = entry ? String(entry.target) : ""
        pairPop.open()
    }
    function deleteRepo() {
        $dispatch.run(ctrl, "deleteRepo", [repoDetail.id, repoDetail.name, repoDetail.sourceLang || "",
                                           repoDetail.targetLang || "", repoDetail.reverse === true])
    }
    function deleteEntry() {
        if (!currentEntry)
            return
        $dispatch.run(ctrl, "deleteRepoSent", [String(currentEntry.id), repoDetail.id, String(currentEntry.source),
                                               String(currentEntry.target)])
    }
    function copyEntry(target) {
        if (currentEntry)
            global("copyText", [String(target ? currentEntry.target : currentEntry.source)])
    }
    function choosePage(page) {
        $state[prefix + "SentPage"] = page
        $dispatch.run(ctrl, "updateRepoSentences", [repoDetail.id, false])
    }
    // The lists by keyboard: the arrows (with Home, End and the page keys) move the
    // current base or entry, Delete asks to delete it, Return edits an entry.
    function repoListKey(event) {
        if (event.key === Qt.Key_Delete) {
            if (curId !== "")
                deleteRepo()
            return
        }
        var row = ListKeys.target(event.key, listModel.rowOf(curId), repoTable.rows,
                                  Math.floor(repoTable.height / 36))
        if (row < 0) {
            event.accepted = false
            return
        }
        selectRepo(listModel.repoIdAt(row))
        repoTable.contentY = ListKeys.scrollTo(row, 36, repoTable.contentY, repoTable.height)
    }
    function entryListKey(event) {
        if (event.key === Qt.Key_Delete) {
            deleteEntry()
            return
        }
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            if (currentEntry)
                openPairPop(currentEntry)
            return
        }
        var row = ListKeys.target(event.key, sentIndex, entryTable.rows, Math.floor(entryTable.height / 64))
        if (row < 0) {
            event.accepted = false
            return
        }
        setIndex(row)
        entryTable.contentY = ListKeys.scrollTo(row, 64, entryTable.contentY, entryTable.height)
    }
    function loadMoreRepos() {
        if (repoTable.rows > 0 && repoTable.atYEnd)
            $dispatch.run(ctrl, "updateRepoList", [false])
    }

    width: 960
    height: 600
    // The room the screen leaves the window where it opens, frame included: handed over
    // by the global controller as the window opens and kept for its life. The window
    // never opens larger, nor is its minimum larger; where the content needs more, the
    // entry table gets less height. The default stands only where no controller answers.
    property size room: Qt.size(1600, 900)
    readonly property real roomWidth: room.width
    readonly property real roomHeight: room.height
    // The main window's minimum, larger where the content needs more: the title bar's
    // words; the base list beside the widest tool; a pop-up with its margin; the tool
    // rows (wrapped at this width, once the window has one) over one entry and the pager.
    readonly property real neededWidth: Math.ceil(Math.max($state.mainWindowSize["minWidth"], titleLine.x + titleLine.implicitWidth + 10,
                                     leftColumn.width + 1 + 20 + Math.max(rowsNeed.width, pageBar.implicitWidth),
                                     (groupPop ? groupPop.width : 0) + 20, (pairPop ? pairPop.width : 0) + 20))
    readonly property real neededHeight: Math.ceil(Math.max($state.mainWindowSize["minHeight"],
                                                            titleBar.height + rowsNeed.height + 52,
                                                            (groupPop ? groupPop.fullHeight : 0) + 20,
                                                            (pairPop ? pairPop.fullHeight : 0) + 20))
    minimumWidth: Math.min(neededWidth, roomWidth)
    // The base's rows as they wrap in a window of that width, over one entry: from the
    // widths of their items, the same before the rows are laid out or shown, hidden
    // items counted.
    function panelNeeds(windowWidth) {
        var rowWidth = windowWidth - leftColumn.width - 1 - 10 - 20
        return LayoutLogic.flowHeight(titleRow.children, rowWidth, titleRow.spacing)
               + LayoutLogic.flowHeight(functionRow.children, rowWidth, functionRow.spacing) + tableFrame.minimumHeight
    }
    // What the tool rows need: their widest item, and their height (panelNeeds) at the
    // window's width. Worked out once their items have their widths (as the window is
    // completed), again when the window's width changes, and once after a turn in which
    // their items changed (the base shown, the font, the language); not through a
    // binding, which would work them out again as each item settles.
    property var rowsNeed: ({ "width": 0, "height": 0 })
    property bool rowsDue: false
    function measureRows() {
        rowsDue = false
        rowsNeed = { "width": Math.max(LayoutLogic.widest(titleRow.children, "width"),
                                       LayoutLogic.widest(functionRow.children, "width")),
                     "height": panelNeeds(width) }
    }
    function measureRowsLater() {
        // Also called as the window's items go with it.
        if (!root || root.rowsDue)
            return
        root.rowsDue = true
        Qt.callLater(root.measureRows)
    }
    property bool rowsFollowed: false
    function followItem(item) {
        item.widthChanged.connect(root.measureRowsLater)
        item.heightChanged.connect(root.measureRowsLater)
        item.visibleChanged.connect(root.measureRowsLater)
    }
    function followRows() {
        for (var row of [titleRow, functionRow]) {
            for (var i = 0; i < row.children.length; ++i)
                followItem(row.children[i])
        }
        rowsFollowed = true
        measureRows()
    }
    onWidthChanged: measureRows()
    minimumHeight: Math.min(neededHeight, roomHeight)
    flags: Qt.Dialog
    color: "white"

    Component.onCompleted: {
        groupPop = makePop(groupPopComponent)
        pairPop = makePop(pairPopComponent)
        // A search of an earlier opening would hide every base of this one.
        $state[prefix + "SearchText"] = ""
        global("windowStateChange", [windowName, true])
        global("windowRoomInScreen", [windowName])
        followRows()
        width = Math.min(roomWidth, Math.max(minimumWidth, $state.mainWindowSize["width"] * 0.9))
        height = Math.min(roomHeight, Math.max(minimumHeight, $state.mainWindowSize["height"] * 0.9))
        if ($state.platform === "mac")
            global("hideWindowTitleBar", [windowName])
        $dispatch.initController(ctrl)
        global("windowCenterInScreen", [windowName])
    }
    Component.onDestruction: {
        global("windowStateChange", [windowName, false])
        $dispatch.releaseController(ctrl)
        $state[showFlag] = false
    }
    onClosing: function(close) {
        close.accepted = false
        global("windowStateChange", [windowName, false])
        $state[showFlag] = false
    }
    onActiveChanged: global("windowActiveChange", [windowName, active])

    // Escape closes the window, as its close button does; an open popup of the window
    // takes Escape first.
    Shortcut {
        sequence: "Escape"
        onActivated: root.close()
    }

    onSentPageChanged: pageBar.follow(sentPage)

    // Title bar
    Rectangle {
        id: titleBar
        objectName: "repoTitleBar"
        width: parent.width
        height: 36
        color: "#e9edf0"
        Row {
            id: titleLine
            x: $state.platform === "mac" ? 80 : 10
            height: parent.height
            spacing: 0
            IconImage {
                width: 32
                height: 32
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                icon: root.titleIcon
                size: 16
                color: "#7f7f7f"
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                font.family: $mainfont
                font.pixelSize: $state.windowFontSize["large"]
                color: "#7f7f7f"
            }
            Item { width: 20; height: 1 }
            Text {
                textFormat: Text.PlainText
                objectName: "repoNote"
                anchors.verticalCenter: parent.verticalCenter
                text: root.note
                font.family: $mainfont
                font.pixelSize: $state.windowFontSize["small"]
                color: "#7f7f7f"
            }
        }
    }

    // Left column: search, bases, add and delete.
    Item {
        id: leftColumn
        y: titleBar.height
        width: 100 + 60 * $state.windowWidthScale
        height: parent.height - titleBar.height

        PasswdInput {
            id: searchInput
            objectName: "repoSearch"
            width: parent.width
            height: 36
            encypt: false
            fontSize: 15
            rightBtnIcon: 0xe60d
            radius: 0
            onTextChange: $state[root.prefix + "SearchText"] = text
        }

        RectLoading {
            objectName: "repoListLoading"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 60
            size: 28
            textMargin: 4
            title: root.listLoadingText
            running: repoTable.rows === 0 && root.retcode === root.listLoadingCode
        }

        Column {
            objectName: "repoListEmpty"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 60
            spacing: 8
            visible: repoTable.rows === 0 && root.retcode !== root.listLoadingCode
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 92
                height: 76
                source: "qrc:/assets/empty.png"
            }
            Text {
                textFormat: Text.PlainText
                objectName: "repoListEmptyText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.searchText !== "" ? root.emptyMatchText : root.emptyListText
                font.family: $mainfont
                font.pixelSize: root.fontSize["medium"]
                color: "#999999"
            }
        }

        TableView {
            id: repoTable
            objectName: "repoTable"
            y: 36
            width: parent.width
            height: parent.height - 72
            visible: rows > 0
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.listModel
            columnWidthProvider: function() { return repoTable.width }
            rowHeightProvider: function() { return 36 }
            ScrollBar.vertical: ScrollBar { width: 6; policy: ScrollBar.AsNeeded }
            onAtYEndChanged: root.loadMoreRepos()
            onRowsChanged: root.loadMoreRepos()
            activeFocusOnTab: visible
            Keys.onPressed: root.repoListKey(event)
            delegate: Rectangle {
                id: repoRow
                readonly property bool current: repoId === root.curId
                implicitHeight: 36
                color: "white"
                Rectangle {
                    width: 2
                    height: parent.height
                    visible: repoRow.current || rowMouse.containsMouse
                    color: repoRow.current ? "#0052d9" : "#880052d9"
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    text: repoName === undefined ? "" : repoName
                    font.family: $mainfont
                    font.pixelSize: root.fontSize["normal"]
                    color: repoRow.current ? "#0052d9" : "#333333"
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: "#d7d7d7"
                }
                MouseArea {
                    id: rowMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onEntered: searchInput.setFocus(false)
                    onClicked: {
                        searchInput.setFocus(false)
                        root.selectRepo(repoId)
                    }
                }
            }
        }

        FocusRing {
            objectName: "repoTableFocusRing"
            target: repoTable
            gap: -1
        }

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 36
            color: "white"
            Rectangle { width: parent.width; height: 1; color: "#d7d7d7" }
            Row {
                anchors.centerIn: parent
                spacing: 30
                IconButton {
                    objectName: "repoAddButton"
                    width: 26
                    height: 26
                    icon: 0xe6da
                    size: 20
                    tabStop: true
                    normalColor: "#666666"
                    hoverColor: "#0052d9"
                    onClicked: root.openGroupPop()
                }
                IconButton {
                    objectName: "repoDeleteButton"
                    width: 26
                    height: 26
                    icon: 0xe623
                    size: 20
                    tabStop: true
                    enable: root.curId !== ""
                    normalColor: "#666666"
                    hoverColor: "#0052d9"
                    disableColor: "#cccccc"
                    onClicked: root.deleteRepo()
                }
            }
        }
    }

    Rectangle {
        x: leftColumn.width
        y: titleBar.height
        width: 1
        height: leftColumn.height
        color: "#d7d7d7"
    }

    // Middle panel: the current base.
    Item {
        id: panel
        x: leftColumn.width + 1
        y: titleBar.height
        width: parent.width - x - 10
        height: parent.height - titleBar.height

        Column {
            objectName: "noRepoPlaceholder"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 56
            spacing: 8
            visible: root.repoDetail.id === ""
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 92
                height: 76
                source: "qrc:/assets/empty.png"
            }
            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.noBaseText
                font.family: $mainfont
                font.pixelSize: root.fontSize["medium"]
                color: "#999999"
            }
        }

        Item {
            objectName: "repoDetailPanel"
            anchors.fill: parent
            visible: root.repoDetail.id !== ""

            // The base's facts and sharing, each as wide as it needs; a second line where
            // the panel is narrow.
            Flow {
                id: titleRow
                x: 10
                width: parent.width - 20
                spacing: 10
                Text {
                    textFormat: Text.PlainText
                    objectName: "repoDetailName"
                    width: Math.min(implicitWidth, 200)
                    height: 46
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    text: root.repoDetail.name
                    font.family: $mainfont
                    font.pixelSize: root.fontSize["normal"]
                    font.bold: true
                    color: "#333333"
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "repoDetailExchange"
                    height: 46
                    verticalAlignment: Text.AlignVCenter
                    text: root.repoDetail.exchange
                    font.family: $mainfont
                    font.pixelSize: root.fontSize["medium"]
                    color: "#666666"
                }
                Text {
                    textFormat: Text.PlainText
                    height: 46
                    verticalAlignment: Text.AlignVCenter
                    text: root.repoDetail.reverse ? qsTr("可反向使用") : qsTr("不可反向使用")
                    font.family: $mainfont
                    font.pixelSize: root.fontSize["medium"]
                    color: "#666666"
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "repoDetailCount"
                    height: 46
                    verticalAlignment: Text.AlignVCenter
                    text: root.pairCountLabel + root.repoDetail.sentenceCount
                    font.family: $mainfont
                    font.pixelSize: root.fontSize["medium"]
                    color: "#666666"
                }
                Row {
                    height: 46
                    spacing: 6
                    Text {
                        height: parent.height
                        verticalAlignment: Text.AlignVCenter
                        text: qsTr("谁可以查看/编辑：")
                        font.family: $mainfont
                        font.pixelSize: root.fontSize["medium"]
                        color: "#666666"
                    }
                    DropSelect {
                        objectName: "repoShareSelect"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(root.isEnglish ? 125 : 110, fitWidth)
                        textRole: "text"
                        valueRole: "value"
                        model: [{ "text": qsTr("仅我自己"), "value": "myself" }]
                    }
                }
                // A positioner places its items itself: the spinner is centred inside a
                // box of the line's height, never anchored to the Flow. (The window's
                // minimum counts the box also while it is hidden, so that the minimum
                // does not rise while entries load.)
                Item {
                    width: detailLoading.width
                    height: 46
                    visible: detailLoading.running
                    RectLoading {
                        id: detailLoading
                        objectName: "repoDetailLoading"
                        anchors.verticalCenter: parent.verticalCenter
                        size: 32
                        title: ""
                        running: root.retcode === root.entriesLoadingCode
                    }
                }
            }

            // The tools at the width of their words; a second line where the panel is narrow.
            Flow {
                id: functionRow
                objectName: "repoFunctionRow"
                x: 10
                y: titleRow.height
                width: parent.width - 20
                readonly property bool hasEntry: root.sentIndex >= 0
                readonly property int lineHeight: 44
                Repeater {
                    // Tools made anew (their texts in another language) are followed too.
                    onItemAdded: {
                        if (root.rowsFollowed) {
                            root.followItem(item)
                            root.measureRowsLater()
                        }
                    }
                    onItemRemoved: if (root) root.measureRowsLater()
                    model: [
                        { "name": "whitespace", "label": qsTr("显示空格"), "icon": 0xe7bc },
                        { "name": "addEntry", "label": root.addEntryText, "icon": 0xe60e },
                        { "name": "deleteEntry", "label": root.deleteEntryText, "icon": 0xe623 },
                        { "name": "copySource", "label": qsTr("复制原文"), "icon": 0xe611 },
                        { "name": "copyTarget", "label": qsTr("复制译文"), "icon": 0xe614 },
                        { "name": "editEntry", "label": qsTr("编辑修改"), "icon": 0xe610 },
                        { "name": "previous", "label": qsTr("上一个"), "icon": 0xe612 },
                        { "name": "next", "label": qsTr("下一个"), "icon": 0xe613 }
                    ]
                    delegate: Row {
                        height: functionRow.lineHeight
                        Rectangle {
                            width: 1
                            height: 24
                            anchors.verticalCenter: parent.verticalCenter
                            // None at the start of a line. Only hidden from sight: a tool
                            // whose width followed where it lands would land elsewhere, and
                            // the row would be laid out again without end.
                            opacity: index > 0 && parent.x > 0 ? 1 : 0
                            color: "#d7d7d7"
                        }
                        IconTextVerticalButton {
                            objectName: "fn_" + modelData.name
                            width: Math.max(60, implicitWidth + 20)
                            height: functionRow.lineHeight
                            icon: modelData.icon
                            iconSize: 16
                            iconHeight: 18
                            size: root.fontSize["small"]
                            text: modelData.label
                            normalColor: "#333333"
                            hoverColor: "#0052d9"
                            disableColor: "#bbbbbb"
                            enable: {
                                switch (modelData.name) {
                                case "whitespace":
                                case "addEntry":
                                    return true
                                case "previous":
                                    return root.sentIndex > 0
                                case "next":
                                    return root.sentIndex >= 0 && root.sentIndex < root.repoDetail.sentences.length - 1
                                default:
                                    return functionRow.hasEntry
                                }
                            }
                            selectColor: modelData.name === "whitespace" && root.renderWhiteSpace ? "#0052d9" : "#333333"
                            onClicked: {
                                switch (modelData.name) {
                                case "whitespace":
                                    root.renderWhiteSpace = !root.renderWhiteSpace
                                    break
                                case "addEntry":
                                    root.openPairPop(null)
                                    break
                                case "deleteEntry":
                                    root.deleteEntry()
                                    break
                                case "copySource":
                                    root.copyEntry(false)
                                    break
                                case "copyTarget":
                                    root.copyEntry(true)
                                    break
                                case "editEntry":
                                    if (root.currentEntry)
                                        root.openPairPop(root.currentEntry)
                                    break
                                case "previous":
                                    root.setIndex(root.sentIndex - 1)
                                    break
                                case "next":
                                    root.setIndex(root.sentIndex + 1)
                                    break
                                }
                            }
                        }
                    }
                }
            }

            Rectangle {
                id: tableFrame
                objectName: "entryTableFrame"
                // The header and one entry, where the screen has room for it; the header
                // at least.
                readonly property real minimumHeight: 32 + 64 + 2
                x: 10
                y: functionRow.y + functionRow.height
                width: parent.width - 20
                height: Math.max(tableHeader.height + 2, parent.height - y - 52)
                border.width: 1
                border.color: "#d7d7d7"

                Row {
                    id: tableHeader
                    x: 1
                    y: 1
                    width: parent.width - 2
                    height: 32
                    Text {
                        id: numberHeading
                        width: root.numberColumn
                        height: parent.height
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: qsTr("句段")
                        font.family: $mainfont
                        font.pixelSize: root.fontSize["medium"]
                        color: "#333333"
                    }
                    Text {
                        objectName: "entryHeaderSource"
                        textFormat: Text.PlainText
                        width: (parent.width - root.numberColumn) / 2
                        height: parent.height
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        text: qsTr("原文：") + root.repoDetail.source
                        font.family: $mainfont
                        font.pixelSize: root.fontSize["medium"]
                        color: "#333333"
                    }
                    Text {
                        objectName: "entryHeaderTarget"
                        textFormat: Text.PlainText
                        width: (parent.width - root.numberColumn) / 2
                        height: parent.height
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        text: qsTr("译文：") + root.repoDetail.target
                        font.family: $mainfont
                        font.pixelSize: root.fontSize["medium"]
                        color: "#333333"
                    }
                }

                TableView {
                    id: entryTable
                    objectName: "entryTable"
                    x: 1
                    y: tableHeader.height + 1
                    width: parent.width - 2
                    height: parent.height - tableHeader.height - 2
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: root.detailModel
                    columnWidthProvider: function() { return Math.max(entryTable.width, 200) }
                    // The view keeps the column widths it once asked for: the rows follow
                    // the header when the window is resized.
                    onWidthChanged: forceLayout()
                    rowHeightProvider: function() { return 64 }
                    ScrollBar.vertical: ScrollBar { width: 8; policy: ScrollBar.AsNeeded }
                    activeFocusOnTab: visible && rows > 0
                    Keys.onPressed: root.entryListKey(event)
                    delegate: Rectangle {
                        id: entryRow
                        readonly property bool selected: row === root.sentIndex
                        implicitHeight: 64
                        color: selected ? "#81d3f8" : entryMouse.containsMouse ? "#8881d3f8" : "white"
                        Row {
                            anchors.fill: parent
                            Text {
                                textFormat: Text.PlainText
                                width: root.numberColumn - 1
                                height: parent.height
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                text: sentIndex === undefined ? "" : sentIndex + 1
                                font.family: $mainfont
                                font.pixelSize: root.fontSize["medium"]
                                color: "#333333"
                            }
                            Rectangle { width: 1; height: parent.height; color: "#f0f0f0" }
                            Text {
                                textFormat: Text.PlainText
                                objectName: "entrySource"
                                width: (parent.width - root.numberColumn - 1) / 2
                                height: parent.height
                                padding: 4
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                wrapMode: Text.Wrap
                                elide: Text.ElideRight
                                text: RepoLogic.shown(sourceText, root.renderWhiteSpace)
                                font.family: $mainfont
                                font.pixelSize: root.fontSize["medium"]
                                color: "#333333"
                            }
                            Rectangle { width: 1; height: parent.height; color: "#f0f0f0" }
                            Text {
                                textFormat: Text.PlainText
                                objectName: "entryTarget"
                                width: (parent.width - root.numberColumn - 1) / 2
                                height: parent.height
                                padding: 4
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                wrapMode: Text.Wrap
                                elide: Text.ElideRight
                                text: RepoLogic.shown(targetText, root.renderWhiteSpace)
                                font.family: $mainfont
                                font.pixelSize: root.fontSize["medium"]
                                color: "#333333"
                            }
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 1
                            color: "#f0f0f0"
                        }
                        MouseArea {
                            id: entryMouse
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: root.setIndex(entryRow.selected ? -1 : row)
                            onDoubleClicked: {
                                if (sentId === undefined || sentId === "")
                                    return
                                root.setIndex(row)
                                root.openPairPop({ "id": sentId, "source": sourceText, "target": targetText })
                            }
                        }
                    }
                }

                FocusRing {
                    objectName: "entryTableFocusRing"
                    target: entryTable
                    gap: -1
                }

                Column {
                    // A low table shows a smaller picture, or the words alone, inside itself.
                    readonly property var place: RepoLogic.emptyPlaceholder(tableFrame.height,
                        tableHeader.y + tableHeader.height, emptyWords.implicitHeight)
                    objectName: "entryTableEmpty"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: place.y
                    spacing: 8
                    visible: entryTable.rows === 0 && place.visible
                    Image {
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: parent.place.picture > 0
                        width: height * RepoLogic.emptyPicture.width / RepoLogic.emptyPicture.height
                        height: parent.place.picture
                        source: "qrc:/assets/empty.png"
                    }
                    Text {
                        id: emptyWords
                        textFormat: Text.PlainText
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: root.emptyTableText
                        font.family: $mainfont
                        font.pixelSize: root.fontSize["medium"]
                        color: "#999999"
                    }
                }
            }

            PageSeparator {
                id: pageBar
                objectName: "entryPageBar"
                property bool following: false
                function follow(page) {
                    if (currentPage === page)
                        return
                    following = true
                    goTo(page)
                    following = false
                }
                anchors.horizontalCenter: parent.horizontalCenter
                y: tableFrame.y + tableFrame.height + 6
                // Kept while another page loads, so that paging by keyboard keeps its place.
                visible: entryTable.rows > 0 || root.repoDetail.pageCount > 0
                pageCount: root.repoDetail.pageCount
                onPageSelect: {
                    if (!following)
                        root.choosePage(page)
                }
            }
        }
    }

    HudWatcher {
        windowName: root.windowName
    }

    function makePop(component) {
        if (!component)
            return null
        var pop = component.createObject(root.contentItem, { "ctrl": root.ctrl })
        // A window lower than the pop-up wants (its room on the screen is less) has it
        // give up height so that it stays inside the window.
        pop.room = Qt.binding(function() { return root.height })
        pop.x = Qt.binding(function() { return (root.width - pop.width) / 2 })
        // Below the title bar, higher where the window is too low for that.
        pop.y = Qt.binding(function() {
            return Math.max(0, Math.min(34 + 30 * $state.windowHeightScale, (root.height - pop.height) / 2))
        })
        return pop
    }
}
