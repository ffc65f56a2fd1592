import QtQuick 2.15
import TableModel 0.1

RepoPage {
    objectName: "termWindow"
    title: qsTr("术语库")
    windowName: "term"
    ctrl: $dispatch.Ctrl_Term
    prefix: "termRepo"
    showFlag: "showTermWindow"
    listModel: TermRepoTableModel {}
    detailModel: TermDetailTableModel {}
    groupPopComponent: Component { TermAddGroupPop {} }
    pairPopComponent: Component { TermAddPairPop {} }
    titleIcon: 0xe6ff
    note: qsTr("*创建的术语对将在后续译文中进行直接替换")
    listLoadingText: qsTr("术语库查询中...")
    listLoadingCode: 601
    entriesLoadingCode: 701
    emptyMatchText: qsTr("暂无匹配术语库")
    emptyListText: qsTr("暂无术语库")
    pairCountLabel: qsTr("术语对：")
    addEntryText: qsTr("添加术语")
    deleteEntryText: qsTr("删除术语")
    emptyTableText: qsTr("暂无术语")
    noBaseText: qsTr("暂未选择术语库")
}
