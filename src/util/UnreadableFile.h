#pragma once

#include <QString>
#include <QStringList>

// A local file the program cannot use (a corrupt database, a settings file that does not
// parse, one that is not ours) is renamed out of the way, kept for whoever wants to rescue
// it, rather than deleted or silently overwritten.
class UnreadableFile
{
public:
    // Renames `path` to "<path>.unreadable-<local time>" (with "-2", "-3"... when taken),
    // and each existing "<path><suffix>" beside it to the new name plus that suffix. The
    // new name, or empty when the rename failed (then `error`, when given, says why).
    static QString keepAside(const QString& path, const QStringList& sideSuffixes = QStringList(),
                             QString* error = nullptr);
};
