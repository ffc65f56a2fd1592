#pragma once

#include <QByteArray>
#include <QtGlobal>

// The end record of a zip package, read from the bytes of the whole package. Every
// offset and size it names comes from the upload, so each is checked against the bytes
// there are, in unsigned 64-bit sizes compared before anything is subtracted: a record
// that does not fit where it claims to be is not taken.
class ZipEndRecord
{
public:
    // The entries the package declares in its end record (the zip64 one when the
    // classic record points there), or -1 when it has none a reader would take.
    static qint64 declaredEntries(const QByteArray& content);
};
