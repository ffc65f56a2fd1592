#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class QSettings;

// The user-defaults file. Its place follows the application's name and
// organisation at each use, so values written before start-up names the
// application do not end up in another application's file.
class UserDefaults
{
public:
    UserDefaults();
    ~UserDefaults();

    QVariant value(const QString& key);
    // Both write the file before returning; false when it could not be written.
    bool setValue(const QString& key, const QVariant& value);
    bool remove(const QString& key);
    // Holds the value (reads see it at once) until the next write, writePending() or
    // the end of this object while the application lives: for start-up, which need not
    // wait for the disk.
    void setValueSoon(const QString& key, const QVariant& value);
    // Writes what setValueSoon() holds; false when it could not be written.
    bool writePending();

    QString filePath() const;

private:
    QSettings* settings();
    // What it applied.
    QVariantMap applyPending(QSettings* settings);
    // Writes the file; whether the changes (an invalid value: removed) reached it.
    bool syncAndCheck(QSettings* settings, const QVariantMap& changes);
    bool writePendingTo(QSettings* settings);

    std::unique_ptr<QSettings> m_settings;
    QVariantMap m_pending;
};
