/*
 * Keeps billing entities, each user's default entity and per-day cost records in three tables that
 * the constructor creates. A user's own entity is created on first need by userEntity, and a
 * workgroup's entity by addWorkgroupEntity. The four envelope paths need a session and refuse
 * unless the user id carried in the value (the value itself for defaultEntity) equals the
 * session's id, so each account sees only its own data. allEntities and setDefaultEntity also read
 * the users, workgroups and workgroup_members tables. Two test controls set a user's balance and
 * add cost records directly by user name.
 */
#include "Billing.h"

#include "Accounts.h"
#include "Router.h"
#include "Store.h"

#include <httplib.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

namespace {

QString newId()
{
    // Id128 gives 32 hex digits with no braces or dashes; only the first 20 are kept.
    return QUuid::createUuid().toString(QUuid::Id128).left(20);
}

EnvelopeReply forbidden()
{
    return EnvelopeReply::refuse(QStringLiteral("Not allowed for this account"));
}

QJsonObject entityJson(const QVariantMap& row)
{
    // "name" is not a bill_entities column; it comes from the joined user or workgroup row in
    // allEntities.
    QJsonObject entity{{"id", row.value("id").toString()},
                       {"entity_type", row.value("entity_type").toString()},
                       {"name", row.value("name").toString()},
                       {"charge_type", row.value("charge_type").toString()},
                       {"discount", row.value("discount").toInt()},
                       {"balance", row.value("balance").toDouble()},
                       {"cost", row.value("cost").toInt()},
                       {"pre_pay_limit", row.value("pre_pay_limit").toInt()},
                       {"post_pay_limit", row.value("post_pay_limit").toInt()},
                       {"enabled", row.value("enabled").toInt() != 0}};
    // For a workgroup entity the owner is the workgroup, so its id is also sent as workgroup_id.
    if (row.value("entity_type").toString() == QLatin1String("workgroup"))
        entity.insert(QStringLiteral("workgroup_id"), row.value("owner_id").toString());
    return entity;
}

} // namespace

Billing::Billing(Store& store, Accounts& accounts)
    : m_store(store)
    , m_accounts(accounts)
{
    // owner_id is UNIQUE, so there is at most one entity row per owner id whatever its type.
    // default_entities keeps one row per user because user_id is its key.
    m_store.execScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS bill_entities (id TEXT PRIMARY KEY, entity_type TEXT, owner_id TEXT UNIQUE, "
        "charge_type TEXT, discount INTEGER, balance REAL, cost INTEGER, pre_pay_limit INTEGER, "
        "post_pay_limit INTEGER, enabled INTEGER);"
        "CREATE TABLE IF NOT EXISTS default_entities (user_id TEXT PRIMARY KEY, entity TEXT);"
        "CREATE TABLE IF NOT EXISTS cost_records (id TEXT PRIMARY KEY, user_id TEXT, bill_entity_id TEXT, "
        "cost_time INTEGER, cost REAL);"));
}

void Billing::install(Router& router)
{
    router.envelope(QStringLiteral("/api/billingsystem/findUserAllBillEntity"), [this](Call& c) { return allEntities(c); });
    router.envelope(QStringLiteral("/api/billingsystem/findUserCostRecord"), [this](Call& c) { return costRecords(c); });
    router.envelope(QStringLiteral("/api/accesscontrol/findUserWorkgroup"), [this](Call& c) { return defaultEntity(c); });
    router.envelope(QStringLiteral("/api/accesscontrol/updateDefaultWorkgroup"),
                    [this](Call& c) { return setDefaultEntity(c); });

    // {"user_name", "cost_time" (yyyymmdd), "cost"[, "bill_entity_id"]}: a cost record.
    router.control(QStringLiteral("POST"), QStringLiteral("/test/costRecord"), [this](Call& call, httplib::Response& response) {
        // An unknown user name writes nothing and answers an empty id. cost_time is a yyyymmdd
        // integer, so numeric order is day order for the range query in costRecords.
        const QVariantMap user = m_store.queryOne(QStringLiteral("SELECT id FROM users WHERE name = ?"),
                                                  {call.json.value(QStringLiteral("user_name")).toString()});
        QString id;
        if (!user.isEmpty()) {
            QString entity = call.json.value(QStringLiteral("bill_entity_id")).toString();
            // Without a "bill_entity_id" the record is charged to the user's own entity, which is
            // created here if it is missing.
            if (entity.isEmpty())
                entity = userEntity(user.value("id").toString());
            id = newId();
            m_store.exec(QStringLiteral("INSERT INTO cost_records (id, user_id, bill_entity_id, cost_time, cost) "
                                        "VALUES (?, ?, ?, ?, ?)"),
                         {id, user.value("id"), entity, call.json.value(QStringLiteral("cost_time")).toInt(),
                          call.json.value(QStringLiteral("cost")).toDouble()});
        }
        Router::sendJson(response, QJsonObject{{"id", id}});
    });
    // {"user_name", "balance", "charge_type"}: the account's own entity.
    router.control(QStringLiteral("POST"), QStringLiteral("/test/billEntity"), [this](Call& call, httplib::Response& response) {
        const QVariantMap user = m_store.queryOne(QStringLiteral("SELECT id FROM users WHERE name = ?"),
                                                  {call.json.value(QStringLiteral("user_name")).toString()});
        QString entity;
        if (!user.isEmpty()) {
            entity = userEntity(user.value("id").toString());
            // A missing balance reads as 0 and a missing charge_type as "pre".
            m_store.exec(QStringLiteral("UPDATE bill_entities SET balance = ?, charge_type = ? WHERE id = ?"),
                         {call.json.value(QStringLiteral("balance")).toDouble(),
                          call.json.value(QStringLiteral("charge_type")).toString(QStringLiteral("pre")), entity});
        }
        Router::sendJson(response, QJsonObject{{"id", entity}});
    });
}

// Lookup-or-create: a new user entity starts prepaid with discount 100, zero balance, zero cost
// and zero limits, and enabled.
QString Billing::userEntity(const QString& userId)
{
    const QVariantMap row = m_store.queryOne(
        QStringLiteral("SELECT id FROM bill_entities WHERE owner_id = ? AND entity_type = 'user'"), {userId});
    if (!row.isEmpty())
        return row.value("id").toString();
    const QString id = newId();
    m_store.exec(QStringLiteral("INSERT INTO bill_entities (id, entity_type, owner_id, charge_type, discount, balance, "
                                "cost, pre_pay_limit, post_pay_limit, enabled) VALUES (?, 'user', ?, 'pre', 100, 0, 0, "
                                "0, 0, 1)"),
                 {id, userId});
    return id;
}

// Always inserts with a fresh id and never checks for an existing entity of the workgroup.
QString Billing::addWorkgroupEntity(const QString& workgroupId)
{
    const QString id = newId();
    m_store.exec(QStringLiteral("INSERT INTO bill_entities (id, entity_type, owner_id, charge_type, discount, balance, "
                                "cost, pre_pay_limit, post_pay_limit, enabled) VALUES (?, 'workgroup', ?, 'pre', 100, "
                                "0, 0, 0, 0, 1)"),
                 {id, workgroupId});
    return id;
}

void Billing::removeWorkgroupEntity(const QString& workgroupId)
{
    m_store.exec(QStringLiteral("DELETE FROM bill_entities WHERE owner_id = ? AND entity_type = 'workgroup'"),
                 {workgroupId});
    // A default that named this workgroup is dropped too, so defaultEntity then answers an empty
    // id for those users.
    m_store.exec(QStringLiteral("DELETE FROM default_entities WHERE entity = ?"), {workgroupId});
}

EnvelopeReply Billing::allEntities(Call& call)
{
    const QVariantMap user = m_accounts.userForSession(call);
    if (user.isEmpty())
        return EnvelopeReply::sessionOut();
    const QString userId = user.value("id").toString();
    if (call.value().toObject().value(QStringLiteral("user_id")).toString() != userId)
        return forbidden();
    // Called for its side effect, so the list always starts with the caller's own entity, followed
    // by their workgroups' entities in workgroup creation order.
    userEntity(userId);
    QJsonArray list;
    const auto own = m_store.query(QStringLiteral("SELECT e.*, u.name AS name FROM bill_entities e JOIN users u "
                                                  "ON u.id = e.owner_id WHERE e.owner_id = ? AND e.entity_type = 'user'"),
                                   {userId});
    for (const QVariantMap& row : own)
        list.append(entityJson(row));
    const auto groups = m_store.query(
        QStringLiteral("SELECT e.*, w.name AS name FROM bill_entities e JOIN workgroups w ON w.id = e.owner_id "
                       "JOIN workgroup_members m ON m.workgroup_id = w.id WHERE e.entity_type = 'workgroup' "
                       "AND m.user_id = ? ORDER BY w.created, w.rowid"),
        {userId});
    for (const QVariantMap& row : groups)
        list.append(entityJson(row));
    return EnvelopeReply::ok(list);
}

EnvelopeReply Billing::defaultEntity(Call& call)
{
    const QVariantMap user = m_accounts.userForSession(call);
    if (user.isEmpty())
        return EnvelopeReply::sessionOut();
    // Here the value is the bare user id string. With no stored default, row is empty and an empty
    // id is sent.
    if (call.value().toString() != user.value("id").toString())
        return forbidden();
    const QVariantMap row =
        m_store.queryOne(QStringLiteral("SELECT entity FROM default_entities WHERE user_id = ?"), {user.value("id")});
    return EnvelopeReply::ok(QJsonObject{{"default_workgroup_id", row.value("entity").toString()}});
}

EnvelopeReply Billing::setDefaultEntity(Call& call)
{
    const QVariantMap user = m_accounts.userForSession(call);
    if (user.isEmpty())
        return EnvelopeReply::sessionOut();
    const QJsonObject v = call.value().toObject();
    const QString userId = user.value("id").toString();
    if (v.value(QStringLiteral("user_id")).toString() != userId)
        return forbidden();
    // The own entity's id, or the id of a workgroup the account belongs to.
    const QString entity = v.value(QStringLiteral("default_workgroup_id")).toString();
    // The two checks use different ids: own compares against the user's entity id (creating it if
    // needed), and member looks up the value as a workgroup id. INSERT OR REPLACE then overwrites
    // any earlier default.
    const bool own = entity == userEntity(userId);
    const bool member = !m_store.queryOne(QStringLiteral("SELECT 1 AS x FROM workgroup_members WHERE workgroup_id = ? "
                                                         "AND user_id = ?"),
                                          {entity, userId})
                             .isEmpty();
    if (!own && !member)
        return EnvelopeReply::refuse(QStringLiteral("No such bill entity"));
    m_store.exec(QStringLiteral("INSERT OR REPLACE INTO default_entities (user_id, entity) VALUES (?, ?)"),
                 {userId, entity});
    return EnvelopeReply::ok();
}

EnvelopeReply Billing::costRecords(Call& call)
{
    const QVariantMap user = m_accounts.userForSession(call);
    if (user.isEmpty())
        return EnvelopeReply::sessionOut();
    const QJsonObject v = call.value().toObject();
    if (v.value(QStringLiteral("user_id")).toString() != user.value("id").toString())
        return forbidden();
    const QJsonValue start = v.value(QStringLiteral("start_time"));
    const QJsonValue end = v.value(QStringLiteral("end_time"));
    // Both bounds must be JSON numbers and query_type a string; only "day" is served. The range is
    // inclusive, so equal start and end return that one day, in time order and then insertion
    // order.
    if (!start.isDouble() || !end.isDouble() || !v.value(QStringLiteral("query_type")).isString())
        return EnvelopeReply::refuse(QStringLiteral("Invalid time range"), QStringLiteral("Invalid time range: times are yyyymmdd numbers"));
    if (v.value(QStringLiteral("query_type")).toString() != QLatin1String("day"))
        return EnvelopeReply::refuse(QStringLiteral("Unknown query type"));
    QJsonArray records;
    const auto rows = m_store.query(QStringLiteral("SELECT * FROM cost_records WHERE user_id = ? AND cost_time >= ? "
                                                   "AND cost_time <= ? ORDER BY cost_time, rowid"),
                                    {user.value("id"), start.toInt(), end.toInt()});
    for (const QVariantMap& row : rows)
        records.append(QJsonObject{{"id", row.value("id").toString()},
                                   {"bill_entity_id", row.value("bill_entity_id").toString()},
                                   {"cost_time", row.value("cost_time").toInt()},
                                   {"cost", row.value("cost").toDouble()}});
    return EnvelopeReply::ok(QJsonObject{{"cost_records", records}});
}
