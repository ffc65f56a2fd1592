#pragma once

#include <QEnableSharedFromThis>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <functional>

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

    // A cost_time of yyyymmdd read as a date (invalid when absent or malformed).
    static QDate costDate(int yyyymmdd);

private:
    static void storeApiToken(const QVariantMap& data);

    QSharedPointer<UserService> m_service;
    bool m_addTokenBusy = false;
};
