#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

UserDefaults::UserDefaults() = default;

UserDefaults::~UserDefaults() = default;

QString UserDefaults::filePath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
        + QStringLiteral("/UserDefaults.ini");
}

QSettings* UserDefaults::settings()
{
    const QString path = filePath();
    if (!m_settings || m_settings->fileName() != path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    return m_settings.get();
}

QVariant UserDefaults::value(const QString& key)
{
    if (key.isEmpty())
        return QVariant();
    return settings()->value(key);
}

// An empty key addresses the whole file in QSettings: removing it would wipe
// every value, so it is refused.
bool UserDefaults::setValue(const QString& key, const QVariant& value)
{
    if (key.isEmpty())
        return true;
    QSettings* s = settings();
    s->setValue(key, value);
    s->sync();
    return s->status() == QSettings::NoError;
}

void UserDefaults::setValueSoon(const QString& key, const QVariant& value)
{
    if (!key.isEmpty())
        settings()->setValue(key, value);
}

bool UserDefaults::remove(const QString& key)
{
    if (key.isEmpty())
        return true;
    QSettings* s = settings();
    s->remove(key);
    s->sync();
    return s->status() == QSettings::NoError;
}
