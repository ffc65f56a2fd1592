#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Small office documents (zip packages) for tests, and a look inside them.
class OfficePackage
{
public:
    static QByteArray build(const QMap<QString, QByteArray>& entries);
    static QMap<QString, QByteArray> read(const QByteArray& package);

    // A word-processing document with one run per paragraph.
    static QByteArray docx(const QStringList& runs);
    // A presentation with one slide per text.
    static QByteArray pptx(const QStringList& slides);
    // A workbook whose shared strings are the given texts.
    static QByteArray xlsx(const QStringList& cells);

    // The package with the uncompressed size its headers give for one entry replaced:
    // a package that claims more, or less, than it holds.
    static QByteArray withDeclaredSize(const QByteArray& package, const QString& name, quint32 size);

    // What an end record says of the central directory.
    struct EndRecord
    {
        quint64 entries = 0;
        quint64 directoryBytes = 0;
        quint64 directoryAt = 0;
    };
    // The package's classic end record, read back.
    static EndRecord endRecord(const QByteArray& package);
    // The package with these values in its classic end record (cut to the record's
    // 16 and 32 bits).
    static QByteArray withEndRecord(const QByteArray& package, const EndRecord& end);
    // The package ending as a zip64 writer leaves it: a zip64 end record with these
    // values where the classic one stood, its locator, and a classic record pointing on.
    static QByteArray withZip64EndRecord(const QByteArray& package, const EndRecord& end);
    // A zip64 locator naming a record at `recordAt`, then a classic end record pointing
    // on to it: the last 42 bytes of a zip64 package, wherever the record may lie.
    static QByteArray zip64Tail(quint64 recordAt);

    // The texts of every element of that name in an XML part.
    static QStringList texts(const QByteArray& xml, const QString& element);
};
