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

    // The texts of every element of that name in an XML part.
    static QStringList texts(const QByteArray& xml, const QString& element);
};
