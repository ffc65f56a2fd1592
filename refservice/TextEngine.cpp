/*
 * A fixed word table across eight language codes, with a tokenizer that splits text into word,
 * punctuation and space tokens, supports detection, line joining, sentence splitting and
 * word-by-word translation. detect counts script classes and, for Latin script, scores lower-cased
 * tokens against the table plus a few function words. mergeBrokenLines and split work on raw
 * characters using the terminator and closer sets. translate tokenizes with optional term pairs
 * first, then maps each known word to the same table row in the target column. The functions that
 * take codes (translate, tableWords, tableTranslation, vocabulary) turn each code into a column
 * through codeIndex, so a code outside the list gives -1 and they return their input or an empty
 * result.
 */
#include "TextEngine.h"

#include "Languages.h"

#include <QHash>
#include <QStringList>
#include <QVector>

namespace {

// The column order of Words; codeIndex turns a code into its column, so this list, CodeCount and
// every row must stay in step.
const char* const Codes[] = {"en", "zh", "ja", "ko", "fr", "de", "es", "ru"};
// The compiler ties each Words row to this width, but nothing checks it against the length of
// Codes.
constexpr int CodeCount = 8;

// One row per meaning, one column per code above.
const char* const Words[][CodeCount] = {
    {"hello", "你好", "こんにちは", "안녕하세요", "bonjour", "hallo", "hola", "привет"},
    {"world", "世界", "世界", "세계", "monde", "welt", "mundo", "мир"},
    {"good", "好", "良い", "좋은", "bon", "gut", "bueno", "хороший"},
    {"morning", "早上", "朝", "아침", "matin", "morgen", "mañana", "утро"},
    {"thanks", "谢谢", "ありがとう", "감사합니다", "merci", "danke", "gracias", "спасибо"},
    {"cat", "猫", "猫", "고양이", "chat", "katze", "gato", "кошка"},
    {"dog", "狗", "犬", "개", "chien", "hund", "perro", "собака"},
    {"i", "我", "私", "나", "je", "ich", "yo", "я"},
    {"love", "爱", "愛", "사랑", "aime", "liebe", "amo", "люблю"},
    {"you", "你", "あなた", "너", "tu", "du", "tú", "ты"},
    {"today", "今天", "今日", "오늘", "aujourd'hui", "heute", "hoy", "сегодня"},
    {"weather", "天气", "天気", "날씨", "temps", "wetter", "tiempo", "погода"},
    {"is", "是", "は", "는", "est", "ist", "es", "это"},
    {"very", "很", "とても", "매우", "très", "sehr", "muy", "очень"},
    {"translation", "翻译", "翻訳", "번역", "traduction", "übersetzung", "traducción", "перевод"},
};
// Number of meanings; a row index here is the meaning number each lexicon stores.
constexpr int WordCount = sizeof(Words) / sizeof(Words[0]);

// A linear, exact and case-sensitive search, so "EN" gives -1.
int codeIndex(const QString& code)
{
    for (int i = 0; i < CodeCount; ++i) {
        if (code == QLatin1String(Codes[i]))
            return i;
    }
    return -1;
}

// word (lower case) -> meaning, per language
const QHash<QString, int>& lexicon(int language)
{
    // Built once on first use; each language's hash maps its UTF-8 word to the row number. If two
    // rows shared a spelling within one language, insert would keep the later row.
    static const QVector<QHash<QString, int>> tables = [] {
        QVector<QHash<QString, int>> result(CodeCount);
        for (int w = 0; w < WordCount; ++w) {
            for (int c = 0; c < CodeCount; ++c)
                result[c].insert(QString::fromUtf8(Words[w][c]), w);
        }
        return result;
    }();
    // at() needs an index in 0..CodeCount-1, so callers must pass a checked codeIndex result or
    // the fixed index of en.
    return tables.at(language);
}

// Length in UTF-16 units of the longest table word in that language, recomputed on every call; it
// bounds the CJK greedy match. Example: for ja, こんにちは and ありがとう both give 5.
int longestWord(int language)
{
    int longest = 0;
    for (int w = 0; w < WordCount; ++w)
        longest = qMax(longest, QString::fromUtf8(Words[w][language]).size());
    return longest;
}

// These tests look at single UTF-16 units, so characters outside the basic plane never count as
// any script.
bool isKana(QChar c) { return c.unicode() >= 0x3040 && c.unicode() <= 0x30ff; }
bool isHangul(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0xac00 && u <= 0xd7af) || (u >= 0x1100 && u <= 0x11ff) || (u >= 0x3130 && u <= 0x318f);
}
bool isHan(QChar c) { return c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff; }
bool isCyrillic(QChar c) { return c.unicode() >= 0x0400 && c.unicode() <= 0x04ff; }
// Hangul is not part of this set, so Hangul characters never take the CJK table-matching branch of
// tokenize.
bool isCjk(QChar c) { return isKana(c) || isHan(c) || (c.unicode() >= 0x3000 && c.unicode() <= 0x303f) || (c.unicode() >= 0xff00 && c.unicode() <= 0xffef); }

// Both ASCII and full-width sentence marks; split and mergeBrokenLines treat them as possible
// sentence ends.
bool isTerminator(QChar c)
{
    static const QString marks = QStringLiteral(".!?;。！？；…");
    return marks.contains(c);
}
// Closing quotes and brackets that may follow a terminator and still belong to the same sentence.
bool isCloser(QChar c)
{
    static const QString marks = QStringLiteral("\"')]}”’」』）】");
    return marks.contains(c);
}
// Apostrophes are not word characters; tokenize allows them inside a word separately.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c.isMark(); }

// Swaps between marks at the same position in the two strings; toSpaced asks for the narrow form.
// Example: '。' with toSpaced true is found at index 0 and becomes '.'. A character in neither
// string, or already in the wanted form, passes through unchanged.
QChar mapPunctuation(QChar c, bool toSpaced)
{
    static const QString wide = QStringLiteral("。，！？；：");
    static const QString narrow = QStringLiteral(".,!?;:");
    const int i = toSpaced ? wide.indexOf(c) : narrow.indexOf(c);
    if (i < 0)
        return c;
    return toSpaced ? narrow.at(i) : wide.at(i);
}

// known means the lower-cased text is in the source lexicon or the token is a term; a term token
// carries the replacement that translate emits instead of a table word.
struct Token
{
    enum Kind { Word, Punct, Space } kind;
    QString text;
    bool known = false;
    bool term = false;
    QString replacement;
};

// The length of the term that starts at i: in a spaced language a whole-word match
// regardless of case, otherwise an exact one. -1 when none does.
int termAt(const QString& text, int i, const TextEngine::Terms& terms, bool spaced, int* which)
{
    // The first term in list order that matches wins, not the longest, which is why callers must
    // order terms longest first.
    for (int t = 0; t < terms.size(); ++t) {
        const QString& term = terms.at(t).first;
        if (term.isEmpty() || i + term.size() > text.size())
            continue;
        const Qt::CaseSensitivity cs = spaced ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (QStringRef(&text, i, term.size()).compare(term, cs) != 0)
            continue;
        // In spaced text a match must not cut a word: it is rejected when a word character sits on
        // both sides of either edge. Example: "cat" inside "cats" fails because 's' follows the
        // word character 't'. A term edge that is punctuation needs no boundary.
        if (spaced) {
            const int end = i + term.size();
            if ((i > 0 && isWordChar(text.at(i - 1)) && isWordChar(term.at(0)))
                || (end < text.size() && isWordChar(text.at(end)) && isWordChar(term.at(term.size() - 1))))
                continue;
        }
        *which = t;
        // *which is written only on success; callers read it only when the length is positive.
        return term.size();
    }
    return -1;
}

// One branch per position, in priority order: a term, a whitespace run, a greedy table match for
// CJK in unspaced text, a word run, else a single punctuation character. Every input character
// lands in exactly one token, so joining the token texts gives back the input.
QVector<Token> tokenize(const QString& text, int language, bool spaced, const TextEngine::Terms& terms = {})
{
    QVector<Token> tokens;
    const QHash<QString, int>& words = lexicon(language);
    const int longest = longestWord(language);
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        int which = -1;
        // Terms are tried before anything else, so a term can start inside a CJK run or contain
        // spaces.
        const int termLength = terms.isEmpty() ? -1 : termAt(text, i, terms, spaced, &which);
        if (termLength > 0) {
            Token token{Token::Word, text.mid(i, termLength), true};
            token.term = true;
            token.replacement = terms.at(which).second;
            tokens.append(token);
            i += termLength;
            continue;
        }
        if (c.isSpace()) {
            int j = i;
            while (j < n && text.at(j).isSpace())
                ++j;
            tokens.append({Token::Space, text.mid(i, j - i)});
            i = j;
            continue;
        }
        // Only unspaced sources come here; a spaced source falls to the word-run branch, where CJK
        // characters no longer stop the run.
        if (!spaced && isCjk(c)) {
            // Longest table entry first; unknown characters run together.
            int matched = 0;
            // Lengths run from the longest table word down to one, and the first hit wins. Example
            // in zh: for 早上好, 早上 (length 2) matches before 早 is tried, then 好 matches alone at
            // length 1.
            for (int len = qMin(longest, n - i); len > 0; --len) {
                if (words.contains(text.mid(i, len))) {
                    matched = len;
                    break;
                }
            }
            if (matched > 0) {
                tokens.append({Token::Word, text.mid(i, matched), true});
                i += matched;
            } else if (isTerminator(c) || !isWordChar(c)) {
                tokens.append({Token::Punct, QString(c)});
                ++i;
            } else {
                // Consecutive unknown CJK characters merge into one unknown word, so translate
                // copies them as a single piece.
                if (!tokens.isEmpty() && tokens.last().kind == Token::Word && !tokens.last().known
                    && isCjk(tokens.last().text.at(0)))
                    tokens.last().text += c;
                else
                    tokens.append({Token::Word, QString(c)});
                ++i;
            }
            continue;
        }
        // Surrogate halves are accepted so a character outside the basic plane stays in the word
        // instead of becoming two punctuation tokens.
        if (isWordChar(c) || c.isSurrogate()) {
            int j = i;
            // An apostrophe joins the run only when a word character follows, so "c'est" is one
            // word while a trailing quote is punctuation. In unspaced text the run stops at the
            // first CJK character so the greedy matcher takes over.
            while (j < n
                   && (isWordChar(text.at(j)) || text.at(j).isSurrogate()
                       || (text.at(j) == QLatin1Char('\'') && j + 1 < n && isWordChar(text.at(j + 1))))
                   && (spaced || !isCjk(text.at(j))))
                ++j;
            const QString word = text.mid(i, j - i);
            // known is checked on the lower-cased word, so "Hello" is known in en while the token
            // keeps its original spelling.
            tokens.append({Token::Word, word, words.contains(word.toLower())});
            i = j;
            continue;
        }
        tokens.append({Token::Punct, QString(c)});
        ++i;
    }
    return tokens;
}

// translate puts a space between two such edges in unspaced output, for example between two
// untranslated Latin words.
bool latinEdge(QChar c)
{
    return c.isLetterOrNumber() && !isCjk(c);
}

} // namespace

// Script counts decide first: any kana gives ja, Hangul at least equal to Han gives ko, otherwise
// any Han gives zh. Example: 2 Hangul and 3 Han characters with no kana give zh.
QString TextEngine::detect(const QString& text)
{
    int kana = 0, hangul = 0, han = 0, cyrillic = 0, latin = 0;
    for (const QChar c : text) {
        if (isKana(c))
            ++kana;
        else if (isHangul(c))
            ++hangul;
        else if (isHan(c))
            ++han;
        else if (isCyrillic(c))
            ++cyrillic;
        else if (c.isLetter() && c.unicode() < 0x0250)
            ++latin;
    }
    if (kana > 0)
        return QStringLiteral("ja");
    if (hangul > 0 && hangul >= han)
        return QStringLiteral("ko");
    if (han > 0)
        return QStringLiteral("zh");
    // Cyrillic must outnumber Latin letters. A tie, including text with no letters, falls through
    // to the Latin scoring, which then returns en.
    if (cyrillic > latin)
        return QStringLiteral("ru");

    // Latin script: the language whose table and function words match most.
    static const QHash<QString, QStringList> hints{
        {"fr", {"le", "la", "les", "et", "un", "une", "je", "est", "c'est", "pas", "des"}},
        {"de", {"der", "die", "das", "und", "ist", "nicht", "ein", "eine", "ich", "mit"}},
        {"es", {"el", "los", "las", "y", "es", "una", "con", "por", "muy", "que"}},
    };
    // The en lexicon only sets known flags, which scoring ignores; only the lower-cased word texts
    // matter.
    const QVector<Token> tokens = tokenize(text.toLower(), codeIndex(QStringLiteral("en")), true);
    QString best = QStringLiteral("en");
    int bestScore = 0;
    // Each word adds one point to every language whose table or hint list holds it. Strict
    // greater-than keeps the earlier code on ties, so en wins ties and texts with no match.
    // Example: "le chat est bon" scores fr 4 (le, chat, est, bon) and 0 elsewhere.
    for (const QString code : {QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("es")}) {
        const QHash<QString, int>& words = lexicon(codeIndex(code));
        int score = 0;
        for (const Token& token : tokens) {
            if (token.kind != Token::Word)
                continue;
            if (words.contains(token.text) || hints.value(code).contains(token.text))
                ++score;
        }
        if (score > bestScore) {
            best = code;
            bestScore = score;
        }
    }
    return best;
}

// Each newline of the CRLF-normalised text is kept when it borders another newline or an end, or
// follows a sentence end. Otherwise it is dropped, and in spaced text replaced by one space unless
// the result already ends in whitespace. Example: "a\nb" with spaced true gives "a b", while
// "a.\nb" keeps its newline.
QString TextEngine::mergeBrokenLines(const QString& text, bool spaced)
{
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString result;
    result.reserve(normal.size());
    // The last character of the result that is not a blank, kept as the result grows.
    QChar lastSolid;
    const int n = normal.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = normal.at(i);
        if (c != QLatin1Char('\n')) {
            result += c;
            if (!c.isSpace())
                lastSolid = c;
            continue;
        }
        const bool blankBefore = i == 0 || normal.at(i - 1) == QLatin1Char('\n');
        const bool blankAfter = i + 1 >= n || normal.at(i + 1) == QLatin1Char('\n');
        // A null lastSolid means only blanks so far, so such a newline is dropped unless it
        // borders another newline or an end.
        const bool sentenceEnd = !lastSolid.isNull() && (isTerminator(lastSolid) || isCloser(lastSolid));
        if (blankBefore || blankAfter || sentenceEnd) {
            result += c;
            continue;
        }
        if (spaced && !result.isEmpty() && !result.at(result.size() - 1).isSpace())
            result += QLatin1Char(' ');
    }
    return result;
}

// start and len are UTF-16 offsets into text, with surrounding whitespace left out. A sentence
// ends at a newline or after a terminator plus any following terminators and closers. Example:
// 'Hi! "Yes." Ok' gives 'Hi!', '"Yes."' and 'Ok'.
QVector<TextEngine::Sentence> TextEngine::split(const QString& text)
{
    QVector<Sentence> sentences;
    const int n = text.size();
    int i = 0;
    while (i < n) {
        while (i < n && text.at(i).isSpace())
            ++i;
        if (i >= n)
            break;
        const int start = i;
        while (i < n) {
            const QChar c = text.at(i);
            // The newline is not included; the next outer pass skips it as whitespace.
            if (c == QLatin1Char('\n'))
                break;
            if (isTerminator(c)) {
                // A full stop inside a number or an abbreviation does not end anything.
                const bool ascii = c.unicode() < 0x80;
                // Only ASCII terminators get this test. In "3.14" the '.' is followed by a
                // non-space, so the sentence goes on. A full-width mark always ends the sentence.
                if (ascii && i + 1 < n && !text.at(i + 1).isSpace() && !isTerminator(text.at(i + 1))
                    && !isCloser(text.at(i + 1))) {
                    ++i;
                    continue;
                }
                ++i;
                while (i < n && (isTerminator(text.at(i)) || isCloser(text.at(i))))
                    ++i;
                break;
            }
            ++i;
        }
        int end = i;
        while (end > start && text.at(end - 1).isSpace())
            --end;
        sentences.append({start, end - start});
    }
    return sentences;
}

// Unknown codes or blank input come back unchanged. Otherwise tokens are rebuilt: spaces are
// dropped and re-added by the target's rules, punctuation switches between wide and narrow forms,
// terms become their replacements, known words take the target column of their row, and unknown
// words are copied.
QString TextEngine::translate(const QString& sentence, const QString& source, const QString& target,
                              const Terms& terms)
{
    const int from = codeIndex(source);
    const int to = codeIndex(target);
    if (sentence.trimmed().isEmpty() || from < 0 || to < 0)
        return sentence;
    const bool sourceSpaced = Languages::spaced(source);
    const bool targetSpaced = Languages::spaced(target);
    const QVector<Token> tokens = tokenize(sentence, from, sourceSpaced, terms);
    const QHash<QString, int>& words = lexicon(from);

    QString out;
    int known = 0;
    bool startsWithTerm = false;
    for (const Token& token : tokens) {
        if (token.kind == Token::Space)
            continue;
        QString piece = token.text;
        if (token.kind == Token::Punct) {
            out += mapPunctuation(token.text.at(0), targetSpaced);
            continue;
        }
        if (token.term) {
            ++known;
            piece = token.replacement;
            // Set when a term comes while out is still empty, so the first letter is not
            // capitalised later. A term with an empty replacement still counts as known but emits
            // nothing.
            if (out.isEmpty())
                startsWithTerm = true;
            if (piece.isEmpty())
                continue;
        } else if (token.known) {
            ++known;
            // The lexicon is keyed by lower case, matching how tokenize set known.
            piece = QString::fromUtf8(Words[words.value(token.text.toLower())][to]);
        }
        if (!out.isEmpty()) {
            static const QString openers = QStringLiteral("([{\"'“‘「『（【");
            const QChar last = out.at(out.size() - 1);
            // For a spaced target, a space goes before every word unless out ends in an opener, so
            // punctuation just emitted gets a space after it. For an unspaced target, a space goes
            // only between two Latin letters or digits.
            if (targetSpaced ? !openers.contains(last) : (latinEdge(last) && latinEdge(piece.at(0))))
                out += QLatin1Char(' ');
        }
        out += piece;
    }
    // With no known word or term, the whole sentence returns prefixed by the target, e.g. "[fr]
    // xyz". Otherwise a spaced target other than ko gets its first character upper-cased: en to fr
    // turns "Hello, world!" into "bonjour, monde!" and then "Bonjour, monde!".
    if (known == 0)
        return QStringLiteral("[%1] %2").arg(target, sentence);
    // A term is put in as its base spells it.
    if (targetSpaced && target != QLatin1String("ko") && !out.isEmpty() && !startsWithTerm)
        out[0] = out.at(0).toUpper();
    return out;
}

// Terms are not passed to tokenize, so only table words count; duplicates are removed with a
// linear contains.
QStringList TextEngine::tableWords(const QString& text, const QString& language)
{
    const int index = codeIndex(language);
    QStringList found;
    if (index < 0)
        return found;
    const QHash<QString, int>& words = lexicon(index);
    for (const Token& token : tokenize(text, index, Languages::spaced(language))) {
        if (!token.known)
            continue;
        // The table spelling is returned, not the text as written, so "Hello" gives "hello".
        const QString word = QString::fromUtf8(Words[words.value(token.text.toLower())][index]);
        if (!found.contains(word))
            found.append(word);
    }
    return found;
}

// No tokenizing: only the lower-cased whole word is looked up, so a phrase or a word with
// punctuation gives an empty string.
QString TextEngine::tableTranslation(const QString& word, const QString& source, const QString& target)
{
    const int from = codeIndex(source);
    const int to = codeIndex(target);
    if (from < 0 || to < 0)
        return QString();
    const QHash<QString, int>& words = lexicon(from);
    const auto meaning = words.constFind(word.toLower());
    return meaning == words.cend() ? QString() : QString::fromUtf8(Words[*meaning][to]);
}

// One entry per row, so index i means the same thing in the list of every valid code.
QStringList TextEngine::vocabulary(const QString& language)
{
    const int index = codeIndex(language);
    QStringList list;
    if (index < 0)
        return list;
    for (int w = 0; w < WordCount; ++w)
        list.append(QString::fromUtf8(Words[w][index]));
    return list;
}
