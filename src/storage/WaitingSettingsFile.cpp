#include "storage/WaitingSettingsFile.h"

#include "storage/Storage.h"

#include <QDataStream>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {
constexpr quint32 kMagic = 0x474c5753;
constexpr quint16 kVersion = 1;
// Far more than a run has settings: a larger count is no file of ours.
constexpr quint32 kMostSettings = 100000;
}

QString WaitingSettingsFile::pathFor(const QString& databasePath)
{
    return databasePath + QStringLiteral("-waiting");
}

bool WaitingSettingsFile::save(const QString& path, const QList<Setting>& settings)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << kMagic << kVersion << quint32(settings.size());
    for (const Setting& setting : settings)
        out << setting.key << setting.present << setting.value << setting.type;
    // Written beside it and renamed over it once whole and on the disk. Each step checked
    // by hand: a full disk shows only in the write or the sync, which a buffered file
    // reports too late or not at all. The values are the user's own: for the owner only.
    const QByteArray name = QFile::encodeName(path);
    const QByteArray fresh = name + ".new";
    const int file = ::open(fresh.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    bool written = true;
    for (qint64 done = 0; written && done < bytes.size();) {
        const ssize_t wrote = ::write(file, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        written = wrote > 0;
        done += written ? wrote : 0;
    }
    written = written && ::fsync(file) == 0;
    written = ::close(file) == 0 && written;
    if (written && ::rename(fresh.constData(), name.constData()) == 0)
        return true;
    ::unlink(fresh.constData());
    return false;
}

QList<WaitingSettingsFile::Setting> WaitingSettingsFile::read(const QString& path)
{
    QList<Setting> settings;
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return settings;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_5_15);
    quint32 magic = 0;
    quint16 version = 0;
    quint32 count = 0;
    in >> magic >> version >> count;
    if (magic != kMagic || version != kVersion || count > kMostSettings) {
        qCWarning(lcStorage, "%s holds no settings of ours; left out", qUtf8Printable(path));
        return settings;
    }
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        Setting setting;
        in >> setting.key >> setting.present >> setting.value >> setting.type;
        settings << setting;
    }
    if (in.status() != QDataStream::Ok || !in.atEnd()) {
        qCWarning(lcStorage, "%s is cut short or damaged; its settings are left out", qUtf8Printable(path));
        settings.clear();
    }
    return settings;
}

void WaitingSettingsFile::remove(const QString& path)
{
    QFile::remove(path);
}
