#pragma once

#include <QEnableSharedFromThis>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

#include "service/RequestCallback.h"

class UserService;

// Behind the user page: profile, bill entities, API token, default bill entity,
// e-mail binding and cost records. What it learns goes to User and State and
// outlives the controller.
class UserInfoCtrl : public QObject, public QEnableSharedFromThis<UserInfoCtrl>
{
    Q_OBJECT
public:
    explicit UserInfoCtrl(QObject* parent = nullptr);
    ~UserInfoCtrl() override;

    void mounted();

    void fetchUserInfo(const std::function<void(bool)>& callback);
    void fetchBillInfo();
    void fetchApiToken(const std::function<void(bool, QString)>& callback);
    void fetchUserWorkGroup();
    void addApiToken();
    void fetchWorkgroup(const QString& id);

    // Actions.
    void updateApiToken();
    void updateDefaultWorkgroup(const QString& id);
    void sendBindEmailCode(const QString& email);
    void updateEmail(const QString& email, const QString& code);
    // Dates are yyyymmdd integers.
    void fetchUserCostRecord(const QString& queryType, int startTime, int endTime);

    // Workgroup actions. Removals and the transfer ask first; additions end with
    // retcode 500 (or 501 for a user that does not exist).
    void addWorkgroup(const QString& name);
    void rmWorkgroup(const QString& id, const QString& name);
    void addWorkgroupMem(const QString& id, const QString& userName);
    void addWorkgroupIP(const QString& id, const QString& ip);
    void rmWorkgroupMem(const QString& id, const QString& userName);
    void rmWorkgroupIP(const QString& id, const QString& ip);
    void updateWorkgroupAdmin(const QString& id, const QString& userId, const QString& userName);

    // A cost_time of yyyymmdd read as a date (invalid when absent or malformed).
    static QDate costDate(int yyyymmdd);

private:
    static void storeApiToken(const QVariantMap& data);
    static QVariantList memberRecords(const QVariantList& wireMembers, const QString& adminId);
    // Merges a workgroup reply and fields into State's record of the group (one already
    // held keeps its name); the group's key, null for a reply without a name.
    static QString storeWorkgroup(const QVariantMap& data, QVariantMap fields);
    using RemoveCall = void (UserService::*)(const QString&, const QString&, RequestCallback);
    void rmFromWorkgroup(const QString& question, const QString& id, const QString& value, RemoveCall remove);
    // Runs only while the controller lives; the dialog may outlast the page.
    void askThen(const QString& question, std::function<void(UserInfoCtrl*)> sure);

    QSharedPointer<UserService> m_service;
    bool m_addTokenBusy = false;
    // Counts the reads and changes of the default workgroup: an answer to a read that a
    // later read or change overtook is stale.
    int m_defaultWorkgroupAsks = 0;
};
