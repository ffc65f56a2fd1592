/*
 * Points the interface family at a list led by the language's Noto Sans CJK face, then Noto Sans
 * and DejaVu Sans.
 */
#include "app/FontSubstitution.h"

#include <QFont>

namespace {
const char kInterfaceFamily[] = "PingFang SC";
}

QString FontSubstitution::cjkFamily(const QString& language)
{
    return language == QLatin1String("zh-Hant") ? QStringLiteral("Noto Sans CJK TC")
                                                : QStringLiteral("Noto Sans CJK SC");
}

void FontSubstitution::install(const QString& language)
{
    const QString family = QString::fromLatin1(kInterfaceFamily);
    // Cleared first, so that installing again for another language replaces the list instead of
    // adding to it.
    QFont::removeSubstitutions(family);
    QFont::insertSubstitutions(family, {cjkFamily(language), QStringLiteral("Noto Sans"),
                                        QStringLiteral("DejaVu Sans")});
}
