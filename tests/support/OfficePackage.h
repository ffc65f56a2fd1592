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

    // The texts of every element of that name in an XML part.
    static QStringList texts(const QByteArray& xml, const QString& element);
};
