#pragma once

#include <QObject>
#include <QString>

// The string settings store over the user defaults. Every write reaches the disk
// before it returns.
class QuickStorage : public QObject
{
    Q_OBJECT
public:
    static QuickStorage* instance();

    void setValue(const QString& key, const QString& value);
    // Empty when missing.
    QString value(const QString& key) const;
    // The default when the stored text is missing or empty.
    QString valueOr(const QString& key, const QString& defaultValue) const;
    void remove(const QString& key);

private:
    QuickStorage() = default;
};
