import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../components"
import "UserLogic.js" as Logic
import "../../components/FontScale.js" as FontScale

// Sub-page "info": the account, the developer's API token, the workgroups, and the
// four pop-ups that change them.
Item {
    id: info
    objectName: "userInfo"

    readonly property real xScale: $state.windowWidthScale
    readonly property real yScale: $state.windowHeightScale
    readonly property bool isEnglish: $state.language === "en"
    readonly property bool hasApiToken: $state.userApiToken !== ""
    readonly property bool needBindEmail: Logic.needBindEmail($state.userEmail, $serviceMailDomain)
    // The token is a secret: masked until the user asks to see it.
    property bool tokenRevealed: false
    // The labels of a column share one width: the fixed one, or the widest label's.
    readonly property real labelWidth: labelFont.font.pixelSize > 0 && FontScale.widest(isEnglish ? 130 : 80, labelFont,
        [qsTr("用户名"), qsTr("用户余额"), qsTr("邮箱"), qsTr("付费类型"), qsTr("账单主体"), qsTr("Token")])
    readonly property real rightX: 330 + 50 * xScale
    // Where the page is too narrow for two columns, each right-hand value goes under its
    // left-hand neighbour instead of past the window's edge.
    readonly property bool stacked: width > 0 && width < rightX + Math.max(balanceRow.width, chargeRow.width,
                                                                        entityRow.width)
    readonly property real rowHeight: Math.max(18, nameRow.height)
    // The workgroup panel's least height: its header, the facts and a few members.
    readonly property real workgroupMinHeight: FontScale.grown(300, $state.windowFontSize)
    readonly property int fontSize: $state.windowFontSize["normal"]
    readonly property alias workgroup: workgroupPanel
    readonly property alias defaultPop: defaultPop
    readonly property alias bindEmailPop: bindEmailPop
    readonly property alias addGroupPop: addGroupPop
    readonly property alias addMemPop: addMemPop

    FontMetrics {
        id: labelFont
        font.family: $mainfont
        font.pixelSize: $state.windowFontSize["normal"]
    }

    function openPop(pop) {
        $state.retcode = 0
        pop.open()
    }

    // Scrolls where a small window or a large font leaves too little height for the
    // account, the token and the workgroups together.
    Flickable {
        id: scroller
        objectName: "userInfoScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, workgroupPanel.y + info.workgroupMinHeight)
        interactive: contentHeight > height
        clip: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
    }

    Column {
        id: sections
        parent: scroller.contentItem
        width: info.width
        spacing: 20

        Column {
            width: parent.width
            spacing: 8
            Text {
                text: qsTr("账号信息")
                font.family: $mainfont
                font.pixelSize: $state.windowFontSize["large"]
                font.bold: true
                color: "#333333"
            }
            Rectangle { width: parent.width; height: 1; color: "#d7d7d7" }
        }

        // Name and balance.
        Item {
            width: parent.width
            height: info.stacked ? 2 * info.rowHeight + 12 : 18
            Row {
                id: nameRow
                spacing: 10
                UserInfoLabel { width: info.labelWidth; text: qsTr("用户名") }
                UserInfoValue { objectName: "nameValue"; text: $state.userName; maxWidth: 170 }
                LiteButton {
                    objectName: "copyNameButton"
                    text: qsTr("复制")
                    font.pixelSize: info.fontSize
                    normalColor: "#0052d9"
                    hoverColor: "#880052d9"
                    onClicked: $dispatch.run($dispatch.Ctrl_Global, "copyText", [$state.userName])
                }
            }
            Row {
                id: balanceRow
                x: info.stacked ? 0 : info.rightX
                y: info.stacked ? info.rowHeight + 12 : 0
                spacing: 10
                UserInfoLabel { width: info.labelWidth; text: qsTr("用户余额") }
                UserInfoValue {
                    objectName: "balanceValue"
                    readonly property string amount: Logic.balanceText($state.userBalance)
                    text: amount === "-" ? "-" : amount + qsTr("元")
                }
            }
        }

        // E-mail and charge type.
        Item {
            width: parent.width
            height: info.stacked ? 2 * info.rowHeight + 12 : 18
            Row {
                spacing: 10
                UserInfoLabel { width: info.labelWidth; text: qsTr("邮箱") }
                UserInfoValue {
                    objectName: "emailValue"
                    text: info.needBindEmail ? "-" : $state.userEmail
                    maxWidth: 200
                }
                LiteButton {
                    objectName: "bindEmailButton"
                    visible: info.needBindEmail
                    text: qsTr("绑定")
                    font.pixelSize: info.fontSize
                    normalColor: "#0052d9"
                    hoverColor: "#880052d9"
                    onClicked: info.openPop(bindEmailPop)
                }
            }
            Row {
                id: chargeRow
                x: info.stacked ? 0 : info.rightX
                y: info.stacked ? info.rowHeight + 12 : 0
                spacing: 10
                UserInfoLabel { width: info.labelWidth; text: qsTr("付费类型") }
                UserInfoValue {
                    objectName: "chargeTypeValue"
                    text: Logic.chargeTypeText($state.userChargeType) || "-"
                }
            }
        }

        // Default bill entity.
        Item {
            width: parent.width
            height: 18
            Row {
                id: entityRow
                x: info.stacked ? 0 : info.rightX
                spacing: 10
                UserInfoLabel { width: info.labelWidth; text: qsTr("账单主体") }
                UserInfoValue {
                    objectName: "defaultEntityValue"
                    width: maxWidth
                    maxWidth: FontScale.grown(130, $state.windowFontSize)
                    text: Logic.recordName($state.workgroupInfo, $state.userDefaultWorkgroup)
                }
                LiteButton {
                    objectName: "changeDefaultButton"
                    text: qsTr("更改默认账单主体")
                    font.pixelSize: info.fontSize
                    normalColor: "#0052d9"
                    hoverColor: "#880052d9"
                    onClicked: info.openPop(defaultPop)
                }
            }
        }

        Column {
            width: parent.width
            spacing: 8
            Text {
                text: qsTr("开发者")
                font.family: $mainfont
                font.pixelSize: $state.windowFontSize["large"]
                font.bold: true
                color: "#333333"
            }
            Rectangle { width: parent.width; height: 1; color: "#d7d7d7" }
        }

        // The token, and its buttons beside it; under it where the page is too narrow
        // for both on one line.
        Item {
            id: tokenLine
            readonly property bool stacked: width > 0 && tokenRow.width + 10 + tokenButtons.width > width
            width: parent.width
            height: stacked ? 2 * info.rowHeight + 12 : 18
            Row {
                id: tokenRow
                spacing: 10
                UserInfoLabel { width: info.labelWidth; text: qsTr("Token") }
                UserInfoValue {
                    objectName: "tokenValue"
                    maxWidth: FontScale.grown(230, $state.windowFontSize)
                    text: !info.hasApiToken ? qsTr("未设置")
                          : info.tokenRevealed ? $state.userApiToken : Logic.maskToken($state.userApiToken)
                }
                IconButton {
                    objectName: "revealTokenButton"
                    visible: info.hasApiToken
                    anchors.verticalCenter: parent.verticalCenter
                    size: 16
                    icon: info.tokenRevealed ? 0xe628 : 0xe629
                    normalColor: "#7f7f7f"
                    hoverColor: "#880052d9"
                    onClicked: info.tokenRevealed = !info.tokenRevealed
                }
            }
            Row {
                id: tokenButtons
                objectName: "tokenButtons"
                x: tokenLine.stacked ? info.labelWidth + 10 : tokenRow.width + 10
                y: tokenLine.stacked ? info.rowHeight + 12 : 0
                spacing: 10
                LiteButton {
                    objectName: "setTokenButton"
                    visible: !info.hasApiToken
                    text: qsTr("设置")
                    font.pixelSize: info.fontSize
                    normalColor: "#0052d9"
                    hoverColor: "#880052d9"
                    onClicked: $dispatch.run($dispatch.Ctrl_UserInfo, "updateApiToken", [])
                }
                LiteButton {
                    objectName: "copyTokenButton"
                    visible: info.hasApiToken
                    text: qsTr("复制")
                    font.pixelSize: info.fontSize
                    normalColor: "#0052d9"
                    hoverColor: "#880052d9"
                    // The whole token, whatever is shown.
                    onClicked: $dispatch.run($dispatch.Ctrl_Global, "copyText", [$state.userApiToken])
                }
                LiteButton {
                    objectName: "updateTokenButton"
                    visible: info.hasApiToken
                    text: qsTr("更新")
                    font.pixelSize: info.fontSize
                    normalColor: "#0052d9"
                    hoverColor: "#880052d9"
                    onClicked: $dispatch.run($dispatch.Ctrl_UserInfo, "updateApiToken", [])
                }
            }
        }
    }

    UserWorkgroup {
        id: workgroupPanel
        parent: scroller.contentItem
        objectName: "workgroupPanel"
        anchors.top: sections.bottom
        anchors.topMargin: 20
        width: info.width
        height: Math.max(0, scroller.contentHeight - y)
        onAddGroup: info.openPop(addGroupPop)
        onAddGroupMem: info.openPop(addMemPop)
    }

    UserDefaultGroupActionPop {
        id: defaultPop
        x: (info.width - width - 180) / 2
        y: 40 + 60 * info.yScale
    }

    UserBindEmailActionPop {
        id: bindEmailPop
        x: (info.width - width - 180) / 2
        y: 40 + 60 * info.yScale
    }

    UserAddGroupActionPop {
        id: addGroupPop
        x: (info.width - width - 180) / 2
        y: 40 + 60 * info.yScale
    }

    UserAddGroupMemActionPop {
        id: addMemPop
        x: (info.width - width - 180) / 2
        y: 40 + 60 * info.yScale
        onAddMem: workgroupPanel.showIpMem = isMemIP
    }
}
