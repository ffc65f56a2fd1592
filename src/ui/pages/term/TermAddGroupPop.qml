import QtQuick 2.15

RepoAddGroupPop {
    titleText: qsTr("创建术语库")
    namePlaceholder: qsTr("术语库名称")
}
