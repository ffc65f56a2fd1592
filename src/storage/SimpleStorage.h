#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// Typed settings in the table "defaultkv": each value is kept as text with a
// tag naming its type, and read back by that tag.
class SimpleStorage : public QObject
{
    Q_OBJECT
public:
    static SimpleStorage* instance();

    bool setValue(const QString& key, const QVariant& value);
    bool setValue(const QString& key, const QVariantMap& value);
    bool setValue(const QString& key, const QVariantList& value);
    // Invalid when the key is absent (or a stored map or list no longer parses).
    QVariant value(const QString& key) const;
    bool remove(const QString& key);

private:
    SimpleStorage() = default;
};
