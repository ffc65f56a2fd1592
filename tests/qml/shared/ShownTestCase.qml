import QtQuick 2.15
import QtTest 1.15

// A test case that runs once its window shows, started from a timer rather than from the
// binding "when: windowShown": a run inside that binding's change logs a binding loop of
// both each time a test switches the language, which evaluates every binding again.
TestCase {
    id: testCase
    when: false
    onWindowShownChanged: if (windowShown) starter.start()

    property Timer starter: Timer {
        interval: 0
        onTriggered: testCase.when = true
    }
}
