/*
 * Mounts a tmpfs of the given size over the folder so that writes there fail once it is full;
 * fill() uses up the space with one file and empty() deletes that file.
 */
#include "FullDisk.h"

#include <QDir>
#include <QFile>

#include <sys/mount.h>

FullDisk::FullDisk(const QString& folder, int kilobytes)
    : m_folder(folder)
{
    const QByteArray name = QFile::encodeName(folder);
    m_mounted = QDir().mkpath(folder)
        && ::mount("tmpfs", name.constData(), "tmpfs", 0, QByteArray("size=%1k").replace("%1", QByteArray::number(kilobytes)).constData()) == 0;
}

FullDisk::~FullDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool FullDisk::fill()
{
    QFile filler(m_folder + "/filler");
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'f');
    // Keeps writing 4 KiB blocks until one comes back short or fails, that is, until the mount is
    // full.
    while (filler.write(block) == block.size()) {
    }
    return true;
}

void FullDisk::empty()
{
    QFile::remove(m_folder + "/filler");
}
