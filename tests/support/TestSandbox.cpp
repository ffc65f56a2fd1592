#include "TestSandbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

TestSandbox::TestSandbox(const QString& applicationName, const QString& organizationName)
    : m_oldHome(qgetenv("HOME"))
{
    QStandardPaths::setTestModeEnabled(true);
    if (m_dir.isValid())
        qputenv("HOME", QFile::encodeName(m_dir.path()));
    QCoreApplication::setOrganizationName(organizationName);
    QCoreApplication::setApplicationName(applicationName);
}

TestSandbox::~TestSandbox()
{
    qputenv("HOME", m_oldHome);
}

bool TestSandbox::isValid() const
{
    return m_dir.isValid();
}

QString TestSandbox::path() const
{
    return m_dir.path();
}

namespace {
// The immutable flag, which stops root as well; false where the file system has none.
bool setImmutable(const QString& path, bool immutable)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}
}

bool TestSandbox::setWritable(const QString& path, bool writable)
{
    const bool root = ::geteuid() == 0;
    // An immutable file takes no new permissions: the flag goes first, comes last.
    if (root && writable && !setImmutable(path, false))
        return false;
    const QFileDevice::Permissions owner =
        QFileInfo(path).isDir() ? QFileDevice::ReadOwner | QFileDevice::ExeOwner : QFileDevice::ReadOwner;
    if (!QFile::setPermissions(path, writable ? owner | QFileDevice::WriteOwner : owner))
        return false;
    return !root || writable || setImmutable(path, true);
}
