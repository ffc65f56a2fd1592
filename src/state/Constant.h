#pragma once

#include <QStringList>

// Fixed values shared by layers: the document types accepted for document
// translation (lower case, without dots) and the page size of base entries.
class Constant
{
public:
    static Constant* instance();

    const QStringList& fileTypes() const { return m_fileTypes; }

    // Entries of a term or sentence base asked for at a time.
    static constexpr int SentPageSize = 50;

private:
    Constant();

    QStringList m_fileTypes;
};
