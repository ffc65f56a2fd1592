/*
 * Gives a test a temporary HOME with Qt's test-mode standard paths, and restores the old HOME on
 * destruction. Static helpers make a path unwritable or inaccessible even when running as root.
 * For root, the permission bits are backed by the file system's immutable flag or by dropping the
 * thread's permission-passing capabilities. Going back the other way, each helper undoes these
 * steps in reverse order.
 */
#include "TestSandbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

TestSandbox::TestSandbox(const QString& applicationName, const QString& organizationName)
    : m_oldHome(qgetenv("HOME"))
{
    QStandardPaths::setTestModeEnabled(true);
    // If the temporary folder could not be made, HOME is left as it was; isValid() reports that.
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
    // The current flags are read first so that only the immutable bit changes; a file system
    // without these ioctls makes the call return false.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Root passes file permissions by two capabilities: the calling thread lays them down,
// keeping them in reserve, or takes them up again.
bool setPermissionsBindRoot(bool bind)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    const __u32 passing = CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH);
    // Laying them down clears both bits from the effective set but keeps them permitted, so taking
    // them up again restores only what is still permitted.
    data[0].effective = bind ? data[0].effective & ~passing : data[0].effective | (data[0].permitted & passing);
    return ::syscall(SYS_capset, &header, data) == 0;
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
    // For root, making a path unwritable sets the immutable flag after the chmod; other users rely
    // on the permissions alone.
    return !root || writable || setImmutable(path, true);
}

bool TestSandbox::setAccessible(const QString& path, bool accessible)
{
    const bool root = ::geteuid() == 0;
    if (accessible) {
        // For root, the capabilities are taken up again before the owner's rights are restored.
        if (root && !setPermissionsBindRoot(false))
            return false;
        const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        return QFile::setPermissions(path, QFileInfo(path).isDir() ? owner | QFileDevice::ExeOwner : owner);
    }
    // Mode 000 is set first, then root's capabilities are laid down. Either failure gives false,
    // even though the mode may already have changed.
    return QFile::setPermissions(path, QFileDevice::Permissions()) && (!root || setPermissionsBindRoot(true));
}
