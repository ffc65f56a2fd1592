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

    // The language map kept under key in the typed store while it is at most a day old
    // (a time in the future counts as very old); a stale one is removed. False when none.
    static bool cachedLangMap(const QString& key, QVariantMap* langs);
    // Parses a "support_lang" reply, keeps it under key with the time, returns the map.
    static QVariantMap storeLangMap(const QString& key, const QVariantMap& reply);
};
