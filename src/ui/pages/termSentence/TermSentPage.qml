import QtQuick 2.15
import TableModel 0.1
import "../term"

RepoPage {
    objectName: "termSentWindow"
    title: qsTr("例句库")
    windowName: "termSent"
    ctrl: $dispatch.Ctrl_TermSent
    prefix: "termSentRepo"
    showFlag: "showTermSentWindow"
    listModel: TermSentRepoTableModel {}
    detailModel: TermSentDetailTableModel {}
    groupPopComponent: Component { TermSentAddGroupPop {} }
    pairPopComponent: Component { TermSentAddSentPop {} }
    titleIcon: 0xe604
    note: qsTr("*创建的例句对将在后续译文中根据匹配相似度进行智能融合")
    listLoadingText: qsTr("例句库查询中...")
    listLoadingCode: 801
    entriesLoadingCode: 901
    emptyMatchText: qsTr("暂无匹配例句库")
    emptyListText: qsTr("暂无例句库")
    pairCountLabel: qsTr("例句对：")
    addEntryText: qsTr("添加例句")
    deleteEntryText: qsTr("删除例句")
    emptyTableText: qsTr("暂无例句")
    noBaseText: qsTr("暂未选择例句库")
}
