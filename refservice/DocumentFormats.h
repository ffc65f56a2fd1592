#pragma once

#include <QByteArray>
#include <QString>

// Translation of whole documents for the document pipeline: text formats through the
// word table with their markup kept, office packages run by run inside the zip.
class DocumentFormats
{
public:
    // What a package may unpack to: the text parts read, each and together, and the
    // entries listed. Beyond them a document is refused rather than inflated.
    static constexpr qint64 MaxPartBytes = 32LL * 1024 * 1024;
    static constexpr qint64 MaxPackageBytes = 64LL * 1024 * 1024;
    static constexpr qint64 MaxPackageEntries = 10000;
    // Characters of a document other than plain text.
    static constexpr int MaxCharacters = 8000000;
    static QString tooManyCharacters();

    struct Counts
    {
        int words = 0;
        int chars = 0;
    };

    // Translates a document of the given type (one the service reads: txt, md, html,
    // xml, docx, pptx, xlsx). False with a reason when the content cannot be read.
    static bool translate(const QString& type, const QByteArray& content, const QString& from, const QString& to,
                          QByteArray* result, Counts* counts, QString* error);
    // Slides of a presentation; 0 for anything else or an unreadable package.
    static int slideCount(const QByteArray& content);
    // Counts of plain text: words (a run of letters or digits, or one CJK character)
    // and characters other than white space.
    static Counts count(const QString& text);
    // Every sentence of the text translated, everything between them kept.
    static QString translateText(const QString& text, const QString& from, const QString& to, Counts* counts);
};
