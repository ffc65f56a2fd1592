/*
 * Small text helpers that keep no state: one converts stored text back to a value by a type tag,
 * one splits a link's query into a map, and one upper-cases a text's first character.
 */
#include "util/StrUtil.h"

#include "util/JsonUtil.h"

#include <QStringList>

QVariant StrUtil::toVariant(const QString& text, const QString& type)
{
    if (type == QLatin1String("string"))
        return text;
    if (type == QLatin1String("bool")) {
        const QString lower = text.toLower();
        // Empty text, "0" and "false" in any letter case give false; anything else, such as "no"
        // or " 0", gives true.
        return !(text.isEmpty() || lower == QLatin1String("0") || lower == QLatin1String("false"));
    }
    if (type == QLatin1String("int"))
        return text.toInt();
    if (type == QLatin1String("double") || type == QLatin1String("number"))
        return text.toDouble();
    if (type == QLatin1String("list") || type == QLatin1String("map"))
        return JsonUtil::variantFromStr(text);
    return text;
}

QVariantMap StrUtil::parseUrlQuery(const QString& url)
{
    QVariantMap result;
    // A link with no "?" splits into one part and one with two splits into three, so both give an
    // empty map.
    const QStringList parts = url.split(QLatin1Char('?'));
    if (parts.size() != 2)
        return result;
    const QStringList items = parts.at(1).split(QLatin1Char('&'));
    for (const QString& item : items) {
        // An item such as "k=a=b" splits in three and is dropped; a repeated key keeps its last
        // value.
        const QStringList kv = item.split(QLatin1Char('='));
        if (kv.size() == 2)
            result.insert(kv.at(0), kv.at(1));
    }
    return result;
}

QString StrUtil::capitalize(const QString& text)
{
    if (text.isEmpty())
        return text;
    QString result = text;
    result[0] = result.at(0).toUpper();
    return result;
}
