#pragma once

#include <QJsonObject>
#include <QString>
#include <QVector>

// The service's language catalogue and its "support_lang" answers.
class Languages
{
public:
    struct Language
    {
        QString code;
        QString chnName;
        QString engName;
        bool space;
        QString pinyin;
    };

    static const QVector<Language>& all();
    static const Language* find(const QString& code);
    static bool spaced(const QString& code);
    // The lower-cased English name by which the client looks a language up in
    // history and bases; an unknown code stands for itself.
    static QString lowerEnglishName(const QString& code);

    // The members "prefer_source_lang" and "full_lang_pair" for a list type
    // ("auto_translation", "dynamic_suggestion", "auto_translation_file"); false for an
    // unknown type.
    static bool supportLang(const QString& type, QJsonObject* reply);
};
