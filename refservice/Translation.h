#pragma once

#include "Call.h"

#include <QHash>
#include <QJsonObject>
#include <QPair>
#include <QString>
#include <QVector>
#include <functional>

class Accounts;
class Router;
class Store;

// "/api/imt" (one path, the function named in "header"."fn") and the cloud history of
// text translations under "/api/transtask/".
class Translation
{
public:
    // Builds the members of a successful answer, or fails through failure().
    using Function = std::function<QJsonObject(Call&)>;

    Translation(Store& store, Accounts& accounts);

    void install(Router& router);
    // Lets another module answer a function of "/api/imt".
    void addFunction(const QString& fn, Function function, bool needsSession = true);

    // The signed-in user's term pairs from one language to another, longest source
    // first: translations put them in for their source terms.
    using TermLookup = std::function<QVector<QPair<QString, QString>>(const QString& userId, const QString& from,
                                                                      const QString& to)>;
    void setTermLookup(TermLookup lookup) { m_termLookup = std::move(lookup); }

    // Thrown by a function to answer with that "ret_code" and message.
    struct Failure
    {
        QString retCode;
        QString message;
    };

private:
    QJsonObject imt(Call& call);
    QJsonObject supportLang(Call& call);
    QJsonObject textAnalysis(Call& call);
    QJsonObject autoTranslation(Call& call);
    EnvelopeReply addTransHistory(Call& call);
    EnvelopeReply findTransHistoryByPage(Call& call);
    EnvelopeReply fetchTransHistory(Call& call);
    EnvelopeReply deleteTransHistory(Call& call);

    struct Entry
    {
        Function function;
        bool needsSession;
    };

    Store& m_store;
    Accounts& m_accounts;
    QHash<QString, Entry> m_functions;
    TermLookup m_termLookup;
};
