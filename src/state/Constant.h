#pragma once

#include <QStringList>

// The document types accepted for document translation, lower case, without dots.
class Constant
{
public:
    static Constant* instance();

    const QStringList& fileTypes() const { return m_fileTypes; }

private:
    Constant();

    QStringList m_fileTypes;
};
