#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class JsonUtil
{
public:
    // Lower-case hexadecimal digests of the text's UTF-8 bytes.
    static QString sha256Hex(const QString& text);
    static QString md5Hex(const QString& text);

    // pairs is a flat list key, value, key, value ...; a later equal key wins.
    static void insertPairs(QVariantMap& map, const QVariantList& pairs);
    static QVariantMap mapFromPairs(const QVariantList& pairs);

    // Invalid QVariant when the text is not JSON.
    static QVariant variantFromStr(const QString& json);
    // Empty map when the text is not JSON or not an object.
    static QVariantMap mapFromStr(const QString& json);

    // Compact JSON, object members in key order.
    static QString mapToStr(const QVariantMap& map);
    static QString listToStr(const QVariantList& list);
    static QString stringListToStr(const QStringList& list);
};
