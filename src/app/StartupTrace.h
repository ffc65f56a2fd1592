#pragma once

class QObject;
class QWindow;

// Marks on the way to the first frame: time since the process started and resident
// memory, on the logging category "glossamer.startup" (off unless QT_LOGGING_RULES
// turns it on, and then nearly free when off).
class StartupTrace
{
public:
    static bool enabled();
    static void mark(const char* step);
    // Marks the first show and the first expose of every window.
    static void watchWindows(QObject* application);
    // Marks the window's first frame and the state two seconds after start.
    static void watch(QWindow* window);
};
