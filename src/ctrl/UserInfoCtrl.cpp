#include "ctrl/UserInfoCtrl.h"

#include "service/UserService.h"
#include "state/State.h"
#include "state/User.h"

#include <QDate>

namespace {

const QString Null = QStringLiteral("null");

} // namespace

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
    fetchUserInfo([](bool) {});
    fetchBillInfo();
    fetchApiToken([](bool, const QString&) {});
    fetchUserWorkGroup();
}

void UserInfoCtrl::fetchUserInfo(const std::function<void(bool)>& callback)
{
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
        const QVariantMap previous = state->workgroupInfo();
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
                info.insert(id, QVariantMap{{"name", tr("我自己")}, {"type", "$myself"}, {"id", id}});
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
                record.insert("members", QVariant());
                record.insert("ips", QVariant());
                info.insert(groupId, record);
                if (firstWorkgroup.isEmpty())
                    firstWorkgroup = groupId;
            }
        }
        state->setWorkgroupInfo(info);
        state->m_workgroupCurId = firstWorkgroup;
        emit state->workgroupCurIdChange();
        self->fetchWorkgroup(firstWorkgroup);
    });
}

void UserInfoCtrl::fetchApiToken(const std::function<void(bool, QString)>& callback)
{
    const User* user = User::instance();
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
        if (token.isEmpty() || token == Null) {
            self->addApiToken();
            return;
        }
        const User* user = User::instance();
        self->m_service->updateToken(user->userId, user->apiToken, user->apiTokenId,
                                     [](bool ok, const QVariantMap& data) {
                                         if (ok)
                                             storeApiToken(data);
                                     });
    });
}

void UserInfoCtrl::addApiToken()
{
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
        self->m_addTokenBusy = false;
    });
}

void UserInfoCtrl::fetchUserWorkGroup()
{
    m_service->fetchUserWorkgroup([](bool ok, const QVariantMap& data) {
        if (!ok)
            return;
        User::instance()->defaultWorkgroup = data.value("default_workgroup_id").toString();
        emit State::instance()->userDefaultWorkgroupChange();
    });
}

void UserInfoCtrl::updateDefaultWorkgroup(const QString& id)
{
    m_service->updateDefaultWorkgroup(id, [id](bool ok, const QVariantMap&) {
        if (!ok)
            return;
        User::instance()->defaultWorkgroup = id;
        emit State::instance()->userDefaultWorkgroupChange();
    });
}

void UserInfoCtrl::sendBindEmailCode(const QString& email)
{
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
    return QDate(t / 10000, (t % 10000) / 100, t % 100);
}

void UserInfoCtrl::fetchUserCostRecord(const QString& queryType, int startTime, int endTime)
{
    State* state = State::instance();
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
        state->m_userBillHistory = entries;
        emit state->userBillHistoryChange(0);
    });
}

void UserInfoCtrl::fetchWorkgroup(const QString& id)
{
    if (id.isEmpty())
        return;
    const QWeakPointer<UserInfoCtrl> weak = sharedFromThis().toWeakRef();
    m_service->fetchWorkgroupInfo(id, [weak](bool ok, const QVariantMap& data) {
        if (!weak.toStrongRef() || !ok || data.value("name").toString().isEmpty())
            return;
        const QString ownId = User::instance()->userId;
        const QString adminId = data.value("admin_user_id").toString();
        QVariantList members;
        for (const QVariant& element : data.value("member_list").toList()) {
            const QVariantMap member = element.toMap();
            const QString memberId = member.value("user_id").toString();
            members.append(QVariantMap{{"id", memberId},
                                       {"name", member.value("user_name").toString()},
                                       {"self", memberId == ownId},
                                       {"admin", memberId == adminId}});
        }
        QVariantList ips;
        for (const QVariant& ip : data.value("ip_list").toList())
            ips.append(ip.toString());
        State* state = State::instance();
        QVariantMap info = state->workgroupInfo();
        const QString key = data.value("id").toString();
        QVariantMap record = info.value(key).toMap();
        if (!info.contains(key))
            record.insert("name", data.value("name").toString());
        record.insert("members", members);
        record.insert("ips", ips);
        record.insert("adminName", data.value("admin_user_name").toString());
        record.insert("adminId", adminId);
        record.insert("selfAdmin", ownId == adminId);
        info.insert(key, record);
        state->setWorkgroupInfo(info);
    });
}
