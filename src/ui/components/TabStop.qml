import QtQuick 2.15

// Makes the control it sits in a Tab stop while `reachable` and rings it while it has
// the focus. Qt keeps the focused item a Tab stop whatever a binding says, so a control
// that stops being reachable while focused (disabled, hidden, its row no longer the
// current one) first hands the focus on to the next stop.
FocusRing {
    id: stop
    property bool reachable: true

    function apply() {
        if (!target)
            return
        if (!reachable && target.activeFocus) {
            var next = target.nextItemInFocusChain(true)
            if (next && next !== target)
                next.forceActiveFocus(Qt.TabFocusReason)
            else
                target.focus = false
        }
        target.activeFocusOnTab = reachable
    }
    onReachableChanged: apply()
    Component.onCompleted: apply()
}
