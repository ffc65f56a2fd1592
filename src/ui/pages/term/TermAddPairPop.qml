import QtQuick 2.15

RepoAddPairPop {
    width: 520
    fullHeight: 340
    fullAreaHeight: 80
    editTitle: qsTr("修改术语")
    createTitle: qsTr("创建术语")
    sourcePlaceholder: qsTr("请输入术语原文")
    targetPlaceholder: qsTr("请输入术语译文")
}
