#pragma once

#include "Call.h"

#include <QString>

class Accounts;
class Router;
class Store;

// Bill entities (each account's own and each workgroup's), the default entity and
// cost records.
class Billing
{
public:
    Billing(Store& store, Accounts& accounts);

    void install(Router& router);

    // The account's own entity, made on first use; returns its id.
    QString userEntity(const QString& userId);
    QString addWorkgroupEntity(const QString& workgroupId);
    void removeWorkgroupEntity(const QString& workgroupId);

private:
    EnvelopeReply allEntities(Call& call);
    EnvelopeReply defaultEntity(Call& call);
    EnvelopeReply setDefaultEntity(Call& call);
    EnvelopeReply costRecords(Call& call);

    Store& m_store;
    Accounts& m_accounts;
};
