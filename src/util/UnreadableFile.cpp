/*
 * Moves an unusable file aside under a timestamped name that no existing file has, then moves its
 * companion files after it.
 */
#include "util/UnreadableFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

QString UnreadableFile::keepAside(const QString& path, const QStringList& sideSuffixes, QString* error)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kept = QStringLiteral("%1.unreadable-%2").arg(path, stamp);
    // Names are tried from "-2" upward until one is free, so a second file kept within the same
    // second gets "-2".
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = QStringLiteral("%1.unreadable-%2-%3").arg(path, stamp).arg(n);
    QFile file(path);
    if (!file.rename(kept)) {
        if (error)
            *error = file.errorString();
        return QString();
    }
    for (const QString& side : sideSuffixes) {
        // A companion rename's result is not checked; the main file has already moved either way.
        if (QFileInfo::exists(path + side))
            QFile::rename(path + side, kept + side);
    }
    return kept;
}
