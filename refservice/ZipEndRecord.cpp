#include "ZipEndRecord.h"

#include <limits>

namespace {

constexpr quint64 EndRecordBytes = 22;
constexpr quint64 MaxCommentBytes = 0xffff;
constexpr quint64 Zip64LocatorBytes = 20;
constexpr quint64 Zip64RecordBytes = 56;
constexpr quint64 EndSignature = 0x06054b50;
constexpr quint64 Zip64LocatorSignature = 0x07064b50;
constexpr quint64 Zip64RecordSignature = 0x06064b50;

// Whether `bytes` bytes from `at` end at or before `end`.
bool fitsBefore(quint64 at, quint64 bytes, quint64 end)
{
    return bytes <= end && at <= end - bytes;
}

// A little-endian number of `bytes` bytes at `at`, when all of them lie in the data.
bool readNumber(const QByteArray& data, quint64 at, quint64 bytes, quint64* value)
{
    if (!fitsBefore(at, bytes, static_cast<quint64>(data.size())))
        return false;
    *value = 0;
    for (quint64 i = bytes; i-- > 0;)
        *value = *value << 8 | static_cast<quint8>(data.at(static_cast<int>(at + i)));
    return true;
}

bool hasSignature(const QByteArray& data, quint64 at, quint64 signature)
{
    quint64 found = 0;
    return readNumber(data, at, 4, &found) && found == signature;
}

// The entries of the zip64 record that the locator before the classic record at `at`
// names, or -1 when the locator or the record does not fit.
qint64 zip64Entries(const QByteArray& content, quint64 at)
{
    if (at < Zip64LocatorBytes)
        return -1;
    const quint64 locator = at - Zip64LocatorBytes;
    quint64 record = 0;
    if (!hasSignature(content, locator, Zip64LocatorSignature) || !readNumber(content, locator + 8, 8, &record)
        || !fitsBefore(record, Zip64RecordBytes, locator) || !hasSignature(content, record, Zip64RecordSignature))
        return -1;
    quint64 entries = 0;
    quint64 directoryBytes = 0;
    quint64 directoryAt = 0;
    if (!readNumber(content, record + 32, 8, &entries) || !readNumber(content, record + 40, 8, &directoryBytes)
        || !readNumber(content, record + 48, 8, &directoryAt) || !fitsBefore(directoryAt, directoryBytes, record))
        return -1;
    return static_cast<qint64>(qMin<quint64>(entries, std::numeric_limits<qint64>::max()));
}

} // namespace

// The count is read from the few bytes at the end before any reader walks the
// directory: a package of hundreds of thousands of entries is then refused at once.
qint64 ZipEndRecord::declaredEntries(const QByteArray& content)
{
    const quint64 size = static_cast<quint64>(content.size());
    if (size < EndRecordBytes)
        return -1;
    // The record ends the file but for a comment of up to 64 KiB; the latest signature
    // whose directory lies before it is the one a reader takes.
    const quint64 latest = size - EndRecordBytes;
    const quint64 earliest = latest > MaxCommentBytes ? latest - MaxCommentBytes : 0;
    for (quint64 at = latest + 1; at-- > earliest;) {
        quint64 entries = 0;
        quint64 directoryBytes = 0;
        quint64 directoryAt = 0;
        if (content.at(static_cast<int>(at)) != 'P' || !hasSignature(content, at, EndSignature)
            || !readNumber(content, at + 10, 2, &entries) || !readNumber(content, at + 12, 4, &directoryBytes)
            || !readNumber(content, at + 16, 4, &directoryAt))
            continue;
        if (entries != 0xffff && directoryBytes != 0xffffffff && directoryAt != 0xffffffff) {
            if (fitsBefore(directoryAt, directoryBytes, at))
                return static_cast<qint64>(entries);
            continue;
        }
        const qint64 zip64 = zip64Entries(content, at);
        if (zip64 >= 0)
            return zip64;
    }
    return -1;
}
