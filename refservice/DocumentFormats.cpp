/*
 * Translates documents of several kinds (plain text, Markdown, HTML or XML, and docx, pptx and
 * xlsx packages) by sending only their text through TextEngine, sentence by sentence, while adding
 * words and characters to the caller's Counts. Markup and Markdown are walked as text: tags,
 * comments, script and style content, code fences and line markers are copied unchanged. A package
 * is written to a temporary file and opened with libzip. Its entry count and its parts' declared
 * and inflated sizes are held to limits. The text runs of each wanted part are replaced, and the
 * closed archive is read back. slideCount opens a package the same way to count its slide parts.
 */
#include "DocumentFormats.h"

#include "TextEngine.h"
#include "ZipEndRecord.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryFile>

#include <zip.h>

#include <algorithm>
#include <list>
#include <memory>
#include <vector>

namespace {

// Covers the CJK Unified Ideographs, Hiragana and Katakana, and Hangul syllable blocks; count
// makes each such character a word of its own.
bool isCjk(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x4e00 && u <= 0x9fff) || (u >= 0x3040 && u <= 0x30ff) || (u >= 0xac00 && u <= 0xd7af);
}

// One pass, so that an escaped ampersand ("&#38;lt;") stays the text "&lt;".
QString unescapeXml(const QString& text)
{
    // Group 1 is a hex code, group 2 a decimal one, group 3 a named entity; any other entity, such
    // as "&nbsp;", does not match and stays as written.
    static const QRegularExpression entity(QStringLiteral("&(?:#x([0-9a-fA-F]+)|#([0-9]+)|(lt|gt|quot|apos|amp));"));
    static const QMap<QString, QString> named{{QStringLiteral("lt"), QStringLiteral("<")},
                                              {QStringLiteral("gt"), QStringLiteral(">")},
                                              {QStringLiteral("quot"), QStringLiteral("\"")},
                                              {QStringLiteral("apos"), QStringLiteral("'")},
                                              {QStringLiteral("amp"), QStringLiteral("&")}};
    QString out;
    int last = 0;
    auto it = entity.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        if (!m.captured(3).isEmpty()) {
            out += named.value(m.captured(3));
        } else {
            bool ok = false;
            const bool hex = !m.captured(1).isEmpty();
            // "&#x41;" gives "A"; a number that does not parse as uint leaves the whole entity
            // text in place.
            const uint code = (hex ? m.captured(1) : m.captured(2)).toUInt(&ok, hex ? 16 : 10);
            out += ok ? QString::fromUcs4(&code, 1) : m.captured();
        }
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

// The ampersand goes first, so the "&" of each "&lt;" or "&gt;" added after it is not escaped
// again.
QString escapeXml(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out;
}

// Text between tags is translated; tags, comments, declarations and the content of
// script and style elements stay as they are.
QString translateMarkup(const QString& text, const QString& from, const QString& to, DocumentFormats::Counts* counts)
{
    QString out;
    int i = 0;
    const int n = text.size();
    // Copies up to and including `end`; when `end` never comes, the rest of the text is copied as
    // it is.
    auto copyUntil = [&](const QString& end) {
        const int stop = text.indexOf(end, i);
        const int next = stop < 0 ? n : stop + end.size();
        out += text.mid(i, next - i);
        i = next;
    };
    while (i < n) {
        if (text.at(i) == QLatin1Char('<')) {
            if (text.midRef(i, 4) == QLatin1String("<!--")) {
                copyUntil(QStringLiteral("-->"));
            } else if (text.midRef(i, 9) == QLatin1String("<![CDATA[")) {
                copyUntil(QStringLiteral("]]>"));
            } else {
                // A "<" with no ">" after it takes the rest of the text as one tag.
                const int close = text.indexOf(QLatin1Char('>'), i);
                const int next = close < 0 ? n : close + 1;
                const QString tag = text.mid(i, next - i);
                out += tag;
                i = next;
                static const QRegularExpression raw(QStringLiteral("^<(script|style)\\b"),
                                                    QRegularExpression::CaseInsensitiveOption);
                const QRegularExpressionMatch m = raw.match(tag);
                // A self-closing script or style has no content to skip. Otherwise everything up
                // to its closing tag, or to the end when there is none, is copied raw.
                if (m.hasMatch() && !tag.endsWith(QLatin1String("/>"))) {
                    const int end = text.indexOf(QStringLiteral("</") + m.captured(1), i, Qt::CaseInsensitive);
                    const int stop = end < 0 ? n : end;
                    out += text.mid(i, stop - i);
                    i = stop;
                }
            }
            continue;
        }
        const int next = text.indexOf(QLatin1Char('<'), i);
        const int stop = next < 0 ? n : next;
        const QString node = text.mid(i, stop - i);
        // Whitespace-only nodes are kept byte for byte. Other text is decoded before it is
        // translated and escaped again after.
        out += node.trimmed().isEmpty() ? node
                                        : escapeXml(DocumentFormats::translateText(unescapeXml(node), from, to, counts));
        i = stop;
    }
    return out;
}

QString translateMarkdown(const QString& text, const QString& from, const QString& to, DocumentFormats::Counts* counts)
{
    // The markers in front of a line (indent, heading hashes, bullets, quote marks, numbered
    // items, repeated) are kept: in "> - 1. Hello" only "Hello" is translated.
    static const QRegularExpression prefix(QStringLiteral("^(\\s*(?:#{1,6}\\s+|[-*+]\\s+|>\\s*|\\d+[.)]\\s+)*)"));
    QStringList lines = text.split(QLatin1Char('\n'));
    bool fenced = false;
    for (QString& line : lines) {
        // A fence line is left as it is and flips the state, so every line between two fences
        // stays untranslated.
        if (line.trimmed().startsWith(QLatin1String("```"))) {
            fenced = !fenced;
            continue;
        }
        if (fenced)
            continue;
        const int keep = prefix.match(line).capturedLength(1);
        line = line.left(keep) + DocumentFormats::translateText(line.mid(keep), from, to, counts);
    }
    return lines.join(QLatin1Char('\n'));
}

// The parts of an office package that hold its text and the element of each run.
struct PackagePart
{
    // Matched against each entry's full name in the archive.
    QRegularExpression name;
    // The element whose text content is translated in those parts.
    QString element;
};

// Any other type gives no parts, so translatePackage finds nothing to translate and calls the
// package unreadable.
QList<PackagePart> packageParts(const QString& type)
{
    if (type == QLatin1String("docx"))
        return {{QRegularExpression(QStringLiteral("^word/(document|header\\d*|footer\\d*|footnotes|endnotes)\\.xml$")),
                 QStringLiteral("w:t")}};
    if (type == QLatin1String("pptx"))
        return {{QRegularExpression(QStringLiteral("^ppt/(slides/slide|notesSlides/notesSlide)\\d+\\.xml$")),
                 QStringLiteral("a:t")}};
    if (type == QLatin1String("xlsx"))
        return {{QRegularExpression(QStringLiteral("^xl/(sharedStrings|worksheets/sheet\\d+)\\.xml$")),
                 QStringLiteral("t")}};
    return {};
}

QString translateRuns(const QString& xml, const QString& element, const QString& from, const QString& to,
                      DocumentFormats::Counts* counts)
{
    // Matches an element with optional attributes whose content holds no "<", e.g. <w:t
    // xml:space="preserve">Hi</w:t>. For xlsx the "t" element matches "<t>" but not "<tx>".
    const QRegularExpression run(QStringLiteral("(<%1(?:\\s[^>]*)?>)([^<]*)(</%1>)")
                                     .arg(QRegularExpression::escape(element)));
    QString out;
    int last = 0;
    auto it = run.globalMatch(xml);
    // Past the character limit the document is refused: the rest need not be translated.
    while (it.hasNext() && counts->chars <= DocumentFormats::MaxCharacters) {
        const QRegularExpressionMatch m = it.next();
        // Copies everything up to the run's text, its opening tag included; the closing tag goes
        // with the next piece.
        out += xml.mid(last, m.capturedStart(2) - last);
        const QString text = unescapeXml(m.captured(2));
        out += text.trimmed().isEmpty() ? m.captured(2)
                                        : escapeXml(DocumentFormats::translateText(text, from, to, counts));
        last = m.capturedEnd(2);
    }
    out += xml.mid(last);
    return out;
}

class ZipArchive
{
public:
    // When zip_open fails m_zip stays null, which the caller has to check through get().
    explicit ZipArchive(const QString& path)
    {
        int code = 0;
        m_zip = zip_open(path.toLocal8Bit().constData(), 0, &code);
    }
    // Discarding leaves the file on disk as it was and drops any replaced content.
    ~ZipArchive()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    zip_t* get() const { return m_zip; }
    // On failure the handle is kept, so the destructor still discards it.
    bool close()
    {
        const bool ok = zip_close(m_zip) == 0;
        if (ok)
            m_zip = nullptr;
        return ok;
    }

private:
    zip_t* m_zip = nullptr;
};

enum class EntryRead { Ok, Unreadable, TooLarge };

// One part, inflated, when neither its declared size nor what it actually inflates to
// passes `limit`: a few kilobytes of package may claim, or hold, gigabytes.
EntryRead readEntry(zip_t* zip, zip_uint64_t index, qint64 limit, QByteArray* data)
{
    zip_stat_t stat;
    if (zip_stat_index(zip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return EntryRead::Unreadable;
    if (stat.size > static_cast<zip_uint64_t>(limit))
        return EntryRead::TooLarge;
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    if (!file)
        return EntryRead::Unreadable;
    // One byte more than declared: a part that inflates beyond its header shows here.
    data->resize(static_cast<int>(stat.size) + 1);
    const zip_int64_t read = zip_fread(file, data->data(), stat.size + 1);
    zip_fclose(file);
    // A short or failed read is Unreadable; one byte beyond the declared size means the part
    // inflates further than it claims.
    if (read < 0 || read != static_cast<zip_int64_t>(stat.size))
        return read > static_cast<zip_int64_t>(stat.size) ? EntryRead::TooLarge : EntryRead::Unreadable;
    // Drops the extra byte kept for the check.
    data->resize(static_cast<int>(read));
    return EntryRead::Ok;
}

enum class Opened { Ok, Unstored, Unreadable, TooManyEntries };

// Opens the package when it has no more entries than a document may. The count the end
// record declares is checked first; the one the reader finds, once it has opened.
Opened openPackage(const QByteArray& content, QTemporaryFile& file, std::unique_ptr<ZipArchive>& zip,
                   zip_int64_t* entries)
{
    // The declared count is checked before anything is written to disk.
    if (ZipEndRecord::declaredEntries(content) > DocumentFormats::MaxPackageEntries)
        return Opened::TooManyEntries;
    // libzip opens the package by path, so the bytes go to a temporary file first.
    if (!file.open() || file.write(content) != content.size() || !file.flush())
        return Opened::Unstored;
    // The QTemporaryFile object keeps the file until it is destroyed, so the archive can use its
    // name until then.
    file.close();
    zip = std::make_unique<ZipArchive>(file.fileName());
    if (!zip->get())
        return Opened::Unreadable;
    *entries = zip_get_num_entries(zip->get(), 0);
    if (*entries < 0)
        return Opened::Unreadable;
    return *entries > DocumentFormats::MaxPackageEntries ? Opened::TooManyEntries : Opened::Ok;
}

QString tooLarge()
{
    return QStringLiteral("File is too large: the text of an office document may take at most %1 MB unpacked, "
                          "%2 MB in one part, in at most %3 parts")
        .arg(DocumentFormats::MaxPackageBytes >> 20)
        .arg(DocumentFormats::MaxPartBytes >> 20)
        .arg(DocumentFormats::MaxPackageEntries);
}

bool translatePackage(const QString& type, const QByteArray& content, const QString& from, const QString& to,
                      QByteArray* result, DocumentFormats::Counts* counts, QString* error)
{
    // The same text is used for every way the package cannot be read or written as replaced parts.
    const QString unreadable = QStringLiteral("The document cannot be read: it is not a valid %1 package").arg(type);
    QTemporaryFile file;
    std::unique_ptr<ZipArchive> zip;
    zip_int64_t entries = 0;
    switch (openPackage(content, file, zip, &entries)) {
    case Opened::Ok:
        break;
    case Opened::Unstored:
        *error = QStringLiteral("The service cannot store the document");
        return false;
    case Opened::Unreadable:
        *error = unreadable;
        return false;
    case Opened::TooManyEntries:
        *error = tooLarge();
        return false;
    }
    // The parts to translate, and what they declare, before any is inflated; each is
    // then held to its declared size as it inflates.
    struct Wanted
    {
        zip_uint64_t index;
        QString element;
    };
    std::vector<Wanted> wanted;
    const QList<PackagePart> kinds = packageParts(type);
    qint64 declared = 0;
    // Only names and declared sizes are read here; nothing is inflated before every wanted part
    // passes the limits.
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(zip->get(), i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            continue;
        const QString name = QString::fromUtf8(stat.name);
        const auto kind = std::find_if(kinds.cbegin(), kinds.cend(),
                                       [&name](const PackagePart& part) { return part.name.match(name).hasMatch(); });
        if (kind == kinds.cend())
            continue;
        if (!(stat.valid & ZIP_STAT_SIZE)) {
            *error = unreadable;
            return false;
        }
        // Each size is capped at one past the package limit, so claimed sizes near the top of
        // zip_uint64_t cannot overflow the sum, and one such part alone already fails the check.
        declared += static_cast<qint64>(qMin<zip_uint64_t>(stat.size, DocumentFormats::MaxPackageBytes + 1));
        if (stat.size > static_cast<zip_uint64_t>(DocumentFormats::MaxPartBytes)
            || declared > DocumentFormats::MaxPackageBytes) {
            *error = tooLarge();
            return false;
        }
        wanted.push_back(Wanted{static_cast<zip_uint64_t>(i), kind->element});
    }
    // A package with no text part of its type is treated as not being one.
    if (wanted.empty()) {
        *error = unreadable;
        return false;
    }
    // libzip reads replaced content only when the archive is closed.
    std::list<QByteArray> replaced;
    qint64 inflated = 0;
    for (const Wanted& part : wanted) {
        QByteArray data;
        // The budget shrinks with each part: when 30 MB have already inflated, the next part gets
        // the package limit less 30 MB, or the part limit when that is smaller.
        const qint64 limit = qMin(DocumentFormats::MaxPartBytes, DocumentFormats::MaxPackageBytes - inflated);
        const EntryRead read = readEntry(zip->get(), part.index, limit, &data);
        if (read != EntryRead::Ok) {
            *error = read == EntryRead::TooLarge ? tooLarge() : unreadable;
            return false;
        }
        inflated += data.size();
        replaced.push_back(translateRuns(QString::fromUtf8(data), part.element, from, to, counts).toUtf8());
        // Checked after each part, since translateRuns stops translating once the limit has
        // passed.
        if (counts->chars > DocumentFormats::MaxCharacters) {
            *error = DocumentFormats::tooManyCharacters();
            return false;
        }
        // The source does not free the buffer (its last argument is 0), so the list keeps
        // ownership; on success zip_file_replace takes the source, and on failure it is freed
        // here.
        zip_source_t* source = zip_source_buffer(zip->get(), replaced.back().constData(), replaced.back().size(), 0);
        if (!source || zip_file_replace(zip->get(), part.index, source, ZIP_FL_ENC_UTF_8) != 0) {
            zip_source_free(source);
            *error = unreadable;
            return false;
        }
    }
    // Writes the archive with its replaced parts back to the temporary file's path.
    if (!zip->close()) {
        *error = QStringLiteral("The service cannot write the translated %1 package").arg(type);
        return false;
    }
    QFile written(file.fileName());
    if (!written.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The service cannot read the translated %1 package").arg(type);
        return false;
    }
    *result = written.readAll();
    return true;
}

} // namespace

// The figure in this text is written out by hand and does not come from MaxCharacters.
QString DocumentFormats::tooManyCharacters()
{
    return QStringLiteral("File is too large: documents may hold at most 8 million characters");
}

// Characters are the non-space ones; words are runs of letters or digits, and each CJK character
// is one word. "Hi, 世界!" gives 6 characters and 3 words.
DocumentFormats::Counts DocumentFormats::count(const QString& text)
{
    Counts counts;
    bool inWord = false;
    for (const QChar c : text) {
        if (!c.isSpace())
            ++counts.chars;
        if (isCjk(c)) {
            ++counts.words;
            inWord = false;
        } else if (c.isLetterOrNumber()) {
            if (!inWord)
                ++counts.words;
            inWord = true;
        } else {
            inWord = false;
        }
    }
    return counts;
}

// The whole text is counted before it is split. The text between sentences, and any before the
// first or after the last, is copied unchanged.
QString DocumentFormats::translateText(const QString& text, const QString& from, const QString& to, Counts* counts)
{
    const Counts c = count(text);
    counts->words += c.words;
    counts->chars += c.chars;
    QString out;
    int last = 0;
    for (const TextEngine::Sentence& sentence : TextEngine::split(text)) {
        out += text.mid(last, sentence.start - last);
        out += TextEngine::translate(text.mid(sentence.start, sentence.len), from, to);
        last = sentence.start + sentence.len;
    }
    out += text.mid(last);
    return out;
}

// Only the three package types are read as archives; every other type is decoded as UTF-8 text
// first.
bool DocumentFormats::translate(const QString& type, const QByteArray& content, const QString& from,
                                const QString& to, QByteArray* result, Counts* counts, QString* error)
{
    if (type == QLatin1String("docx") || type == QLatin1String("pptx") || type == QLatin1String("xlsx"))
        return translatePackage(type, content, from, to, result, counts, error);
    const QString text = QString::fromUtf8(content);
    if (type == QLatin1String("txt"))
        *result = translateText(text, from, to, counts).toUtf8();
    else if (type == QLatin1String("md"))
        *result = translateMarkdown(text, from, to, counts).toUtf8();
    else if (type == QLatin1String("html") || type == QLatin1String("xml"))
        *result = translateMarkup(text, from, to, counts).toUtf8();
    else {
        *error = QStringLiteral("The local service cannot read %1 documents").arg(type);
        return false;
    }
    return true;
}

// Any failure to open gives 0. Only slide parts count, not notes or other parts.
int DocumentFormats::slideCount(const QByteArray& content)
{
    QTemporaryFile file;
    std::unique_ptr<ZipArchive> zip;
    zip_int64_t entries = 0;
    if (openPackage(content, file, zip, &entries) != Opened::Ok)
        return 0;
    static const QRegularExpression slide(QStringLiteral("^ppt/slides/slide\\d+\\.xml$"));
    int slides = 0;
    for (zip_int64_t i = 0; i < entries; ++i) {
        if (slide.match(QString::fromUtf8(zip_get_name(zip->get(), i, 0))).hasMatch())
            ++slides;
    }
    return slides;
}
