#pragma once

#include "Call.h"

#include <QJsonArray>
#include <QPair>
#include <QString>
#include <QVector>

class Accounts;
class Router;
class Store;

// Term bases and sentence bases ("/api/memory/"), kept per user, and the lookups that
// let translation and suggestions use them.
class Bases
{
public:
    enum Kind { Term, Sentence };

    Bases(Store& store, Accounts& accounts);

    void install(Router& router);

    // The user's term pairs that apply from one language to another, longest source
    // first; a reversible base also serves the opposite direction, its pairs swapped.
    QVector<QPair<QString, QString>> termPairs(const QString& userId, const QString& from, const QString& to);

    // The user's sentence pairs whose source resembles the text, best first, as
    // elements of "sentence_example_list": {"source", "score", "trans_list":
    // [{"text", "score", "repo_name"}]}.
    QJsonArray sentenceExamples(const QString& userId, const QString& text, const QString& from,
                                const QString& to, int limit);

    // 1 for the same text (case and outer spaces aside), else the Dice coefficient of
    // the character pairs of the two texts.
    static double similarity(const QString& a, const QString& b);

private:
    EnvelopeReply findRepos(Kind kind, Call& call);
    EnvelopeReply findEntries(Kind kind, Call& call);
    EnvelopeReply addRepo(Kind kind, Call& call);
    EnvelopeReply addEntry(Kind kind, Call& call);
    EnvelopeReply deleteRepo(Kind kind, Call& call);
    EnvelopeReply deleteEntry(Kind kind, Call& call);
    EnvelopeReply updateEntry(Kind kind, Call& call);

    // The caller's base of that kind, or an empty map.
    QVariantMap ownRepo(Kind kind, const QString& userId, const QString& repoId);

    struct Entry
    {
        QString id;
        QString repoId;
        QString source;
        QString target;
    };
    bool readEntry(Kind kind, Call& call, Entry* entry, EnvelopeReply* refusal);
    // Entries of the user's bases of that kind that run from one language to another.
    QList<QVariantMap> directedEntries(Kind kind, const QString& userId, const QString& from, const QString& to);

    Store& m_store;
    Accounts& m_accounts;
};
