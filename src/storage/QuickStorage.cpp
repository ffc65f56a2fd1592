#include "storage/QuickStorage.h"

#include "platform/OSXUtil.h"
#include "platform/Platform.h"

#include <QtGlobal>

QuickStorage* QuickStorage::instance()
{
    static QuickStorage* storage = new QuickStorage();
    return storage;
}

void QuickStorage::setValue(const QString& key, const QString& value)
{
    noteWrite(OSXUtil::setUserDefault(key, value));
}

void QuickStorage::noteWrite(bool ok)
{
    if (ok || m_writeFailed)
        return;
    m_writeFailed = true;
    const QString file = Platform::instance()->userDefaultsFile();
    qWarning("Settings cannot be written: %s", qUtf8Printable(file));
    emit firstWriteFailure(file);
}

QString QuickStorage::value(const QString& key) const
{
    return OSXUtil::userDefault(key);
}

QString QuickStorage::valueOr(const QString& key, const QString& defaultValue) const
{
    const QString stored = value(key);
    return stored.isEmpty() ? defaultValue : stored;
}

void QuickStorage::remove(const QString& key)
{
    noteWrite(OSXUtil::removeUserDefault(key));
}
