import QtQuick 2.15
import "../term"

RepoAddPairPop {
    width: 520
    fullHeight: 440
    fullAreaHeight: 130
    editTitle: qsTr("修改例句")
    createTitle: qsTr("创建例句")
    sourcePlaceholder: qsTr("请输入例句原文")
    targetPlaceholder: qsTr("请输入例句译文")
}
