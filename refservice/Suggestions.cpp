/*
 * Answers the three suggestion functions that install registers on Translation. Everything is
 * computed from TextEngine's word table and the built-in Corpus, with no randomness. units splits
 * text into lower-cased words for a spaced language, or into single ideographs otherwise. Example
 * sentences are ranked by word-set overlap, and completion candidates come from a per-language
 * phrase list built on first use. dynamicSuggestion keeps what the user typed and appends the rest
 * of the machine translation. Each function checks the language pair first and reports bad input
 * by throwing Translation::Failure with code InvalidParam.
 */
#include "Suggestions.h"

#include "Languages.h"
#include "TextEngine.h"
#include "Translation.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVector>
#include <algorithm>

namespace {

// The built-in sentence base: one pair per line.
struct Pair
{
    const char* en;
    const char* zh;
};

// Only "en" and "zh" have a side in this corpus. For any other language sideOf returns empty, so
// sentenceExamples skips every pair and phrases adds nothing beyond the vocabulary.
const Pair Corpus[] = {
    {"Good morning, how are you today?", "早上好，你今天好吗？"},
    {"The weather is very good today.", "今天天气很好。"},
    {"I love my cat and my dog.", "我爱我的猫和我的狗。"},
    {"Thanks for the translation.", "谢谢你的翻译。"},
    {"Hello world, this is a test.", "你好世界，这是一个测试。"},
    {"The cat sleeps on the table.", "猫在桌子上睡觉。"},
    {"Today the train to the town is late.", "今天去镇上的火车晚点了。"},
    {"This translation is very good.", "这个翻译很好。"},
    {"Thank you for your time.", "谢谢你的时间。"},
    {"The dog takes a walk in the morning.", "狗在早上散步。"},
    {"We drink tea together every Tuesday.", "我们每个星期二一起喝茶。"},
    {"They talk about the world and the weather.", "他们谈论世界和天气。"},
    {"Two tickets to Tokyo, thanks.", "两张去东京的票，谢谢。"},
    {"The teacher tells the truth.", "老师说了真话。"},
    {"I think the translation tool is useful.", "我认为这个翻译工具很有用。"},
    {"Take the time to test the text.", "花时间测试这段文字。"},
};

// The repo_name given to every built-in term and example.
const QString DefaultRepo = QStringLiteral("default");

QString sideOf(const Pair& pair, const QString& language)
{
    if (language == QLatin1String("en"))
        return QString::fromUtf8(pair.en);
    if (language == QLatin1String("zh"))
        return QString::fromUtf8(pair.zh);
    return QString();
}

bool isIdeograph(QChar c)
{
    // Every letter or digit from U+2E80 upward counts, which covers kana, Hangul and fullwidth
    // letters and digits as well as CJK ideographs.
    return c.unicode() >= 0x2e80 && c.isLetterOrNumber();
}

// Words of a spaced language (lower case), single characters of an unspaced one.
QStringList units(const QString& text, bool spaced)
{
    QStringList out;
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        // In an unspaced language each ideograph is a unit of its own, while runs of Latin letters
        // or digits still form words; "ab猫c" gives "ab", "猫", "c".
        if (!spaced && isIdeograph(c)) {
            out.append(QString(c));
            ++i;
            continue;
        }
        if (!c.isLetterOrNumber()) {
            ++i;
            continue;
        }
        int j = i;
        // A word runs over letters, digits and combining marks, and over an apostrophe only when a
        // letter follows it. So "don't" stays one unit, while "dogs'" ends before the apostrophe.
        while (j < n && (text.at(j).isLetterOrNumber() || text.at(j).isMark()
                         || (text.at(j) == QLatin1Char('\'') && j + 1 < n && text.at(j + 1).isLetter()))
               && (spaced || !isIdeograph(text.at(j))))
            ++j;
        out.append(text.mid(i, j - i).toLower());
        i = j;
    }
    return out;
}

// Jaccard overlap: distinct shared units divided by all distinct units. For {the, cat} against
// {the, dog, cat} that is 2/3. Two empty lists give 0 rather than dividing by zero.
double overlap(const QStringList& a, const QStringList& b)
{
    const QSet<QString> left(a.cbegin(), a.cend());
    const QSet<QString> right(b.cbegin(), b.cend());
    const int shared = QSet<QString>(left).intersect(right).size();
    const int all = QSet<QString>(left).unite(right).size();
    return all == 0 ? 0.0 : double(shared) / all;
}

QString languageOf(const QJsonObject& side, const QString& text)
{
    // A missing, empty or "auto" code falls back to detecting the language from the text.
    const QString code = side.value("lang").toString();
    return code.isEmpty() || code == QLatin1String("auto") ? TextEngine::detect(text) : code;
}

void checkPair(const QString& source, const QString& target)
{
    // Both codes must be known to Languages and must differ, so en-en is rejected as well.
    if (!Languages::find(source) || !Languages::find(target) || source == target)
        throw Translation::Failure{QStringLiteral("InvalidParam"),
                                   QStringLiteral("Unsupported language pair %1-%2").arg(source, target)};
}

int limitOf(const QJsonObject& body, const char* key, int fallback)
{
    // Reads body.limit.<key>. An absent or non-integral value gives the fallback, and the result
    // is clamped to 0..500, so 900 becomes 500 and -4 becomes 0.
    const int limit = body.value("limit").toObject().value(QLatin1String(key)).toInt(fallback);
    return qBound(0, limit, 500);
}

// Words and two-word phrases of the corpus side of a spaced language, in order of
// first appearance; runs of two and three characters for an unspaced one.
const QStringList& phrases(const QString& language)
{
    // A function static with no lock of its own; it relies on the router running one handler at a
    // time. Each language is built once and then reused for the life of the process.
    static QHash<QString, QStringList> cache;
    auto found = cache.constFind(language);
    if (found != cache.cend())
        return *found;
    const bool spaced = Languages::spaced(language);
    // The table vocabulary goes in first, so its words come before corpus words when candidates
    // are drawn.
    QStringList words = TextEngine::vocabulary(language);
    QStringList pairs;
    for (const Pair& pair : Corpus) {
        const QString sentence = sideOf(pair, language);
        if (spaced) {
            const QStringList u = units(sentence, true);
            for (int i = 0; i < u.size(); ++i) {
                words.append(u.at(i));
                if (i + 1 < u.size())
                    pairs.append(u.at(i) + QLatin1Char(' ') + u.at(i + 1));
            }
        } else {
            // At each position, the two- and three-character runs are kept only if every character
            // is an ideograph, so runs that cross punctuation are dropped. "ABC" yields "AB",
            // "ABC" and "BC".
            for (int i = 0; i < sentence.size(); ++i) {
                for (int len = 2; len <= 3 && i + len <= sentence.size(); ++len) {
                    const QString run = sentence.mid(i, len);
                    if (std::all_of(run.cbegin(), run.cend(), isIdeograph))
                        words.append(run);
                }
            }
        }
    }
    // Two-word pairs are added after every single word, so single words always rank ahead of them.
    words.append(pairs);
    // Removes duplicates while keeping each word at its first position.
    QStringList distinct;
    QSet<QString> seen;
    for (const QString& w : words) {
        if (!seen.contains(w)) {
            seen.insert(w);
            distinct.append(w);
        }
    }
    return *cache.insert(language, distinct);
}

// What the user typed is kept; the rest of the machine translation follows it.
struct Continuation
{
    QString sentence;
    QString next; // the translation's word the fragment being typed stands for
};

// Matches typed words to translation words by position only; their spelling is never compared.
// With typed "The wea" and translation "The weather is very good today.": consumed is 1, the
// partial "wea" is a prefix of "weather" so the completion is "ther", consumed becomes 2, and the
// sentence is "The weather is very good today.". A partial that is not a prefix still uses up its
// word, and the translation resumes after it.
Continuation continueSpaced(const QString& typed, const QString& translation)
{
    const QStringList target = translation.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList words = typed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Empty text counts as a finished word, so words.last() is never reached with an empty list.
    const bool wordEnded = typed.isEmpty() || typed.at(typed.size() - 1).isSpace();
    int consumed = wordEnded ? words.size() : words.size() - 1;
    Continuation out;
    QString completion;
    if (!wordEnded) {
        const QString partial = words.last();
        const QString next = consumed < target.size() ? target.at(consumed) : QString();
        const QStringList nextUnits = units(next, true);
        out.next = nextUnits.isEmpty() ? QString() : nextUnits.first();
        if (next.startsWith(partial, Qt::CaseInsensitive))
            completion = next.mid(partial.size());
        ++consumed;
    }
    out.sentence = typed + completion;
    if (consumed < target.size()) {
        if (!wordEnded || !completion.isEmpty())
            out.sentence += QLatin1Char(' ');
        out.sentence += target.mid(consumed).join(QLatin1Char(' '));
    }
    return out;
}

Continuation continueUnspaced(const QString& typed, const QString& fragment, const QString& translation)
{
    Continuation out;
    // Each typed non-space character stands for one translation character. With typed "AB" and
    // translation "ABCDE" the sentence is "AB" + "CDE". qMin gives an empty tail once the typing
    // is longer than the translation.
    const int consumed = QString(typed).remove(QLatin1Char(' ')).size();
    out.sentence = typed + translation.mid(qMin(consumed, translation.size()));
    const int at = consumed - fragment.size();
    if (at >= 0 && at < translation.size()) {
        // Takes the fragment's span plus one more character, and at least two characters. A
        // one-character fragment "B" at position 1 of "ABCDE" gives "BC", which is then cut at the
        // first non-ideograph.
        out.next = translation.mid(at, qMax(fragment.size() + 1, 2));
        int keep = 0;
        while (keep < out.next.size() && isIdeograph(out.next.at(keep)))
            ++keep;
        out.next.truncate(keep);
    }
    return out;
}

} // namespace

void Suggestions::install(Translation& translation)
{
    // The lambdas capture this, so this object must outlive every call Translation makes to them.
    translation.addFunction(QStringLiteral("static_suggestion"), [this](Call& c) { return staticSuggestion(c); });
    translation.addFunction(QStringLiteral("selection_suggestion"), [this](Call& c) { return selectionSuggestion(c); });
    translation.addFunction(QStringLiteral("dynamic_suggestion"), [this](Call& c) { return dynamicSuggestion(c); });
}

QJsonArray Suggestions::sentenceExamples(const QString& text, const QString& source, const QString& target,
                                         int limit) const
{
    // Scores every corpus pair by overlap with the text's units and drops zero scores. stable_sort
    // keeps corpus order among equal scores, and the first limit are returned; a limit of 0 gives
    // an empty list.
    const QStringList query = units(text, Languages::spaced(source));
    struct Match
    {
        double score;
        QString source;
        QString trans;
    };
    QVector<Match> matches;
    for (const Pair& pair : Corpus) {
        const QString from = sideOf(pair, source);
        const QString to = sideOf(pair, target);
        if (from.isEmpty() || to.isEmpty())
            continue;
        const double score = overlap(query, units(from, Languages::spaced(source)));
        if (score > 0)
            matches.append({score, from, to});
    }
    std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) { return a.score > b.score; });
    QJsonArray list;
    for (int i = 0; i < matches.size() && i < limit; ++i) {
        const Match& m = matches.at(i);
        list.append(QJsonObject{
            {"score", m.score},
            {"source", m.source},
            {"trans_list",
             QJsonArray{QJsonObject{{"text", m.trans}, {"score", m.score}, {"repo_name", DefaultRepo}}}}});
    }
    return list;
}

QJsonObject Suggestions::staticSuggestion(Call& call) const
{
    const QJsonObject sourceSide = call.json.value("source").toObject();
    const QString text = sourceSide.value("text").toString();
    const QString source = languageOf(sourceSide, text);
    const QString target = call.json.value("target").toObject().value("lang").toString();
    checkPair(source, target);

    QJsonArray terms;
    const int phraseLimit = limitOf(call.json, "phrase", 3);
    // Terms are the first phraseLimit table words that have a translation, each with a fixed score
    // of 1.0.
    for (const QString& word : TextEngine::tableWords(text, source)) {
        if (terms.size() >= phraseLimit)
            break;
        const QString trans = TextEngine::tableTranslation(word, source, target);
        if (trans.isEmpty())
            continue;
        terms.append(QJsonObject{{"score", 1.0},
                                 {"source", word},
                                 {"trans_list", QJsonArray{QJsonObject{{"text", trans}, {"repo_name", DefaultRepo}}}}});
    }
    const int sentenceLimit = limitOf(call.json, "sentence", 3);
    // The caller's own examples come first. The corpus only fills the remaining places up to
    // sentenceLimit, and without a lookup only corpus examples are returned.
    QJsonArray examples = m_userExamples ? m_userExamples(call, text, source, target, sentenceLimit) : QJsonArray();
    for (const QJsonValue& example : sentenceExamples(text, source, target, sentenceLimit)) {
        if (examples.size() >= sentenceLimit)
            break;
        examples.append(example);
    }
    return QJsonObject{{"sentence_example_list", examples}, {"term_list", terms}};
}

QJsonObject Suggestions::selectionSuggestion(Call& call) const
{
    const QJsonObject sourceSide = call.json.value("source").toObject();
    const QString source = languageOf(sourceSide, sourceSide.value("text").toString());
    const QString target = call.json.value("target").toObject().value("lang").toString();
    checkPair(source, target);
    QString span;
    bool found = false;
    // If several segments are marked "selection", the last one wins.
    for (const QJsonValue& segment : sourceSide.value("segment_list").toArray()) {
        if (segment.toObject().value("status").toString() == QLatin1String("selection")) {
            span = segment.toObject().value("str").toString();
            found = true;
        }
    }
    if (!found)
        throw Translation::Failure{QStringLiteral("InvalidParam"), QStringLiteral("No selected segment")};

    // The span as a whole, then each known word of it; nothing for a span the table
    // does not know.
    QStringList candidates;
    const QStringList words = TextEngine::tableWords(span, source);
    // The span's full translation is offered only when it contains at least one table word. The
    // per-word translations after it skip anything already listed, ignoring case.
    if (!words.isEmpty())
        candidates.append(TextEngine::translate(span.trimmed(), source, target));
    for (const QString& word : words) {
        const QString trans = TextEngine::tableTranslation(word, source, target);
        if (!trans.isEmpty() && !candidates.contains(trans, Qt::CaseInsensitive))
            candidates.append(trans);
    }
    QJsonArray list;
    const int limit = limitOf(call.json, "select", 2);
    for (int i = 0; i < candidates.size() && i < limit; ++i)
        list.append(QJsonObject{{"text", candidates.at(i)}});
    return QJsonObject{{"segment_suggestion", list}};
}

QJsonObject Suggestions::dynamicSuggestion(Call& call) const
{
    const QJsonObject sourceSide = call.json.value("source").toObject();
    const QJsonObject targetSide = call.json.value("target").toObject();
    const QString sourceText = sourceSide.value("text").toString();
    const QString source = languageOf(sourceSide, sourceText);
    const QString target = targetSide.value("lang").toString();
    checkPair(source, target);

    const QString typing = targetSide.value("text_typing").toString();
    // The caret defaults to the end of text_typing, and the segment start defaults to the caret,
    // which leaves an empty fragment and therefore no IME candidates.
    const int caretAsSent = targetSide.value("caret_pos").toInt(typing.size());
    const int editingAsSent = targetSide.value("editing_segment_pos").toInt(caretAsSent);
    // Compared before clamping, so a caret sent before the segment start is rejected even if both
    // values lie out of range.
    if (caretAsSent < editingAsSent)
        throw Translation::Failure{QStringLiteral("InvalidParam"), QStringLiteral("The caret lies before the segment")};
    const int caret = qBound(0, caretAsSent, typing.size());
    const int editing = qBound(0, editingAsSent, caret);
    // A target text sent by the client is used as the translation; only a blank one is replaced by
    // the engine's.
    QString translation = targetSide.value("text").toString();
    if (translation.trimmed().isEmpty())
        translation = TextEngine::translate(sourceText, source, target);

    const QString typed = typing.left(caret);
    const QString fragment = typing.mid(editing, caret - editing);
    const Continuation c = Languages::spaced(target) ? continueSpaced(typed, translation.trimmed())
                                                     : continueUnspaced(typed, fragment, translation.trimmed());
    // What the suggestion adds after the typed prefix. In the continueSpaced example this is "ther
    // is very good today.".
    const QString rest = c.sentence.mid(typed.size());

    // The prefix position is always present, even with length 0. A limit "segment" of 0 removes
    // segment_suggestion but keeps the suggestion position.
    QJsonArray positions{QJsonObject{{"type", "prefix"}, {"start_pos", 0}, {"len", typed.size()}}};
    QJsonArray segments;
    if (!rest.isEmpty()) {
        positions.append(QJsonObject{{"type", "suggestion"}, {"start_pos", typed.size()}, {"len", rest.size()}});
        if (limitOf(call.json, "segment", 1) > 0)
            segments.append(QJsonObject{{"text", rest}});
    }
    return QJsonObject{{"sentence_suggestion", QJsonObject{{"text", c.sentence}}},
                       {"segment_position", positions},
                       {"segment_suggestion", segments},
                       {"ime_suggestion", imeCandidates(fragment, c.next, target, limitOf(call.json, "ime", 9))}};
}

// The pool is next (lower-cased) followed by phrases. Candidates must start with the fragment,
// ignoring case, without being equal to it, and appear only once. With fragment "Wea" and next
// "weather" the first entry is "weather", with ext_str "Weather".
QJsonArray Suggestions::imeCandidates(const QString& fragment, const QString& next, const QString& language, int limit)
{
    QJsonArray list;
    // Only a word being typed has candidates: a pick then replaces it.
    if (fragment.trimmed().isEmpty())
        return list;
    QStringList pool;
    if (!next.isEmpty())
        pool.append(next.toLower());
    pool.append(phrases(language));
    // A capitalised fragment gets its candidates capitalised when put in.
    const bool capital = fragment.at(0).isUpper();
    QSet<QString> seen;
    for (const QString& candidate : pool) {
        if (list.size() >= limit)
            break;
        if (!candidate.startsWith(fragment, Qt::CaseInsensitive) || candidate.compare(fragment, Qt::CaseInsensitive) == 0
            || seen.contains(candidate))
            continue;
        seen.insert(candidate);
        QJsonObject entry{{"text", candidate}, {"source_str", fragment}};
        if (capital) {
            QString put = candidate;
            put[0] = put.at(0).toUpper();
            // A candidate that already starts with a capital, or with a digit, gets no ext_str.
            if (put != candidate)
                entry.insert("ext_str", put);
        }
        list.append(entry);
    }
    return list;
}
