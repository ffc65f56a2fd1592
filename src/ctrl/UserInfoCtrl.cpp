/*
 * Loads the signed-in account's profile, billing entities, API token and default workgroup, and
 * keeps State's workgroup map up to date as workgroups, members, IP addresses and administrators
 * are added, removed or changed. Each request goes through the UserService the controller owns,
 * and its answer is applied in a callback that writes into the shared User and State singletons
 * and emits their change signals. Most callbacks hold only a weak reference to the controller, so
 * an answer arriving after it is released is dropped; sharedFromThis gives an empty pointer unless
 * a QSharedPointer owns the controller, and then those answers are always dropped. Confirmations
 * go through askThen, which runs the request only after the user agrees. The workgroup map is
 * rebuilt by fetchBillInfo and then filled in per workgroup by fetchWorkgroup through
 * storeWorkgroup.
 */
#include "ctrl/UserInfoCtrl.h"

#include "service/UserService.h"
#include "state/Hud.h"
#include "state/State.h"
#include "state/User.h"

#include <QDate>

namespace {

// The service may send this literal text where there is no token; it is stored as an empty string.
const QString Null = QStringLiteral("null");
// Passed to Hud as the last argument of every dialog and warning shown here.
const QString Main = QStringLiteral("main");
// The type of the own account's entry among the workgroups.
const QString MyselfType = QStringLiteral("$myself");

} // namespace

// The service has no Qt parent; the shared pointer alone owns it.
UserInfoCtrl::UserInfoCtrl(QObject* parent)
    : QObject(parent)
    , m_service(new UserService(nullptr))
{
}

UserInfoCtrl::~UserInfoCtrl()
{
    m_service.reset();
}

void UserInfoCtrl::mounted()
{
    // The four loads do not depend on one another; the empty callbacks only satisfy the
    // signatures. fetchBillInfo goes on to load the details of the first workgroup.
    fetchUserInfo([](bool) {});
    fetchBillInfo();
    fetchApiToken([](bool, const QString&) {});
    fetchUserWorkGroup();
}

void UserInfoCtrl::fetchUserInfo(const std::function<void(bool)>& callback)
{
    // Unlike the other callbacks, this one captures no controller, so it updates User even after
    // the controller is gone, and the caller's callback runs on success and failure alike.
    m_service->fetchUser(User::instance()->userId, [callback](bool ok, const QVariantMap& data) {
        if (ok) {
            User* user = User::instance();
            user->userName = data.value("name").toString();
            user->userEmail = data.value("email").toString();
            user->logined = data.value("enabled").toBool();
            user->userLogo = data.value("profile_img").toString();
            State::instance()->emitUserInfoChange();
        }
        callback(ok);
    });
}

void UserInfoCtrl::fetchBillInfo()
{
    const QWeakPointer<UserInfoCtrl> weak = sharedFromThis().toWeakRef();
    m_service->fetchBillInfos([weak](bool ok, const QVariantMap& data) {
        const QSharedPointer<UserInfoCtrl> self = weak.toStrongRef();
        if (!self || !ok)
            return;
        State* state = State::instance();
        User* user = User::instance();
        // Kept so that details fetched earlier for a workgroup, such as its administrator, survive
        // the rebuild below.
        const QVariantMap previous = state->workgroupInfo();
        // Built from scratch, so a workgroup missing from this reply disappears from State. The
        // own entry is keyed by its billing id, workgroups by their workgroup id.
        QVariantMap info;
        QString firstWorkgroup;
        for (const QVariant& element : data.value("value").toList()) {
            const QVariantMap entity = element.toMap();
            const QString id = entity.value("id").toString();
            const QString type = entity.value("entity_type").toString();
            if (type == QLatin1String("user")) {
                user->discount = entity.value("discount").toInt();
                user->balance = entity.value("balance").toDouble();
                user->cost = entity.value("cost").toInt();
                user->prePayLimit = entity.value("pre_pay_limit").toInt();
                user->postPayLimit = entity.value("post_pay_limit").toInt();
                user->logined = entity.value("enabled").toBool();
                user->chargeType = entity.value("charge_type").toString();
                emit state->userBalanceChange();
                emit state->userChargeTypeChange();
                info.insert(id, QVariantMap{{"name", tr("我自己")}, {"type", MyselfType}, {"id", id}});
            } else if (type == QLatin1String("workgroup")) {
                const QString groupId = entity.value("workgroup_id").toString();
                // Details from an earlier visit (administrator) stay until reloaded.
                QVariantMap record = previous.value(groupId).toMap();
                record.insert("name", entity.value("name").toString());
                record.insert("id", id);
                record.insert("type", entity.value("charge_type").toString());
                record.insert("groupId", groupId);
                record.insert("balance", entity.value("balance").toDouble());
                record.insert("discount", entity.value("discount").toInt());
                record.insert("prePayLimit", entity.value("pre_pay_limit").toInt());
                record.insert("postPayLimit", entity.value("post_pay_limit").toInt());
                record.insert("enabled", entity.value("enabled").toBool());
                // Members and IP addresses are cleared until fetchWorkgroup reloads them for a
                // workgroup.
                record.insert("members", QVariant());
                record.insert("ips", QVariant());
                info.insert(groupId, record);
                if (firstWorkgroup.isEmpty())
                    firstWorkgroup = groupId;
            }
        }
        state->setWorkgroupInfo(info);
        // The first workgroup in reply order becomes current, or none when the account has no
        // workgroup; fetchWorkgroup then returns at once on the empty id.
        state->m_workgroupCurId = firstWorkgroup;
        emit state->workgroupCurIdChange();
        self->fetchWorkgroup(firstWorkgroup);
    });
}

void UserInfoCtrl::fetchApiToken(const std::function<void(bool, QString)>& callback)
{
    const User* user = User::instance();
    // Without both values no request is made and the callback fails at once, before this method
    // returns.
    if (user->userId.isEmpty() || user->clientKey.isEmpty()) {
        callback(false, QString());
        return;
    }
    m_service->fetchToken(user->userId, [callback](bool ok, const QVariantMap& data) {
        if (!ok) {
            callback(false, QString());
            return;
        }
        User* user = User::instance();
        user->apiToken = data.value("token").toString();
        user->apiTokenId = data.value("id").toString();
        State::instance()->emitUserInfoChange();
        callback(true, user->apiToken);
    });
}

void UserInfoCtrl::storeApiToken(const QVariantMap& data)
{
    const QString token = data.value("value").toString();
    // An empty string or the literal "null" both leave the user with no token.
    User::instance()->apiToken = token == Null ? QString() : token;
    emit State::instance()->userApiTokenChange();
}

void UserInfoCtrl::updateApiToken()
{
    const QWeakPointer<UserInfoCtrl> weak = sharedFromThis().toWeakRef();
    fetchApiToken([weak](bool ok, const QString& token) {
        const QSharedPointer<UserInfoCtrl> self = weak.toStrongRef();
        if (!self || !ok)
            return;
        // No token yet: one is created instead of updated.
        if (token.isEmpty() || token == Null) {
            self->addApiToken();
            return;
        }
        const User* user = User::instance();
        // Uses the id stored by fetchApiToken together with the token, so the update targets the
        // token just read.
        self->m_service->updateToken(user->userId, user->apiToken, user->apiTokenId,
                                     [](bool ok, const QVariantMap& data) {
                                         if (ok)
                                             storeApiToken(data);
                                     });
    });
}

void UserInfoCtrl::addApiToken()
{
    // Guards against creating two tokens when this is called again before the first answer.
    if (m_addTokenBusy)
        return;
    m_addTokenBusy = true;
    const User* user = User::instance();
    const QString name = user->userName.isEmpty() ? user->userEmail : user->userName;
    const QWeakPointer<UserInfoCtrl> weak = sharedFromThis().toWeakRef();
    m_service->addToken(name, [weak](bool ok, const QVariantMap& data) {
        const QSharedPointer<UserInfoCtrl> self = weak.toStrongRef();
        if (!self)
            return;
        if (ok)
            storeApiToken(data);
        // Cleared on failure too, so a later call can try again; if the controller is gone the
        // flag no longer matters.
        self->m_addTokenBusy = false;
    });
}

void UserInfoCtrl::fetchUserWorkGroup()
{
    const QWeakPointer<UserInfoCtrl> weak = sharedFromThis().toWeakRef();
    // Each fetch takes a new ask number; updateDefaultWorkgroup also raises the counter. For
    // example a fetch sent as ask 1, followed by an update that raises the counter to 2, sees 2 on
    // arrival and is dropped, leaving the updated value in place.
    const int ask = ++m_defaultWorkgroupAsks;
    m_service->fetchUserWorkgroup([weak, ask](bool ok, const QVariantMap& data) {
        // A released controller's answer (the next visit has read again), or one read
        // before a change the user made since, would put an old value back.
        const QSharedPointer<UserInfoCtrl> self = weak.toStrongRef();
        if (!self || !ok || self->m_defaultWorkgroupAsks != ask)
            return;
        User::instance()->defaultWorkgroup = data.value("default_workgroup_id").toString();
        emit State::instance()->userDefaultWorkgroupChange();
    });
}

void UserInfoCtrl::updateDefaultWorkgroup(const QString& id)
{
    ++m_defaultWorkgroupAsks;
    // User is changed only after the service accepts the new default, not optimistically.
    m_service->updateDefaultWorkgroup(id, [id](bool ok, const QVariantMap&) {
        if (!ok)
            return;
        User::instance()->defaultWorkgroup = id;
        emit State::instance()->userDefaultWorkgroupChange();
    });
}

void UserInfoCtrl::sendBindEmailCode(const QString& email)
{
    // Set before the request goes out, so the page sees the pending code until the answer replaces
    // it with 400 on success or 0 on failure.
    State::instance()->setRetcode(401);
    m_service->sendBindEmailCode(email, true, [](bool ok, const QVariantMap&) {
        State::instance()->setRetcode(ok ? 400 : 0);
    });
}

void UserInfoCtrl::updateEmail(const QString& email, const QString& code)
{
    m_service->updateEmail(email, code, [email](bool ok, const QVariantMap&) {
        if (!ok)
            return;
        User::instance()->userEmail = email;
        emit State::instance()->userEmailChange();
    });
}

QDate UserInfoCtrl::costDate(int t)
{
    // t holds the date as decimal digits: the last two are the day, the two before them the month,
    // and the rest the year. Digits that form no real date give an invalid QDate.
    return QDate(t / 10000, (t % 10000) / 100, t % 100);
}

void UserInfoCtrl::fetchUserCostRecord(const QString& queryType, int startTime, int endTime)
{
    State* state = State::instance();
    // The loading status is set to 1 here and put back to 0 by the answer even when the controller
    // is gone or the request failed, so the page never stays in the loading state.
    state->m_userBillRecordStatus = 1;
    emit state->userBillRecordStatusChange();
    const QWeakPointer<UserInfoCtrl> weak = sharedFromThis().toWeakRef();
    m_service->fetchUserCostRecord(queryType, startTime, endTime, [weak](bool ok, const QVariantMap& data) {
        State* state = State::instance();
        state->m_userBillRecordStatus = 0;
        emit state->userBillRecordStatusChange();
        if (!weak.toStrongRef() || !ok)
            return;
        QVariantList entries;
        for (const QVariant& element : data.value("cost_records").toList()) {
            const QVariantMap record = element.toMap();
            entries.append(QVariantMap{{"time", costDate(record.value("cost_time").toInt())},
                                       {"id", record.value("id").toString()},
                                       {"entityId", record.value("bill_entity_id").toString()},
                                       {"cost", record.value("cost").toDouble()}});
        }
        // Replaces the whole list; a failed request leaves the previous history in place.
        state->m_userBillHistory = entries;
        emit state->userBillHistoryChange(0);
    });
}

// Turns the service's member entries into the page's records, flagging the signed-in user and the
// administrator by comparing ids.
QVariantList UserInfoCtrl::memberRecords(const QVariantList& wireMembers, const QString& adminId)
{
    const QString ownId = User::instance()->userId;
    QVariantList members;
    for (const QVariant& element : wireMembers) {
        const QVariantMap member = element.toMap();
        const QString memberId = member.value("user_id").toString();
        members.append(QVariantMap{{"id", memberId},
                                   {"name", member.value("user_name").toString()},
                                   {"self", memberId == ownId},
                                   {"admin", memberId == adminId}});
    }
    return members;
}

// Returns the key the reply was stored under, or a null string when the reply has no name and
// nothing is stored. fields is taken by value and receives the member list and administrator
// before it is merged.
QString UserInfoCtrl::storeWorkgroup(const QVariantMap& data, QVariantMap fields)
{
    const QString name = data.value("name").toString();
    if (name.isEmpty())
        return QString();
    const QString adminId = data.value("admin_user_id").toString();
    fields.insert("members", memberRecords(data.value("member_list").toList(), adminId));
    fields.insert("adminId", adminId);
    fields.insert("selfAdmin", User::instance()->userId == adminId);
    State* state = State::instance();
    QVariantMap info = state->workgroupInfo();
    const QString key = data.value("id").toString();
    QVariantMap record = info.value(key).toMap();
    // A known workgroup keeps the name it already has, such as the one from the billing list; only
    // a new record takes the reply's name.
    if (!info.contains(key))
        record.insert("name", name);
    // The given fields overwrite the matching keys of the record; keys not named in fields keep
    // their old values.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        record.insert(it.key(), it.value());
    info.insert(key, record);
    state->setWorkgroupInfo(info);
    return key;
}

// Reloads one workgroup's IP addresses, administrator and members into the map; the add and remove
// methods call it to show their result.
void UserInfoCtrl::fetchWorkgroup(const QString& id)
{
    if (id.isEmpty())
        return;
    const QWeakPointer<UserInfoCtrl> weak = sharedFromThis().toWeakRef();
    m_service->fetchWorkgroupInfo(id, [weak](bool ok, const QVariantMap& data) {
        if (!weak.toStrongRef() || !ok)
            return;
        QVariantList ips;
        for (const QVariant& ip : data.value("ip_list").toList())
            ips.append(ip.toString());
        storeWorkgroup(data, {{"ips", ips}, {"adminName", data.value("admin_user_name").toString()}});
    });
}

// sure runs only if the user confirms and the controller still exists; there is no cancel action.
void UserInfoCtrl::askThen(const QString& question, std::function<void(UserInfoCtrl*)> sure)
{
    const QWeakPointer<UserInfoCtrl> weak = sharedFromThis().toWeakRef();
    Hud::ask(question, QString(),
             [weak, sure]() {
                 if (const QSharedPointer<UserInfoCtrl> self = weak.toStrongRef())
                     sure(self.data());
             },
             nullptr, Main);
}

void UserInfoCtrl::addWorkgroup(const QString& name)
{
    const User* user = User::instance();
    const QWeakPointer<UserInfoCtrl> weak = sharedFromThis().toWeakRef();
    m_service->addWorkgroup(name, user->userName, user->userId, [weak](bool ok, const QVariantMap& data) {
        if (!weak.toStrongRef() || !ok)
            return;
        // The reply names its administrator only by id.
        const QString adminId = data.value("admin_user_id").toString();
        QString adminName;
        for (const QVariant& member : data.value("member_list").toList()) {
            if (member.toMap().value("user_id").toString() == adminId)
                adminName = member.toMap().value("user_name").toString();
        }
        // A new workgroup starts with no IP addresses, a zero balance and the "pre" type until the
        // billing list is loaded again.
        const QString key = storeWorkgroup(data, {{"ips", QVariantList()},
                                                  {"adminName", adminName},
                                                  {"balance", 0.0},
                                                  {"type", QStringLiteral("pre")}});
        // Nothing was stored, so the current workgroup is left alone.
        if (key.isNull())
            return;
        State* state = State::instance();
        // A new workgroup becomes current only when there is no current workgroup or the current
        // id is no longer in the map; otherwise the user's choice stays.
        if (state->workgroupCurId().isEmpty() || !state->workgroupInfo().contains(state->workgroupCurId())) {
            state->m_workgroupCurId = key;
            emit state->workgroupCurIdChange();
        }
    });
}

void UserInfoCtrl::rmWorkgroup(const QString& id, const QString& name)
{
    // Shown in Chinese in every interface language. Dialogs show styled text: names are escaped.
    const QString question = QStringLiteral("确认删除工作组「%1」吗？").arg(name.toHtmlEscaped());
    // Only the id is captured; the workgroup is removed from State only after the service accepts
    // the removal.
    askThen(question, [id](UserInfoCtrl* self) {
        self->m_service->rmWorkgroup(id, [id](bool ok, const QVariantMap&) {
            if (!ok)
                return;
            State* state = State::instance();
            QVariantMap info = state->workgroupInfo();
            info.remove(id);
            state->setWorkgroupInfo(info);
            if (state->workgroupCurId() != id)
                return;
            QString next;
            // QVariantMap iterates in key order, so the next current workgroup is the one with the
            // smallest key that is not the own entry, or none if only that entry is left.
            for (auto it = info.cbegin(); it != info.cend() && next.isEmpty(); ++it) {
                if (it.value().toMap().value("type").toString() != MyselfType)
                    next = it.key();
            }
            state->m_workgroupCurId = next;
            emit state->workgroupCurIdChange();
        });
    });
}

void UserInfoCtrl::addWorkgroupMem(const QString& id, const QString& userName)
{
    // Reset first so the pop-up sees a fresh code for this request; 500 marks success and 501
    // failure, as set below.
    State::instance()->setRetcode(0);
    const QWeakPointer<UserInfoCtrl> weak = sharedFromThis().toWeakRef();
    m_service->checkExistByName(userName, [weak, id, userName](bool ok, const QVariantMap& data) {
        const QSharedPointer<UserInfoCtrl> self = weak.toStrongRef();
        if (!self || !ok)
            return;
        // An unknown user name is refused here, before the add request is sent.
        if (!data.value("value").toBool()) {
            State::instance()->setRetcode(501);
            Hud::warn(tr("该用户不存在"), QString(), Main);
            return;
        }
        self->m_service->addWorkgroupMem(id, userName, [weak, id](bool ok, const QVariantMap&) {
            const QSharedPointer<UserInfoCtrl> self = weak.toStrongRef();
            if (!self)
                return;
            if (ok)
                self->fetchWorkgroup(id);
            // A refusal keeps the pop-up open; the service's reason is already shown.
            State::instance()->setRetcode(ok ? 500 : 501);
        });
    });
}

void UserInfoCtrl::addWorkgroupIP(const QString& id, const QString& ip)
{
    State::instance()->setRetcode(0);
    // Not checked here: the pop-up warns, and the service decides what it accepts.
    const QWeakPointer<UserInfoCtrl> weak = sharedFromThis().toWeakRef();
    // A refused address also sets 501, so the pop-up stays open as it does for members.
    m_service->addWorkgroupIP(id, ip, [weak, id](bool ok, const QVariantMap&) {
        const QSharedPointer<UserInfoCtrl> self = weak.toStrongRef();
        if (!self)
            return;
        if (ok)
            self->fetchWorkgroup(id);
        State::instance()->setRetcode(ok ? 500 : 501);
    });
}

void UserInfoCtrl::rmWorkgroupMem(const QString& id, const QString& userName)
{
    // Member and IP removal share the same confirm, remove and reload steps, differing only in the
    // question and the UserService method passed in.
    rmFromWorkgroup(tr("确定移除用户「%1」吗？").arg(userName.toHtmlEscaped()), id, userName,
                    &UserService::rmWorkgroupMem);
}

void UserInfoCtrl::rmWorkgroupIP(const QString& id, const QString& ip)
{
    rmFromWorkgroup(tr("确定移除IP「%1」吗？").arg(ip.toHtmlEscaped()), id, ip, &UserService::rmWorkgroupIP);
}

// remove is a pointer to a UserService method taking the workgroup id, the value to remove and a
// callback; the workgroup is reloaded only on success.
void UserInfoCtrl::rmFromWorkgroup(const QString& question, const QString& id, const QString& value,
                                   RemoveCall remove)
{
    askThen(question, [id, value, remove](UserInfoCtrl* self) {
        // A new weak reference is taken because the confirmation callback gets only a raw pointer,
        // which cannot outlive the controller.
        const QWeakPointer<UserInfoCtrl> weak = self->sharedFromThis().toWeakRef();
        (self->m_service.data()->*remove)(id, value, [weak, id](bool ok, const QVariantMap&) {
            const QSharedPointer<UserInfoCtrl> self = weak.toStrongRef();
            if (self && ok)
                self->fetchWorkgroup(id);
        });
    });
}

void UserInfoCtrl::updateWorkgroupAdmin(const QString& id, const QString& userId, const QString& userName)
{
    // The map is updated locally from the known user instead of being reloaded, and only when the
    // service answers ok with a true value.
    askThen(tr("确定转移管理员权限给用户「%1」吗？").arg(userName.toHtmlEscaped()), [id, userId, userName](UserInfoCtrl* self) {
        const QWeakPointer<UserInfoCtrl> weak = self->sharedFromThis().toWeakRef();
        self->m_service->updateWorkgroupAdmin(id, userName, [weak, id, userId, userName](bool ok,
                                                                                          const QVariantMap& data) {
            if (!weak.toStrongRef() || !ok || !data.value("value").toBool())
                return;
            State* state = State::instance();
            QVariantMap info = state->workgroupInfo();
            // Deleted meanwhile: nothing to update, and no empty record to invent.
            if (!info.contains(id))
                return;
            const QString ownId = User::instance()->userId;
            QVariantMap record = info.value(id).toMap();
            record.insert("adminId", userId);
            record.insert("adminName", userName);
            // Recomputed so the page knows whether the signed-in user has just given up or
            // received administrator rights.
            record.insert("selfAdmin", ownId == userId);
            QVariantList members;
            // Every member's self and admin flags are recomputed, so exactly the members whose id
            // matches the new administrator are marked as admin.
            for (const QVariant& element : record.value("members").toList()) {
                QVariantMap member = element.toMap();
                member.insert("self", member.value("id").toString() == ownId);
                member.insert("admin", member.value("id").toString() == userId);
                members.append(member);
            }
            record.insert("members", members);
            info.insert(id, record);
            state->setWorkgroupInfo(info);
        });
    });
}
