#pragma once

#include "Call.h"

#include <QJsonObject>
#include <QVariantMap>

class Accounts;
class Router;
class Store;
class Translation;

// The document pipeline of "/api/imt" ("auto_translation_file"): submit, check, list,
// remove and load for the signed-in user. A document is translated when it arrives;
// its status then moves through the pipeline's steps, one step per pace interval, and
// ends completed (with the translated file) or aborted (with the reason).
class Documents
{
public:
    // The largest document the service takes (binary office files and PDF).
    static constexpr qint64 MaxContentBytes = 40LL * 1024 * 1024;
    // The largest request body: such a document in base64 inside its JSON envelope.
    static constexpr qint64 MaxRequestBytes = (MaxContentBytes + 2) / 3 * 4 + 1024 * 1024;

    Documents(Store& store, Accounts& accounts, Translation& translation);

    // The test control "/test/documentPace" {"step_ms"} sets the interval of the
    // documents submitted afterwards.
    void install(Router& router);

private:
    QJsonObject handle(Call& call);
    QJsonObject submit(Call& call, const QString& userId);
    QJsonObject check(Call& call, const QString& userId);
    QJsonObject list(const QString& userId);
    QJsonObject remove(Call& call, const QString& userId);
    QJsonObject load(Call& call, const QString& userId);

    QVariantMap row(Call& call, const QString& userId);
    // The record as the client sees it at this moment.
    static QJsonObject record(const QVariantMap& row);

    Store& m_store;
    Accounts& m_accounts;
    qint64 m_stepMs = 500;
};
