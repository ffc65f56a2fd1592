/*
 * Reshapes the maps in suggestion replies into the flat maps the page shows, and builds the
 * match-rate text, the marked rich-text sentence and the completion tip. Each list function reads
 * its elements through toMap. An element that is not a map still yields a row of empty values,
 * except in spanTranslations, where empty text is dropped. exampleRows formats its rate through
 * matchRateText, and no function keeps state.
 */
#include "util/SuggestUtil.h"

#include <cmath>

namespace {

QString textOf(const QVariantMap& map, const char* key)
{
    const QVariant value = map.value(QLatin1String(key));
    return value.isNull() ? QString() : value.toString();
}

} // namespace

QVariantList SuggestUtil::exampleRows(const QVariantList& examples)
{
    QVariantList rows;
    rows.reserve(examples.size());
    for (const QVariant& element : examples) {
        const QVariantMap example = element.toMap();
        QString trans;
        QString ratioStr;
        QString repoStr;
        // Only the first translation fills trans, ratioStr and repoStr; with none they stay empty
        // while ratio and source still come from the example itself.
        const QVariantList translations = example.value(QStringLiteral("trans_list")).toList();
        if (!translations.isEmpty()) {
            const QVariantMap first = translations.first().toMap();
            trans = textOf(first, "text");
            // ratioStr comes from the first translation's score, while "ratio" below is the
            // example's own score, so the two can differ.
            ratioStr = matchRateText(first.value(QStringLiteral("score")).toDouble());
            repoStr = textOf(first, "repo_name");
            // The shared repository named "default" is shown under a translated label.
            if (repoStr == QLatin1String("default"))
                repoStr = tr("公共句库");
        }
        rows.append(QVariantMap{{QStringLiteral("ratio"), example.value(QStringLiteral("score"))},
                                {QStringLiteral("source"), example.value(QStringLiteral("source"))},
                                {QStringLiteral("trans"), trans},
                                {QStringLiteral("ratioStr"), ratioStr},
                                {QStringLiteral("repoStr"), repoStr}});
    }
    return rows;
}

QVariantList SuggestUtil::termRows(const QVariantList& terms)
{
    QVariantList rows;
    rows.reserve(terms.size());
    for (const QVariant& element : terms) {
        const QVariantMap term = element.toMap();
        rows.append(QVariantMap{{QStringLiteral("ratio"), term.value(QStringLiteral("score"))},
                                {QStringLiteral("source"), term.value(QStringLiteral("source"))},
                                {QStringLiteral("trans"), term.value(QStringLiteral("trans_list")).toList()}});
    }
    return rows;
}

QVariantList SuggestUtil::candidates(const QVariantList& ime)
{
    QVariantList list;
    list.reserve(ime.size());
    for (const QVariant& element : ime) {
        const QVariantMap candidate = element.toMap();
        const QString text = textOf(candidate, "text");
        // A candidate without "ext_str" replaces with its own text; one whose "ext_str" is present
        // but null gets an empty replace.
        const QString replace =
            candidate.contains(QStringLiteral("ext_str")) ? textOf(candidate, "ext_str") : text;
        list.append(QVariantMap{{QStringLiteral("text"), text},
                                {QStringLiteral("target"), textOf(candidate, "source_str")},
                                {QStringLiteral("replace"), replace}});
    }
    return list;
}

QVariantList SuggestUtil::spanTranslations(const QVariantList& segments)
{
    QVariantList list;
    for (const QVariant& element : segments) {
        const QString text = textOf(element.toMap(), "text");
        if (!text.isEmpty())
            list.append(text);
    }
    return list;
}

QString SuggestUtil::matchRateText(double score)
{
    // Halves away from zero; the division in single precision is what is shown.
    const double rounded = std::round(score * 10000);
    const float percent = static_cast<float>(rounded) / 100.0f;
    // 'g' drops trailing zeros: 0.5 gives 5000 / 100 = 50 and "50%", and 0.1234 gives 1234 / 100 =
    // 12.34 and "12.34%".
    return QString::number(percent, 'g', 6) + QLatin1Char('%');
}

QString SuggestUtil::markedSentence(const QString& sentence, const QVariantList& positions)
{
    QString out;
    // p marks how far the sentence has been written; the gap between p and the next start is
    // copied plain and escaped.
    int p = 0;
    // Example: "hello world" with a prefix at 0 of length 5 and a suggestion at 6 of length 5
    // gives the bold grey "hello", a plain space, then a blue "world".
    for (const QVariant& element : positions) {
        const QVariantMap position = element.toMap();
        const QString type = position.value(QStringLiteral("type")).toString();
        // A negative start_pos becomes 0 and one past the end becomes the sentence's length.
        const int start = qBound(0, position.value(QStringLiteral("start_pos")).toInt(), sentence.size());
        const int len = position.value(QStringLiteral("len")).toInt();
        if (p < start)
            out += sentence.mid(p, start - p).toHtmlEscaped();
        const QString piece = sentence.mid(start, len).toHtmlEscaped();
        if (type == QLatin1String("prefix"))
            out += QStringLiteral("<font color=#333333><b>") + piece + QStringLiteral("</b></font>");
        else if (type == QLatin1String("suggestion"))
            out += QStringLiteral("<font color=#0052D9>") + piece + QStringLiteral("</font>");
        else
            out += piece;
        // The server's length may be anything up to INT_MAX: bounded to the sentence.
        p = start + qBound(0, len, sentence.size() - start);
    }
    // Whatever follows the last position is copied plain.
    if (p < sentence.size())
        out += sentence.mid(p).toHtmlEscaped();
    return out;
}

QString SuggestUtil::completionTip(const QString& input, int imeEnd, bool spaceAdded, const QString& sentence,
                                   const QVariantList& segments)
{
    QString tip = input;
    if (segments.isEmpty())
        return tip;
    // Only the first segment's text is added. Example: with input "good", sentence "good morning",
    // imeEnd 4, spaceAdded true and segment "morning", the space at index 4 is kept and the tip is
    // "good morning".
    const QString text = textOf(segments.first().toMap(), "text");
    // A position past the sentence's end holds no space.
    if (spaceAdded && imeEnd >= 0 && imeEnd < sentence.size() && sentence.at(imeEnd) == QLatin1Char(' '))
        tip += QLatin1Char(' ');
    return tip + text;
}
