/*
 * Picks the folder a document dialog starts in from a stored choice and the standard locations,
 * and stores the folder of each path the user picks under a single key.
 */
#include "ctrl/DocumentFolder.h"

#include "storage/QuickStorage.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString Key = QStringLiteral("documentFolder");

} // namespace

QString DocumentFolder::firstExisting(const QStringList& candidates)
{
    for (const QString& folder : candidates) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return {};
}

QString DocumentFolder::start()
{
    const QString found = firstExisting({QuickStorage::instance()->value(Key),
                                         QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                         QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
                                         QDir::homePath()});
    // Reached only when even the home folder is not a directory; the home path is returned anyway.
    return found.isEmpty() ? QDir::homePath() : found;
}

void DocumentFolder::remember(const QString& path)
{
    const QFileInfo info(path);
    // Example: /a/b/report.docx is stored as /a/b, and a chosen folder /a/b is stored as itself.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (!folder.isEmpty())
        QuickStorage::instance()->setValue(Key, folder);
}
