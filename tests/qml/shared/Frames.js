// Waits on what a window shows rather than on the clock. Each takes the TestCase that
// waits (its checks fail the test at the ceiling) and gives a busy machine ten seconds.
// waitForRendering is not used: it waits out its whole time-out on a window with
// nothing new to draw, and then goes on silently.
// Not a library: it reads "$testFrames" and "$testWarnings" from the test's context.

var ceiling = 10000;

// The next frame of the window that shows `target` (an item, or a window itself) is
// drawn: what changed before the call is laid out and shown.
function drawn(test, target) {
    test.verify($testFrames.drawn(target, ceiling), "the window draws a frame");
}

// Shows a window and waits until it is drawn and active, so that key presses reach it.
function shown(test, window) {
    var swapped = false;
    var mark = function() { swapped = true; };
    window.frameSwapped.connect(mark);
    window.show();
    window.requestActivate();
    try {
        test.tryVerify(function() { return swapped && window.active; }, ceiling,
                       "the window is drawn and active");
    } finally {
        window.frameSwapped.disconnect(mark);
    }
}

// Everything in the window that shows `target` is finished (pictures and loaders
// loaded, pop-ups opened or closed) and then drawn: ready to be pictured or measured.
function finished(test, target) {
    var left = [];
    try {
        test.tryVerify(function() {
            left = $testFrames.unfinished(target);
            return left.length === 0;
        }, ceiling, "the window's content is finished");
    } catch (failed) {
        console.warn("still unfinished: " + left.join(", "));
        throw failed;
    }
    drawn(test, target);
    noWarning(test);
}

// Where the area asks for it, no QML warning was logged since the last check: a window
// that logs one (anchors inside a positioner, a binding loop, a TypeError) is faulty
// even where it looks right.
function noWarning(test) {
    if (!$testWarnings.strict)
        return;
    var warning = $testWarnings.take();
    test.verify(warning === "", "the window logs no QML warning, but logged: " + warning);
}
