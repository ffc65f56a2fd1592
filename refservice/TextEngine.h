#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// The service's small deterministic engine: language detection, line joining,
// sentence splitting (UTF-16 positions) and a word-table translation.
class TextEngine
{
public:
    struct Sentence
    {
        int start;
        int len;
    };

    static QString detect(const QString& text);
    // Joins lines broken inside a sentence; blank lines and line ends after a sentence
    // end stay.
    static QString mergeBrokenLines(const QString& text, bool spaced);
    static QVector<Sentence> split(const QString& text);

    // The table's words found in text, in order of appearance, each once, written as
    // the table writes them (lower case).
    static QStringList tableWords(const QString& text, const QString& language);
    // The table's word for `word` in `target`; empty when the table has none.
    static QString tableTranslation(const QString& word, const QString& source, const QString& target);
    // Every word of the table in one language, in table order.
    static QStringList vocabulary(const QString& language);
    // Word by word through the table; a sentence with no known word comes back
    // marked "[target] sentence". Each term pair (source term, its translation) found
    // in the sentence is put in as given; terms are tried in the order given, so longer
    // ones should come first.
    using Terms = QVector<QPair<QString, QString>>;
    static QString translate(const QString& sentence, const QString& source, const QString& target,
                             const Terms& terms = Terms());
};
