#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "util/UnreadableFile.h"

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
        // Qt drops what it cannot parse at the next write, and its status keeps the read's
        // error for good, hiding whether any later write lands: keep the file aside and
        // start a new one. The file is read at the first look-up, which the status waits for.
        m_settings->contains(QStringLiteral("AppleLanguages"));
        if (m_settings->status() == QSettings::FormatError && QFileInfo(path).isFile()) {
            m_settings.reset();
            QString whyNot;
            const QString kept = UnreadableFile::keepAside(path, QStringList(), &whyNot);
            if (kept.isEmpty())
                qWarning("Settings file %s is unreadable and cannot be moved aside (%s); changes cannot be saved",
                         qUtf8Printable(path), qUtf8Printable(whyNot));
            else
                qWarning("Settings file %s is unreadable; kept as %s, starting a new one", qUtf8Printable(path),
                         qUtf8Printable(kept));
            m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
        }
    }
    return m_settings.get();
}

namespace {
bool sameStored(const QVariant& stored, const QVariant& written)
{
    // A one-entry list is read back from the file as its one text.
    return stored == written
        || (written.userType() == QMetaType::QStringList && stored.toStringList() == written.toStringList());
}
}

bool UserDefaults::syncAndCheck(QSettings* settings, const QVariantMap& changes)
{
    settings->sync();
    switch (settings->status()) {
    case QSettings::NoError:
        return true;
    case QSettings::AccessError:
        return false;
    case QSettings::FormatError:
        break;
    }
    // The file was replaced by one that does not parse since it was opened: the status
    // keeps that error and would not show a failed write. Read the changes back.
    const QSettings check(settings->fileName(), QSettings::IniFormat);
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (it.value().isValid() ? !sameStored(check.value(it.key()), it.value()) : check.contains(it.key()))
            return false;
    }
    return true;
}

QVariantMap UserDefaults::applyPending(QSettings* settings)
{
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        settings->setValue(it.key(), it.value());
    QVariantMap applied;
    applied.swap(m_pending);
    return applied;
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
    QVariantMap changes = applyPending(s);
    s->setValue(key, value);
    changes.insert(key, value);
    return syncAndCheck(s, changes);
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
    return syncAndCheck(settings, applyPending(settings));
}

bool UserDefaults::remove(const QString& key)
{
    if (key.isEmpty())
        return true;
    QSettings* s = settings();
    QVariantMap changes = applyPending(s);
    s->remove(key);
    changes.insert(key, QVariant());
    return syncAndCheck(s, changes);
}
