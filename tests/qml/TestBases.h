#pragma once

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

// Lets QML tests fill the base maps of State the way the base controllers do, so that
// the list and content models see the same signals ("$testBases").
class TestBases : public QObject
{
    Q_OBJECT

public:
    explicit TestBases(QObject* parent = nullptr);

    // prefix: "termRepo" or "termSentRepo".
    Q_INVOKABLE void setBases(const QString& prefix, const QVariantMap& bases, bool merge);
    Q_INVOKABLE void setPage(const QString& prefix, const QString& id, int page, const QVariantList& entries,
                             int sentenceCount, int pageCount);
    // Empties the map, the current id, the page and the search text.
    Q_INVOKABLE void reset(const QString& prefix);
};
