#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// Turns a "support_lang" reply into the language map the rest of the program reads:
// code -> {"name", "enName", "space", "target", "targetPrf", "prio", "group"}.
class TransUtil
{
public:
    TransUtil() = delete;

    // Callers pass a new, empty map.
    static void parseSupportLang(QVariantMap& langs, const QVariantMap& reply);
    // The first insert of a code wins: later appearances change nothing.
    static void addLang(QVariantMap& langs, const QVariantMap& lang, int prio);
    static void addTargets(QVariantMap& langs, const QString& source, const QVariantList& targets);
};
