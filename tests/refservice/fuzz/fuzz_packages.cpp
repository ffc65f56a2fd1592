// libFuzzer entry over the service's reading of uploaded office packages: the end record
// on its own, then the whole path a pptx and a docx upload take.
#include "DocumentFormats.h"
#include "ZipEndRecord.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The fuzzer's own buffer, not a copy: a read one byte past it is caught.
    const QByteArray content = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    ZipEndRecord::declaredEntries(content);
    DocumentFormats::slideCount(content);
    QByteArray result;
    DocumentFormats::Counts counts;
    QString error;
    DocumentFormats::translate(QStringLiteral("docx"), content, QStringLiteral("en"), QStringLiteral("zh"), &result,
                               &counts, &error);
    return 0;
}
