/*
 * Writes test account values straight into the User singleton and bill entries into State, then
 * emits the State signals that pages bind to. Assigning the fields directly notifies nothing by
 * itself.
 */
#include "TestAccount.h"

#include "state/State.h"
#include "state/User.h"

#include <QDate>

TestAccount::TestAccount(QObject* parent)
    : QObject(parent)
{
}

void TestAccount::set(const QVariantMap& values)
{
    User* user = User::instance();
    // Each key falls back to the field's current value, so set({"balance": 5}) changes only the
    // balance. A value of the wrong type converts to an empty string or to zero.
    user->userName = values.value("name", user->userName).toString();
    user->userEmail = values.value("email", user->userEmail).toString();
    user->userLogo = values.value("logo", user->userLogo).toString();
    user->apiToken = values.value("token", user->apiToken).toString();
    user->balance = values.value("balance", user->balance).toDouble();
    user->chargeType = values.value("chargeType", user->chargeType).toString();
    user->defaultWorkgroup = values.value("defaultWorkgroup", user->defaultWorkgroup).toString();
    user->loginType = values.value("loginType", user->loginType).toInt();
    // All five signals are sent even when no value changed, so every binding reads its value
    // again.
    State* state = State::instance();
    state->emitUserInfoChange();
    emit state->userBalanceChange();
    emit state->userChargeTypeChange();
    emit state->userDefaultWorkgroupChange();
    emit state->userLoginTypeChange();
}

void TestAccount::clear()
{
    // Calling set({}) after clear keeps the cleared values and only sends the change signals.
    User::instance()->clear();
    set({});
}

void TestAccount::setBillHistory(const QVariantList& entries)
{
    QVariantList history;
    for (const QVariant& entry : entries) {
        const QVariantMap map = entry.toMap();
        // A time not in ISO yyyy-MM-dd form gives an invalid QDate, and a missing cost becomes 0.
        history.append(QVariantMap{{"time", QDate::fromString(map.value("time").toString(), Qt::ISODate)},
                                   {"cost", map.value("cost").toDouble()}});
    }
    // Replaces the whole history rather than appending to it.
    State::instance()->m_userBillHistory = history;
    emit State::instance()->userBillHistoryChange(0);
}
