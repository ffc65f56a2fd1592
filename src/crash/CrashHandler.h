#pragma once

#include <QString>

// In-process handler for fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT).
// On a crash it writes "<id>.dmp" into its folder (signal, faulting address,
// registers, stack trace with module offsets, memory map), calls the callback, and
// lets the process end with the signal's default action. Everything after the
// signal is async-signal-safe: no allocation, no locks, only open/write/close.
class CrashHandler
{
public:
    // Runs inside the signal handler after the dump was written: it must itself be
    // async-signal-safe. The path is that of the dump just written.
    using Callback = bool (*)(const char* dumpPath, void* context);

    // Makes a handler that writes into dumpFolder, installs it at once and makes it
    // the current one (the previous one, if any, is removed first).
    static CrashHandler* install(const QString& dumpFolder, Callback callback, void* context);
    static CrashHandler* current();
    // Restores the signal actions that were in place before install.
    static void uninstall();

    QString dumpPath() const { return m_dumpPath; }

    ~CrashHandler();

private:
    CrashHandler(const QString& dumpPath, Callback callback, void* context);

    QString m_dumpPath;
};
