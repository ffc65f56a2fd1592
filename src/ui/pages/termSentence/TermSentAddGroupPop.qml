import QtQuick 2.15
import "../term"

RepoAddGroupPop {
    titleText: qsTr("创建例句库")
    namePlaceholder: qsTr("例句库名称")
}
