#pragma once

#include <QCoreApplication>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// Turns the suggestion replies into what the text page shows: example and term rows,
// word candidates, the match rate, the marked suggested sentence and the completion tip.
class SuggestUtil
{
    Q_DECLARE_TR_FUNCTIONS(SuggestUtil)

public:
    SuggestUtil() = delete;

    // {"ratio", "source", "trans", "ratioStr", "repoStr"} per "sentence_example_list" element.
    static QVariantList exampleRows(const QVariantList& examples);
    // {"ratio", "source", "trans" (the whole "trans_list")} per "term_list" element.
    static QVariantList termRows(const QVariantList& terms);
    // {"text", "target", "replace"} per "ime_suggestion" element.
    static QVariantList candidates(const QVariantList& ime);
    // The non-empty "text" of each "segment_suggestion" element.
    static QVariantList spanTranslations(const QVariantList& segments);

    // The score in percent with at most two decimals: 0.8567 -> "85.67%".
    static QString matchRateText(double score);
    // The suggested sentence as rich text, its "prefix" and "suggestion" pieces marked;
    // the sentence's own characters are escaped, so only the marks are markup.
    static QString markedSentence(const QString& sentence, const QVariantList& positions);
    // What the user typed followed by the suggested continuation. spaceAdded: the
    // request carried the input with one space appended.
    static QString completionTip(const QString& input, int imeEnd, bool spaceAdded, const QString& sentence,
                                 const QVariantList& segments);
};
