#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

class StrUtil
{
public:
    // Reads a stored text back by its type tag ("string", "bool", "int",
    // "double"/"number", "list"/"map"; any other tag gives the text).
    static QVariant toVariant(const QString& text, const QString& type);
    // Query items of a link with exactly one "?"; items without exactly one "="
    // are skipped; nothing is percent-decoded.
    static QVariantMap parseUrlQuery(const QString& url);
    static QString capitalize(const QString& text);
};
