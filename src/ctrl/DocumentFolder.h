#pragma once

#include <QString>
#include <QStringList>

// Where the document open and save dialogs start: the folder last used for a
// document, else Documents, else Downloads, else the home folder (the first that
// exists), so that a dialog never opens at the file-system root.
class DocumentFolder
{
public:
    static QString start();
    // Remembers the folder of a file the user chose (or the folder itself).
    static void remember(const QString& path);

    // The first existing folder of `candidates` (empty entries skipped), else "".
    static QString firstExisting(const QStringList& candidates);
};
