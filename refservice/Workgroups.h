#pragma once

#include "Call.h"

#include <QJsonArray>
#include <QString>
#include <QVariantMap>

class Accounts;
class Billing;
class Router;
class Store;

// Workgroups: members, IP addresses and the administrator.
class Workgroups
{
public:
    Workgroups(Store& store, Accounts& accounts, Billing& billing);

    void install(Router& router);

private:
    EnvelopeReply add(Call& call);
    EnvelopeReply remove(Call& call);
    EnvelopeReply info(Call& call);
    EnvelopeReply members(Call& call);
    EnvelopeReply ips(Call& call);
    EnvelopeReply addMembers(Call& call);
    EnvelopeReply removeMembers(Call& call);
    EnvelopeReply addIps(Call& call);
    EnvelopeReply removeIps(Call& call);
    EnvelopeReply setAdmin(Call& call);

    // The workgroup when the caller may see it (admin: may change it); else an error.
    bool access(Call& call, const QString& workgroupId, bool admin, QVariantMap* group, EnvelopeReply* error);
    // A change by the administrator: the call's value, the "workgroup_id" in it and
    // the workgroup, or the error when the caller may not change it.
    struct Change
    {
        QJsonObject value;
        QString id;
        QVariantMap group;
        EnvelopeReply error;
        bool allowed = false;
    };
    Change adminChange(Call& call);
    QJsonArray memberList(const QString& workgroupId);
    QJsonArray ipList(const QString& workgroupId);
    static bool isIpv4(const QString& text);

    Store& m_store;
    Accounts& m_accounts;
    Billing& m_billing;
};
