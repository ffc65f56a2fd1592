#pragma once

#include <QString>

// The interface asks for "PingFang SC", which Linux does not have: map it to the
// Noto Sans CJK face of the interface language, so Chinese shows Chinese glyph
// shapes (Traditional ones under "zh-Hant") instead of whatever fallback the
// system picks first.
class FontSubstitution
{
public:
    static void install(const QString& language);
    static QString cjkFamily(const QString& language);
};
