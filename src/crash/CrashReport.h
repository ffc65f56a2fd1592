#pragma once

#include <QString>
#include <QStringList>

// The crash flow around CrashHandler: the crash folder, the record a crash leaves for
// the next start, and the report of that record to the monitoring service.
class CrashReport
{
public:
    // Creates the crash folder (every missing level) and installs the handler with the
    // crash callback.
    static void installBreakpad();
    // At start: turns the record file of the last crash into "lastCrashDmp" and
    // "lastCrashHistory", then reports and removes them.
    static void reportLastCrash();

    // The action history as the crash callback will write it; kept ready because the
    // callback may not allocate.
    static void setActionHistory(const QStringList& history);

    static QString crashFolder();
    static QString recordPath();
    // Dumps larger than this are not sent.
    static constexpr qint64 kMaxDumpSize = 8 * 1024 * 1024;

    // Test only: GLOSSAMER_TEST_CRASH=segv or abort crashes the process on purpose
    // once the event loop runs; thread-overflow overflows the stack of a thread of ours.
    static void crashIfRequested();

private:
    static bool crashCallback(const char* dumpPath, void* context);
    static void adoptRecord();
    static bool isReportableDump(const QString& path);
};
