#pragma once

#include "state/SecretStore.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>

// Who is signed in on this device: identity, session and billing figures. The flows
// that sign in and read the profile assign the fields directly.
class User : public QObject
{
    Q_OBJECT
public:
    static User* instance();

    // "desktop-" and 32 hex digits, made once and kept in the user defaults.
    static QString deviceId();

    // Returns Ok when the choice holds; switching on fails without a secret store
    // (Unavailable) or when the user dismissed the store's question (Declined).
    SecretStore::Result setAutoLogin(bool on);
    bool loadAutoLogin();
    // An empty session is ignored: a refresh that answers without one keeps the old.
    void setSession(const QString& session);
    void clear();
    bool isSessionEmpty() const;

    // The session rests in this store, never in the auto-login record. Null means the
    // desktop secret store; tests put in their own.
    void setSecretStore(QSharedPointer<SecretStore> store);

    QString userName;
    QString userLogo;
    QString userEmail;
    QString apiToken;
    QString apiTokenId;
    QString userId;
    QString clientKey;
    QString session;
    double balance = -1.0;
    bool logined = false;
    QString chargeType;
    int discount = 0;
    int cost = 0;
    int prePayLimit = 0;
    int postPayLimit = 0;
    QString defaultWorkgroup;
    int loginType = 0;
    bool autoLogin = false;

private:
    User();
    SecretStore* secretStore();
    SecretStore::Result writeRecord();
    void forgetStoredSession(const QString& userId);
    static QString checkValue(const QString& session, const QString& userId, const QString& userName,
                              quint32 time, int loginType);

    QSharedPointer<SecretStore> m_secretStore;
};
