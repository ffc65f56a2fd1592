/*
 * Builds a map from language code to display fields out of a supported-languages reply, and caches
 * it with its build time in the key-value store. parseSupportLang first adds the preferred source
 * languages with falling priorities. It then adds each source and target of the full pairs at
 * priority -1 through addLang, which keeps the first entry for each code. addTargets fills a
 * source's target lists. storeLangMap builds and saves the map, and cachedLangMap reads it back
 * while it is fresh.
 */
#include "util/TransUtil.h"

#include "storage/SimpleStorage.h"
#include "util/JsonUtil.h"
#include "util/StrUtil.h"
#include "util/TimeUtil.h"

void TransUtil::parseSupportLang(QVariantMap& langs, const QVariantMap& reply)
{
    const QVariantList preferred = reply.value(QStringLiteral("prefer_source_lang")).toList();
    // Priorities count down from n: with three preferred languages the first gets 3 and the last
    // 1. Because the first insert wins, these survive the -1 given when the same code reappears
    // among the pairs.
    const int n = preferred.size();
    for (int i = 0; i < n; ++i)
        addLang(langs, preferred.at(i).toMap(), n - i);

    const QVariantList pairs = reply.value(QStringLiteral("full_lang_pair")).toList();
    for (const QVariant& item : pairs) {
        const QVariantMap pair = item.toMap();
        const QVariantMap source = pair.value(QStringLiteral("source")).toMap();
        addLang(langs, source, -1);
        addTargets(langs, source.value(QStringLiteral("code")).toString(),
                   pair.value(QStringLiteral("target_list")).toList());
    }
}

void TransUtil::addLang(QVariantMap& langs, const QVariantMap& lang, int prio)
{
    const QString code = lang.value(QStringLiteral("code")).toString();
    if (langs.contains(code))
        return;
    // group is the pinyin's first character, or "#" when there is no pinyin; "yingyu" gives "y".
    const QString pinyin = lang.value(QStringLiteral("pinyin")).toString();
    langs.insert(code, QVariantMap{
                           {QStringLiteral("name"), lang.value(QStringLiteral("chn_name")).toString()},
                           {QStringLiteral("enName"), StrUtil::capitalize(lang.value(QStringLiteral("eng_name")).toString())},
                           {QStringLiteral("space"), lang.value(QStringLiteral("space")).toBool()},
                           {QStringLiteral("target"), QVariantList()},
                           {QStringLiteral("targetPrf"), QVariantList()},
                           {QStringLiteral("prio"), prio},
                           {QStringLiteral("group"), pinyin.isEmpty() ? QStringLiteral("#") : pinyin.left(1)},
                       });
}

void TransUtil::addTargets(QVariantMap& langs, const QString& source, const QVariantList& targets)
{
    // If the source is not in the map, its targets are ignored and their own languages are not
    // added either.
    if (!langs.contains(source))
        return;
    QVariantList codes;
    QVariantList preferable;
    for (const QVariant& item : targets) {
        const QVariantMap target = item.toMap();
        addLang(langs, target, -1);
        const QString code = target.value(QStringLiteral("code")).toString();
        codes.append(code);
        if (target.value(QStringLiteral("preferable")).toBool())
            preferable.append(code);
    }
    // A pair with no targets leaves the source's earlier lists as they were instead of emptying
    // them.
    if (codes.isEmpty())
        return;
    // The entry is copied out, changed and stored back; a later pair for the same source replaces
    // both lists.
    QVariantMap entry = langs.value(source).toMap();
    entry.insert(QStringLiteral("target"), codes);
    entry.insert(QStringLiteral("targetPrf"), preferable);
    langs.insert(source, entry);
}

namespace {

// One day in seconds.
constexpr quint32 LangCacheLifetimeSecs = 86400;

} // namespace

bool TransUtil::cachedLangMap(const QString& key, QVariantMap* langs)
{
    const QString stored = SimpleStorage::instance()->value(key).toString();
    if (stored.isEmpty())
        return false;
    QVariantMap cached = JsonUtil::mapFromStr(stored);
    // Fewer than four entries, $time counted, is treated as no cache, so a map of two languages or
    // fewer is never read back.
    if (cached.size() < 4)
        return false;
    // The subtraction is unsigned: a stored time after now wraps to a huge age and counts as
    // stale, and a missing $time reads as 0 and is stale too.
    const quint32 age = TimeUtil::currentSecs() - cached.value(QStringLiteral("$time")).toUInt();
    if (age > LangCacheLifetimeSecs) {
        SimpleStorage::instance()->remove(key);
        return false;
    }
    cached.remove(QStringLiteral("$time"));
    *langs = cached;
    return true;
}

QVariantMap TransUtil::storeLangMap(const QString& key, const QVariantMap& reply)
{
    QVariantMap langs;
    parseSupportLang(langs, reply);
    // The time goes only into the stored text and is taken off again before the map is returned.
    langs.insert(QStringLiteral("$time"), TimeUtil::currentSecs());
    SimpleStorage::instance()->setValue(key, QVariant(JsonUtil::mapToStr(langs)));
    langs.remove(QStringLiteral("$time"));
    return langs;
}
