.pragma library

// What closing the main window does, from the remembered quit style and whether the
// desktop has a tray to bring a hidden window back from:
// "quit", "hide", "minimize" or "ask" (open the quit prompt).
// A hidden window with no tray could only come back by starting the program again,
// so "hide" then minimizes instead.
function closeAction(quitStyle, trayAvailable) {
    if (quitStyle === "close")
        return "quit";
    if (quitStyle === "hide")
        return trayAvailable ? "hide" : "minimize";
    return "ask";
}
