/*
 * Small wrappers over the Qt hash and JSON classes. Hashes go over the UTF-8 bytes. Parsing
 * reports failure as an invalid or empty result rather than an error, and serialising always
 * yields compact JSON.
 */
#include "util/JsonUtil.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

QString JsonUtil::sha256Hex(const QString& text)
{
    // The hex digest is plain ASCII, so a Latin-1 conversion keeps it exact.
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString JsonUtil::md5Hex(const QString& text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

void JsonUtil::insertPairs(QVariantMap& map, const QVariantList& pairs)
{
    // An odd trailing key is ignored: with three items only the first pair is inserted. Keys go
    // through toString(), so a non-string key becomes its text form.
    for (int i = 0; i + 1 < pairs.size(); i += 2)
        map.insert(pairs.at(i).toString(), pairs.at(i + 1));
}

QVariantMap JsonUtil::mapFromPairs(const QVariantList& pairs)
{
    QVariantMap map;
    insertPairs(map, pairs);
    return map;
}

QVariant JsonUtil::variantFromStr(const QString& json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    // A null document counts as failure too, so the caller never receives a partly read value.
    if (error.error != QJsonParseError::NoError || doc.isNull())
        return QVariant();
    return doc.toVariant();
}

QVariantMap JsonUtil::mapFromStr(const QString& json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    // Valid JSON whose top level is an array also gives an empty map here.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return QVariantMap();
    return doc.object().toVariantMap();
}

QString JsonUtil::mapToStr(const QVariantMap& map)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
}

QString JsonUtil::listToStr(const QVariantList& list)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromVariantList(list)).toJson(QJsonDocument::Compact));
}

QString JsonUtil::stringListToStr(const QStringList& list)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
}
