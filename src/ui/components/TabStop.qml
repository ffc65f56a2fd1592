import QtQuick 2.15
import QtQuick.Window 2.15

// Makes the control it sits in a Tab stop while it can be used (shown, enabled and
// `usable`) and rings it while it has the focus. A control that stops being usable
// while focused (disabled, hidden, its row no longer the current one) hands the focus
// on to the next stop, so that the keys never end on a control that does nothing.
FocusRing {
    id: stop
    // What the control asks beyond being shown and enabled: its own switch-off flag.
    property bool usable: true
    readonly property bool reachable: target !== null && target.visible && target.enabled && usable

    // Qt takes the focus from an item as it is disabled and leaves it with a focus
    // scope above it, before the item hears of it; the item still holds its scope's
    // focus.
    function droppedAbove() {
        if (target.enabled || !target.focus)
            return false
        for (var p = target.parent; p; p = p.parent)
            if (p === stop.Window.activeFocusItem)
                return true
        return false
    }

    function apply() {
        if (!target)
            return
        if (!reachable && (target.activeFocus || droppedAbove())) {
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
