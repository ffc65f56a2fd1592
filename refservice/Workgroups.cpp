/*
 * Keeps workgroups in three SQL tables: the groups, their members and their IP addresses, created
 * on construction. Each of the ten endpoints that install registers is a JSON envelope call. Every
 * call except creation passes through access, which needs a signed-in user who is a member of the
 * group. Changes to members, addresses and the administrator also need that user to be the group's
 * administrator, checked through adminChange. Creating and deleting a group is also reported to
 * Billing, and lists are returned in the order their rows were inserted.
 */
#include "Workgroups.h"

#include "Accounts.h"
#include "Billing.h"
#include "Router.h"
#include "Store.h"

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>
#include <QUuid>

namespace {

// A missing key or a value that is not a string gives an empty string.
QString str(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// Reads "user_name" from each entry of "member_list"; an entry without it adds an empty name.
QStringList userNames(const QJsonObject& v)
{
    QStringList names;
    for (const QJsonValue& member : v.value(QStringLiteral("member_list")).toArray())
        names << member.toObject().value(QStringLiteral("user_name")).toString();
    return names;
}

// Each item of "ip_list" as a string; an item that is not a string adds an empty one.
QStringList addresses(const QJsonObject& v)
{
    QStringList list;
    for (const QJsonValue& ip : v.value(QStringLiteral("ip_list")).toArray())
        list << ip.toString();
    return list;
}

} // namespace

Workgroups::Workgroups(Store& store, Accounts& accounts, Billing& billing)
    : m_store(store)
    , m_accounts(accounts)
    , m_billing(billing)
{
    // IF NOT EXISTS keeps an existing database's data. The pair keys make each member and each
    // address unique per group, which the INSERT OR IGNORE statements rely on.
    m_store.execScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS workgroups (id TEXT PRIMARY KEY, name TEXT, type TEXT, admin_user_id TEXT, "
        "created INTEGER);"
        "CREATE TABLE IF NOT EXISTS workgroup_members (workgroup_id TEXT, user_id TEXT, "
        "PRIMARY KEY (workgroup_id, user_id));"
        "CREATE TABLE IF NOT EXISTS workgroup_ips (workgroup_id TEXT, ip TEXT, PRIMARY KEY (workgroup_id, ip));"));
}

void Workgroups::install(Router& router)
{
    const QString base = QStringLiteral("/api/accesscontrol/");
    router.envelope(base + "addWorkgroup", [this](Call& c) { return add(c); });
    router.envelope(base + "deleteWorkgroup", [this](Call& c) { return remove(c); });
    router.envelope(base + "findWorkgroupInfo", [this](Call& c) { return info(c); });
    router.envelope(base + "findWorkgroupMembers", [this](Call& c) { return members(c); });
    router.envelope(base + "findWorkgroupIP", [this](Call& c) { return ips(c); });
    router.envelope(base + "addWorkgroupMembers", [this](Call& c) { return addMembers(c); });
    router.envelope(base + "deleteWorkgroupMembers", [this](Call& c) { return removeMembers(c); });
    router.envelope(base + "addWorkgroupIP", [this](Call& c) { return addIps(c); });
    router.envelope(base + "deleteWorkgroupIP", [this](Call& c) { return removeIps(c); });
    router.envelope(base + "updateWorkgroupAdminUser", [this](Call& c) { return setAdmin(c); });
}

bool Workgroups::isIpv4(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || part.isEmpty() || part.size() > 3 || n < 0 || n > 255 || !part.at(0).isDigit())
            return false;
    }
    return true;
}

// Checks run in order: session, then group and membership, then the administrator check when asked
// for. The group is written out even when the call is refused.
bool Workgroups::access(Call& call, const QString& workgroupId, bool admin, QVariantMap* group, EnvelopeReply* error)
{
    const QVariantMap user = m_accounts.userForSession(call);
    if (user.isEmpty()) {
        *error = EnvelopeReply::sessionOut();
        return false;
    }
    *group = m_store.queryOne(QStringLiteral("SELECT * FROM workgroups WHERE id = ?"), {workgroupId});
    const QString userId = user.value("id").toString();
    const bool member = !m_store.queryOne(QStringLiteral("SELECT 1 AS x FROM workgroup_members WHERE workgroup_id = ? "
                                                         "AND user_id = ?"),
                                          {workgroupId, userId})
                             .isEmpty();
    // A missing group and a group the caller does not belong to get the same refusal, so a caller
    // cannot tell the two apart.
    if (group->isEmpty() || !member) {
        *error = EnvelopeReply::refuse(QStringLiteral("No such workgroup"));
        return false;
    }
    if (admin && group->value("admin_user_id").toString() != userId) {
        *error = EnvelopeReply::refuse(QStringLiteral("Only the administrator may change the workgroup"));
        return false;
    }
    return true;
}

// The join leaves out member rows whose user no longer exists. Insertion order puts the creator
// first.
QJsonArray Workgroups::memberList(const QString& workgroupId)
{
    QJsonArray list;
    const auto rows = m_store.query(QStringLiteral("SELECT u.id, u.name FROM workgroup_members m JOIN users u "
                                                   "ON u.id = m.user_id WHERE m.workgroup_id = ? ORDER BY m.rowid"),
                                    {workgroupId});
    for (const QVariantMap& row : rows)
        list.append(QJsonObject{{"user_id", row.value("id").toString()}, {"user_name", row.value("name").toString()}});
    return list;
}

QJsonArray Workgroups::ipList(const QString& workgroupId)
{
    QJsonArray list;
    for (const QVariantMap& row : m_store.query(
             QStringLiteral("SELECT ip FROM workgroup_ips WHERE workgroup_id = ? ORDER BY rowid"), {workgroupId}))
        list.append(row.value("ip").toString());
    return list;
}

// The call's value must be an object holding "workgroup_id"; when allowed is false, error carries
// the reply to send.
Workgroups::Change Workgroups::adminChange(Call& call)
{
    Change change;
    change.value = call.value().toObject();
    change.id = str(change.value, "workgroup_id");
    change.allowed = access(call, change.id, true, &change.group, &change.error);
    return change;
}

// The caller must name itself as "create_user_id" and becomes both the administrator and the first
// member.
EnvelopeReply Workgroups::add(Call& call)
{
    const QVariantMap user = m_accounts.userForSession(call);
    if (user.isEmpty())
        return EnvelopeReply::sessionOut();
    const QJsonObject v = call.value().toObject();
    const QString userId = user.value("id").toString();
    if (str(v, "create_user_id") != userId)
        return EnvelopeReply::refuse(QStringLiteral("Not allowed for this account"));
    const QString name = str(v, "name").trimmed();
    if (name.isEmpty())
        return EnvelopeReply::refuse(QStringLiteral("A workgroup needs a name"));
    // Id128 gives 32 hex digits without braces; the first 16 are kept as the id.
    const QString id = QUuid::createUuid().toString(QUuid::Id128).left(16);
    m_store.exec(QStringLiteral("INSERT INTO workgroups (id, name, type, admin_user_id, created) VALUES (?, ?, ?, ?, ?)"),
                 {id, name, str(v, "type"), userId, QDateTime::currentMSecsSinceEpoch()});
    m_store.exec(QStringLiteral("INSERT INTO workgroup_members (workgroup_id, user_id) VALUES (?, ?)"), {id, userId});
    m_billing.addWorkgroupEntity(id);
    return EnvelopeReply::ok(
        QJsonObject{{"id", id}, {"name", name}, {"admin_user_id", userId}, {"member_list", memberList(id)}});
}

EnvelopeReply Workgroups::remove(Call& call)
{
    // Here the value is the workgroup id itself, not an object. Members and addresses are deleted
    // before the group row.
    const QString id = call.value().toString();
    QVariantMap group;
    EnvelopeReply error;
    if (!access(call, id, true, &group, &error))
        return error;
    m_store.exec(QStringLiteral("DELETE FROM workgroup_members WHERE workgroup_id = ?"), {id});
    m_store.exec(QStringLiteral("DELETE FROM workgroup_ips WHERE workgroup_id = ?"), {id});
    m_store.exec(QStringLiteral("DELETE FROM workgroups WHERE id = ?"), {id});
    m_billing.removeWorkgroupEntity(id);
    return EnvelopeReply::ok();
}

EnvelopeReply Workgroups::info(Call& call)
{
    const QString id = call.value().toString();
    QVariantMap group;
    EnvelopeReply error;
    if (!access(call, id, false, &group, &error))
        return error;
    const QString adminId = group.value("admin_user_id").toString();
    // When the administrator's user row is gone, the name comes back empty.
    const QVariantMap admin = m_store.queryOne(QStringLiteral("SELECT name FROM users WHERE id = ?"), {adminId});
    return EnvelopeReply::ok(QJsonObject{{"id", id},
                                         {"name", group.value("name").toString()},
                                         {"admin_user_id", adminId},
                                         {"admin_user_name", admin.value("name").toString()},
                                         {"member_list", memberList(id)},
                                         {"ip_list", ipList(id)}});
}

EnvelopeReply Workgroups::members(Call& call)
{
    QVariantMap group;
    EnvelopeReply error;
    // The value is the plain id string, read again for the list.
    if (!access(call, call.value().toString(), false, &group, &error))
        return error;
    return EnvelopeReply::ok(memberList(call.value().toString()));
}

EnvelopeReply Workgroups::ips(Call& call)
{
    QVariantMap group;
    EnvelopeReply error;
    if (!access(call, call.value().toString(), false, &group, &error))
        return error;
    return EnvelopeReply::ok(ipList(call.value().toString()));
}

// All names are resolved before anything is inserted, so one unknown name refuses the whole
// request and adds no one. Names already in the group are skipped by INSERT OR IGNORE.
EnvelopeReply Workgroups::addMembers(Call& call)
{
    const Change change = adminChange(call);
    if (!change.allowed)
        return change.error;
    const QJsonObject& v = change.value;
    const QString& id = change.id;
    QStringList ids;
    for (const QString& name : userNames(v)) {
        const QVariantMap user = m_store.queryOne(QStringLiteral("SELECT id FROM users WHERE name = ?"), {name});
        if (user.isEmpty())
            return EnvelopeReply::refuse(QStringLiteral("No such user: %1").arg(name));
        ids << user.value("id").toString();
    }
    for (const QString& userId : ids)
        m_store.exec(QStringLiteral("INSERT OR IGNORE INTO workgroup_members (workgroup_id, user_id) VALUES (?, ?)"),
                     {id, userId});
    return EnvelopeReply::ok();
}

EnvelopeReply Workgroups::removeMembers(Call& call)
{
    const Change change = adminChange(call);
    if (!change.allowed)
        return change.error;
    const QJsonObject& v = change.value;
    const QString& id = change.id;
    // Names are handled one at a time, so those before the administrator's are already removed
    // when the request is refused. An unknown name has no id and deletes nothing.
    for (const QString& name : userNames(v)) {
        const QVariantMap user = m_store.queryOne(QStringLiteral("SELECT id FROM users WHERE name = ?"), {name});
        if (user.value("id").toString() == change.group.value("admin_user_id").toString())
            return EnvelopeReply::refuse(QStringLiteral("The administrator cannot be removed"));
        m_store.exec(QStringLiteral("DELETE FROM workgroup_members WHERE workgroup_id = ? AND user_id = ?"),
                     {id, user.value("id")});
    }
    return EnvelopeReply::ok();
}

EnvelopeReply Workgroups::addIps(Call& call)
{
    const Change change = adminChange(call);
    if (!change.allowed)
        return change.error;
    const QJsonObject& v = change.value;
    const QString& id = change.id;
    const QStringList list = addresses(v);
    for (const QString& ip : list) {
        if (!isIpv4(ip))
            return EnvelopeReply::refuse(QStringLiteral("Invalid IPv4 address: %1").arg(ip));
    }
    for (const QString& ip : list)
        m_store.exec(QStringLiteral("INSERT OR IGNORE INTO workgroup_ips (workgroup_id, ip) VALUES (?, ?)"), {id, ip});
    return EnvelopeReply::ok();
}

EnvelopeReply Workgroups::removeIps(Call& call)
{
    const Change change = adminChange(call);
    if (!change.allowed)
        return change.error;
    const QJsonObject& v = change.value;
    const QString& id = change.id;
    // Addresses are not checked here; one the group lacks matches no row.
    for (const QString& ip : addresses(v))
        m_store.exec(QStringLiteral("DELETE FROM workgroup_ips WHERE workgroup_id = ? AND ip = ?"), {id, ip});
    return EnvelopeReply::ok();
}

// The new administrator must already be a member, named by "admin_user_name". Otherwise the reply
// is ok(false), not a refusal. The previous administrator stays a member.
EnvelopeReply Workgroups::setAdmin(Call& call)
{
    const Change change = adminChange(call);
    if (!change.allowed)
        return change.error;
    const QJsonObject& v = change.value;
    const QString& id = change.id;
    const QVariantMap user = m_store.queryOne(
        QStringLiteral("SELECT u.id FROM users u JOIN workgroup_members m ON m.user_id = u.id "
                       "WHERE u.name = ? AND m.workgroup_id = ?"),
        {str(v, "admin_user_name"), id});
    if (user.isEmpty())
        return EnvelopeReply::ok(false);
    m_store.exec(QStringLiteral("UPDATE workgroups SET admin_user_id = ? WHERE id = ?"), {user.value("id"), id});
    return EnvelopeReply::ok(true);
}
