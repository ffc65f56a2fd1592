#pragma once

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

// Lets QML tests put an account into User ("$testAccount.set({...})") and cost records
// into State, as the controllers would, with the change signals the pages bind to.
class TestAccount : public QObject
{
    Q_OBJECT

public:
    explicit TestAccount(QObject* parent = nullptr);

    // Keys: "name", "email", "logo", "token", "balance", "chargeType",
    // "defaultWorkgroup", "loginType"; missing keys keep their value.
    Q_INVOKABLE void set(const QVariantMap& values);
    Q_INVOKABLE void clear();
    // Entries {"time": "yyyy-MM-dd", "cost": number}.
    Q_INVOKABLE void setBillHistory(const QVariantList& entries);
};
