/*
 * Keeps string settings in the user defaults through DesktopUtil: each write that reports whether
 * it reached the disk passes that result to noteWrite(), which raises firstWriteFailure once per
 * run, while setValueSoon() reports nothing.
 */
#include "storage/QuickStorage.h"

#include "platform/DesktopUtil.h"

QuickStorage* QuickStorage::instance()
{
    static QuickStorage* storage = new QuickStorage();
    return storage;
}

void QuickStorage::setValue(const QString& key, const QString& value)
{
    noteWrite(DesktopUtil::setUserDefault(key, value));
}

void QuickStorage::setValueSoon(const QString& key, const QString& value)
{
    DesktopUtil::setUserDefaultSoon(key, value);
}

void QuickStorage::writePending()
{
    noteWrite(DesktopUtil::writePendingUserDefaults());
}

void QuickStorage::noteWrite(bool ok)
{
    // A success, or any failure after the first, changes nothing, so the signal fires only once.
    if (ok || m_writeFailed)
        return;
    m_writeFailed = true;
    emit firstWriteFailure();
}

QString QuickStorage::value(const QString& key) const
{
    return DesktopUtil::userDefault(key);
}

QString QuickStorage::valueOr(const QString& key, const QString& defaultValue) const
{
    const QString stored = value(key);
    return stored.isEmpty() ? defaultValue : stored;
}

void QuickStorage::remove(const QString& key)
{
    noteWrite(DesktopUtil::removeUserDefault(key));
}
