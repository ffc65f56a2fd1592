/*
 * Builds zip packages with libzip through a temporary file and reads them back the same way, makes
 * minimal docx, pptx and xlsx packages from text, and edits raw package bytes to give false entry
 * sizes or to replace the end record with a classic or zip64 one. The byte helpers write and read
 * little-endian fields, the order zip uses throughout. texts() pulls element contents back out of
 * an XML part with a regular expression.
 */
#include "OfficePackage.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <zip.h>

#include <list>

namespace {

QByteArray escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

// Writes the low `bytes` bytes of value, least significant first: littleEndian(0x0102, 2) gives 02
// 01, and higher bytes are dropped.
QByteArray littleEndian(quint64 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    return out;
}

quint64 readLittleEndian(const QByteArray& data, int at, int bytes)
{
    quint64 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | static_cast<quint8>(data.at(at + i));
    return value;
}

// The fixed part of a classic end record: signature 4, two disk numbers 4, two entry counts 4,
// directory size 4, directory offset 4, comment length 2.
constexpr int EndRecordBytes = 22;

// A classic end record without a comment.
QByteArray classicEnd(quint64 entries, quint64 directoryBytes, quint64 directoryAt)
{
    // Both disk numbers are zero and both entry counts equal, as for a package on one disk; counts
    // above 16 bits and sizes or offsets above 32 bits are cut by littleEndian.
    return "PK\x05\x06" + littleEndian(0, 4) + littleEndian(entries, 2) + littleEndian(entries, 2)
        + littleEndian(directoryBytes, 4) + littleEndian(directoryAt, 4) + littleEndian(0, 2);
}

} // namespace

QByteArray OfficePackage::build(const QMap<QString, QByteArray>& entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("package.zip"));
    int code = 0;
    zip_t* zip = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        return {};
    // libzip reads these buffers only at zip_close, so a copy of each value is kept until then;
    // std::list keeps every copy at a fixed address while more are pushed.
    std::list<QByteArray> keep;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        keep.push_back(it.value());
        zip_source_t* source = zip_source_buffer(zip, keep.back().constData(), keep.back().size(), 0);
        if (!source || zip_file_add(zip, it.key().toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(zip);
            return {};
        }
    }
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        return {};
    }
    // The temporary folder still exists here, so the written file is read back as the package's
    // bytes; an empty array means some step failed.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QMap<QString, QByteArray> OfficePackage::read(const QByteArray& package)
{
    QMap<QString, QByteArray> entries;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("package.zip"));
    QFile file(path);
    // libzip is given a path, so the bytes go to a temporary file first; a short write yields an
    // empty map.
    if (!file.open(QIODevice::WriteOnly) || file.write(package) != package.size())
        return entries;
    file.close();
    int code = 0;
    zip_t* zip = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &code);
    if (!zip)
        return entries;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(zip, i, 0, &stat) != 0)
            continue;
        QByteArray data(static_cast<int>(stat.size), Qt::Uninitialized);
        if (zip_file_t* entry = zip_fopen_index(zip, i, 0)) {
            zip_fread(entry, data.data(), stat.size);
            zip_fclose(entry);
        }
        entries.insert(QString::fromUtf8(stat.name), data);
    }
    zip_discard(zip);
    return entries;
}

QByteArray OfficePackage::docx(const QStringList& runs)
{
    QByteArray body;
    for (const QString& run : runs)
        body += "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">" + escaped(run) + "</w:t></w:r></w:p>";
    return build({{"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
                  {"word/document.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document xmlns:w=\"urn:w\"><w:body>" + body
                       + "<w:tab/></w:body></w:document>"}});
}

QByteArray OfficePackage::pptx(const QStringList& slides)
{
    QMap<QString, QByteArray> entries{{"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"}};
    for (int i = 0; i < slides.size(); ++i)
        entries.insert(QStringLiteral("ppt/slides/slide%1.xml").arg(i + 1),
                       "<p:sld xmlns:a=\"urn:a\"><a:p><a:r><a:t>" + escaped(slides.at(i)) + "</a:t></a:r></a:p></p:sld>");
    return build(entries);
}

QByteArray OfficePackage::xlsx(const QStringList& cells)
{
    QByteArray strings;
    for (const QString& cell : cells)
        strings += "<si><t>" + escaped(cell) + "</t></si>";
    // The sheet's one cell refers to shared string 0, the first text; any other texts appear only
    // in sharedStrings.xml.
    return build({{"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
                  {"xl/sharedStrings.xml", "<sst>" + strings + "</sst>"},
                  {"xl/worksheets/sheet1.xml", "<worksheet><c t=\"s\"><v>0</v></c></worksheet>"}});
}

QByteArray OfficePackage::withDeclaredSize(const QByteArray& package, const QString& name, quint32 size)
{
    // Local headers keep the size 22 bytes in and the name at 30; the central directory's
    // headers keep it 24 bytes in and the name at 46.
    struct Header
    {
        const char* signature;
        int sizeAt;
        int nameLengthAt;
        int nameAt;
    };
    // The first row is the local file header, the second the central directory header; the 16-bit
    // name length read at nameLengthAt bounds the name compared below.
    const Header headers[] = {{"PK\x03\x04", 22, 26, 30}, {"PK\x01\x02", 24, 28, 46}};
    const QByteArray wanted = name.toUtf8();
    QByteArray out = package;
    for (const Header& header : headers) {
        // Scans every occurrence of the signature, resuming 4 bytes past each, and patches only
        // those whose name field equals the wanted name.
        for (int at = out.indexOf(header.signature); at >= 0; at = out.indexOf(header.signature, at + 4)) {
            const auto byte = [&](int offset) { return static_cast<quint8>(out.at(at + offset)); };
            const int nameLength = byte(header.nameLengthAt) | byte(header.nameLengthAt + 1) << 8;
            if (out.mid(at + header.nameAt, nameLength) != wanted)
                continue;
            // The new size goes over the old one as four little-endian bytes; the entry's data
            // itself is left unchanged.
            for (int i = 0; i < 4; ++i)
                out[at + header.sizeAt + i] = static_cast<char>((size >> (8 * i)) & 0xff);
        }
    }
    return out;
}

OfficePackage::EndRecord OfficePackage::endRecord(const QByteArray& package)
{
    // The last signature is taken because the end record lies at the package's end; fewer than 22
    // bytes from it yields an all-zero record.
    const int at = package.lastIndexOf("PK\x05\x06");
    if (at < 0 || at + EndRecordBytes > package.size())
        return {};
    return {readLittleEndian(package, at + 10, 2), readLittleEndian(package, at + 12, 4),
            readLittleEndian(package, at + 16, 4)};
}

QByteArray OfficePackage::withEndRecord(const QByteArray& package, const EndRecord& end)
{
    const int at = package.lastIndexOf("PK\x05\x06");
    if (at < 0)
        return package;
    return package.left(at) + classicEnd(end.entries, end.directoryBytes, end.directoryAt)
        + package.mid(at + EndRecordBytes);
}

QByteArray OfficePackage::withZip64EndRecord(const QByteArray& package, const EndRecord& end)
{
    const int at = package.lastIndexOf("PK\x05\x06");
    if (at < 0)
        return package;
    // Signature, the size of what follows, versions 4.5, this disk and the directory's,
    // entries here and in all, the directory's size and offset.
    const QByteArray record = "PK\x06\x06" + littleEndian(44, 8) + littleEndian(45, 2) + littleEndian(45, 2)
        + littleEndian(0, 8) + littleEndian(end.entries, 8) + littleEndian(end.entries, 8)
        + littleEndian(end.directoryBytes, 8) + littleEndian(end.directoryAt, 8);
    // The record is 56 bytes, its size field 44 counting everything after its first 12; it stands
    // where the old end record began, so `at` is the offset the locator names, and any bytes after
    // the old record are dropped.
    return package.left(at) + record + zip64Tail(static_cast<quint64>(at));
}

QByteArray OfficePackage::zip64Tail(quint64 recordAt)
{
    // Locator: signature, the record's disk, its offset, one disk in all.
    const QByteArray locator = "PK\x06\x07" + littleEndian(0, 4) + littleEndian(recordAt, 8) + littleEndian(1, 4);
    // The all-ones counts, size and offset in the classic record are the zip64 markers that send a
    // reader to the zip64 record for the real values.
    return locator + classicEnd(0xffff, 0xffffffff, 0xffffffff);
}

QStringList OfficePackage::texts(const QByteArray& xml, const QString& element)
{
    // Matches the element with or without attributes and captures only text with no nested tag;
    // for element t the pattern is <t(?:\s[^>]*)?>([^<]*)</t>.
    const QRegularExpression run(
        QStringLiteral("<%1(?:\\s[^>]*)?>([^<]*)</%1>").arg(QRegularExpression::escape(element)));
    QStringList out;
    auto it = run.globalMatch(QString::fromUtf8(xml));
    while (it.hasNext()) {
        QString text = it.next().captured(1);
        text.replace(QLatin1String("&lt;"), QLatin1String("<"));
        text.replace(QLatin1String("&gt;"), QLatin1String(">"));
        text.replace(QLatin1String("&quot;"), QLatin1String("\""));
        // &amp; is undone last, so &amp;lt; comes out as &lt; and not as <.
        text.replace(QLatin1String("&amp;"), QLatin1String("&"));
        out.append(text);
    }
    return out;
}
