#pragma once

#include <QProcess>
#include <QString>

// A lock on a SQLite file held by another process while this object lives, as another
// program (a database browser, a backup) would hold it.
class DatabaseLock
{
public:
    enum class Kind {
        // Keeps every other connection out, readers too.
        Exclusive,
        // A reader's open transaction: others may read, but no writer may finish.
        Read,
    };
    DatabaseLock(const QString& path, Kind kind);
    ~DatabaseLock();

    // Whether the other process holds the lock; waits for it to say so, with a generous
    // ceiling for a busy machine.
    bool isHeld();
    // Lets the lock go and waits for the other process to end.
    void release();

private:
    QProcess m_process;
    bool m_held = false;
};
