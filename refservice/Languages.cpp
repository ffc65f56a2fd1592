/*
 * Holds a fixed catalogue of eight languages and answers lookups by code and the language-pair
 * lists a client asks for. all() builds the catalogue once, sorted by pinyin. find scans that
 * static vector and returns a pointer into it, so the pointer stays valid for the life of the
 * program. spaced and lowerEnglishName build on find, while supportLang turns all() into JSON
 * through languageObject and preferable.
 */
#include "Languages.h"

#include <QJsonArray>
#include <algorithm>

namespace {

// The one JSON shape a language takes in every list, for preferred sources, sources and targets
// alike.
QJsonObject languageObject(const Languages::Language& language)
{
    return QJsonObject{{"code", language.code},
                       {"chn_name", language.chnName},
                       {"eng_name", language.engName},
                       {"space", language.space},
                       {"pinyin", language.pinyin}};
}

// Chinese and English are preferred targets everywhere they are offered.
bool preferable(const QString& source, const QString& target)
{
    // From Chinese only English is preferable; from any other source both Chinese and English are,
    // so ja→zh is true, ja→ko false and zh→ja false.
    if (source == QLatin1String("zh"))
        return target == QLatin1String("en");
    return target == QLatin1String("zh") || target == QLatin1String("en");
}

} // namespace

const QVector<Languages::Language>& Languages::all()
{
    // Ordered by pinyin, the order every list is sorted by.
    static const QVector<Language> languages = [] {
        QVector<Language> list{
            {"zh", QStringLiteral("中文"), "chinese", false, "zhongwen"},
            {"en", QStringLiteral("英语"), "english", true, "yingyu"},
            {"ja", QStringLiteral("日语"), "japanese", false, "riyu"},
            {"ko", QStringLiteral("韩语"), "korean", true, "hanyu"},
            {"fr", QStringLiteral("法语"), "french", true, "fayu"},
            {"de", QStringLiteral("德语"), "german", true, "deyu"},
            {"es", QStringLiteral("西班牙语"), "spanish", true, "xibanyayu"},
            {"ru", QStringLiteral("俄语"), "russian", true, "eyu"},
        };
        // The written order is not the result: string order of pinyin puts "deyu" first and
        // "zhongwen" last, so German leads every list and Chinese closes it.
        std::sort(list.begin(), list.end(), [](const Language& a, const Language& b) { return a.pinyin < b.pinyin; });
        return list;
    }();
    return languages;
}

const Languages::Language* Languages::find(const QString& code)
{
    for (const Language& language : all()) {
        // A linear scan; an unknown or empty code falls through to null.
        if (language.code == code)
            return &language;
    }
    return nullptr;
}

bool Languages::spaced(const QString& code)
{
    const Language* language = find(code);
    // An unknown code counts as unspaced.
    return language && language->space;
}

bool Languages::supportLang(const QString& type, QJsonObject* reply)
{
    QVector<Language> sources;
    if (type == QLatin1String("auto_translation") || type == QLatin1String("auto_translation_file")) {
        // Both list types take every catalogued language as a source.
        sources = all();
    } else if (type == QLatin1String("dynamic_suggestion")) {
        // Suggestions exist for Chinese and English only.
        for (const Language& language : all()) {
            if (language.code == QLatin1String("zh") || language.code == QLatin1String("en"))
                sources.append(language);
        }
    } else {
        return false;
    }

    QJsonArray preferred;
    // Both codes are in the catalogue, so find returns a language for each here.
    for (const char* code : {"zh", "en"})
        preferred.append(languageObject(*find(QLatin1String(code))));

    QJsonArray pairs;
    // Each source is paired with every other language of the same list: "auto_translation" gives 8
    // entries of 7 targets, while "dynamic_suggestion" gives 2 entries of 1 target each, both
    // marked preferable.
    for (const Language& source : sources) {
        QJsonArray targets;
        for (const Language& target : sources) {
            if (target.code == source.code)
                continue;
            QJsonObject object = languageObject(target);
            object.insert("preferable", preferable(source.code, target.code));
            targets.append(object);
        }
        pairs.append(QJsonObject{{"source", languageObject(source)}, {"target_list", targets}});
    }
    reply->insert("prefer_source_lang", preferred);
    reply->insert("full_lang_pair", pairs);
    return true;
}

QString Languages::lowerEnglishName(const QString& code)
{
    const Language* language = find(code);
    // "en" gives "english"; an unknown "xx" comes back as "xx".
    return language ? language->engName.toLower() : code;
}
