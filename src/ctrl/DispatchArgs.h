#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

class QQuickTextDocument;

// Reads a QML argument list by position. A missing element reads as an empty value,
// so a short list from a page cannot bring the process down.
class DispatchArgs
{
public:
    explicit DispatchArgs(const QVariantList& args) : m_args(args) {}

    QString str(int i) const { return m_args.value(i).toString(); }
    bool boolean(int i) const { return m_args.value(i).toBool(); }
    int integer(int i) const { return m_args.value(i).toInt(); }
    QVariantMap map(int i) const { return m_args.value(i).toMap(); }
    QQuickTextDocument* textDocument(int i) const;
    int size() const { return m_args.size(); }

private:
    QVariantList m_args;
};
