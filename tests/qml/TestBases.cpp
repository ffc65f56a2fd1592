/*
 * Routes test data into State's base maps and pages by prefix: "termRepo" goes to the term setters
 * and any other prefix to the term-sentence ones. reset clears the per-prefix properties by name
 * and then empties the map.
 */
#include "TestBases.h"

#include "state/State.h"

TestBases::TestBases(QObject* parent)
    : QObject(parent)
{
}

void TestBases::setBases(const QString& prefix, const QVariantMap& bases, bool merge)
{
    // Only the exact string "termRepo" selects the term side; every other prefix, a misspelt one
    // included, reaches the termSentRepo calls.
    if (prefix == QLatin1String("termRepo"))
        State::instance()->setTermRepoMap(bases, merge);
    else
        State::instance()->setTermSentRepoMap(bases, merge);
}

void TestBases::setPage(const QString& prefix, const QString& id, int page, const QVariantList& entries,
                        int sentenceCount, int pageCount)
{
    if (prefix == QLatin1String("termRepo"))
        State::instance()->updateTermRepoSentences(id, page, entries, sentenceCount, pageCount);
    else
        State::instance()->updateTermSentRepoSentences(id, page, entries, sentenceCount, pageCount);
}

void TestBases::reset(const QString& prefix)
{
    State* state = State::instance();
    // Property names are built from the prefix: "termRepo" with "SentPage" gives
    // "termRepoSentPage". A name that State does not declare becomes a dynamic property instead of
    // failing.
    const QByteArray p = prefix.toLatin1();
    state->setProperty(p + "CurId", QString());
    state->setProperty(p + "SearchText", QString());
    state->setProperty(p + "SentPage", 0);
    state->setProperty(p + "SentIndex", -1);
    setBases(prefix, {}, false);
}
