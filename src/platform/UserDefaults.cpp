#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

UserDefaults::UserDefaults() = default;

UserDefaults::~UserDefaults()
{
    // Not past the application's end (a static going at exit): Qt's file machinery may
    // be gone by then. Start-up writes what it held before it returns.
    if (QCoreApplication::instance() && m_settings)
        writePendingTo(m_settings.get());
}

QString UserDefaults::filePath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
        + QStringLiteral("/UserDefaults.ini");
}

QSettings* UserDefaults::settings()
{
    const QString path = filePath();
    if (!m_settings || m_settings->fileName() != path) {
        // What waits belongs to the file it was meant for.
        if (m_settings)
            writePendingTo(m_settings.get());
        QDir().mkpath(QFileInfo(path).absolutePath());
        m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    return m_settings.get();
}

void UserDefaults::applyPending(QSettings* settings)
{
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        settings->setValue(it.key(), it.value());
    m_pending.clear();
}

QVariant UserDefaults::value(const QString& key)
{
    if (key.isEmpty())
        return QVariant();
    QSettings* s = settings();
    const auto pending = m_pending.constFind(key);
    return pending != m_pending.cend() ? pending.value() : s->value(key);
}

// An empty key addresses the whole file in QSettings: removing it would wipe
// every value, so it is refused.
bool UserDefaults::setValue(const QString& key, const QVariant& value)
{
    if (key.isEmpty())
        return true;
    QSettings* s = settings();
    applyPending(s);
    s->setValue(key, value);
    s->sync();
    return s->status() == QSettings::NoError;
}

void UserDefaults::setValueSoon(const QString& key, const QVariant& value)
{
    if (key.isEmpty())
        return;
    settings();
    m_pending.insert(key, value);
}

bool UserDefaults::writePending()
{
    return m_pending.isEmpty() || writePendingTo(settings());
}

bool UserDefaults::writePendingTo(QSettings* settings)
{
    if (m_pending.isEmpty())
        return true;
    applyPending(settings);
    settings->sync();
    return settings->status() == QSettings::NoError;
}

bool UserDefaults::remove(const QString& key)
{
    if (key.isEmpty())
        return true;
    QSettings* s = settings();
    applyPending(s);
    s->remove(key);
    s->sync();
    return s->status() == QSettings::NoError;
}
