/*
 * Stores typed settings as rows of key, text and type tag through Storage: setValue() turns a
 * QVariant into text and a tag and sends it with the row it settles, and value() reads the row
 * back and leaves the parsing to StrUtil::toVariant by that tag.
 */
#include "storage/SimpleStorage.h"

#include "storage/DatabaseTables.h"
#include "storage/Storage.h"
#include "util/JsonUtil.h"
#include "util/StrUtil.h"

SimpleStorage* SimpleStorage::instance()
{
    static SimpleStorage* storage = new SimpleStorage();
    return storage;
}

bool SimpleStorage::setValue(const QString& key, const QVariant& value)
{
    QString type;
    QString text;
    switch (value.userType()) {
    case QMetaType::QString:
        type = QStringLiteral("string");
        text = value.toString();
        break;
    case QMetaType::Int:
        type = QStringLiteral("int");
        text = QString::number(value.toInt());
        break;
    case QMetaType::Double:
        type = QStringLiteral("double");
        text = value.toString();
        break;
    case QMetaType::QVariantMap:
        type = QStringLiteral("map");
        text = JsonUtil::mapToStr(value.toMap());
        break;
    case QMetaType::QVariantList:
        type = QStringLiteral("list");
        text = JsonUtil::listToStr(value.toList());
        break;
    case QMetaType::Bool:
        type = QStringLiteral("bool");
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    default:
        // Any other type is tagged with its Qt type name and stored as its toString() text, so
        // reading it back depends on what toVariant makes of that tag.
        type = QString::fromLatin1(value.typeName());
        text = value.toString();
        break;
    }
    // Naming the Settings table and the key lets a later write or removal of the same key replace
    // this change while it still waits to reach the file.
    return Storage::instance()->execQuery(DatabaseTables::settingWritten(), { key, text, type },
                                          { DatabaseTables::Settings, key });
}

bool SimpleStorage::setValue(const QString& key, const QVariantMap& value)
{
    return setValue(key, QVariant(value));
}

bool SimpleStorage::setValue(const QString& key, const QVariantList& value)
{
    return setValue(key, QVariant(value));
}

QVariant SimpleStorage::value(const QString& key) const
{
    const QSharedPointer<QSqlQuery> query = Storage::instance()->execQueryForRows(
        QStringLiteral("SELECT key, value, type FROM defaultkv WHERE key=? LIMIT 1"), { key });
    if (!query->next())
        return QVariant();
    return StrUtil::toVariant(query->value(1).toString(), query->value(2).toString());
}

bool SimpleStorage::remove(const QString& key)
{
    // Carries the same table and key as setValue(), so a removal replaces a write of that key that
    // has not reached the file yet.
    return Storage::instance()->execQuery(DatabaseTables::settingRemoved(), { key }, { DatabaseTables::Settings, key });
}
