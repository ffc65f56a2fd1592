#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>

class SecretStore;

// Who is signed in on this device: identity, session and billing figures. The flows
// that sign in and read the profile assign the fields directly.
class User : public QObject
{
    Q_OBJECT
public:
    static User* instance();

    // "desktop-" and 32 hex digits, made once and kept in the user defaults.
    static QString deviceId();

    // Returns whether the choice holds: switching on fails without a secret store.
    bool setAutoLogin(bool on);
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
    bool writeRecord();
    void forgetStoredSession(const QString& userId);
    static QString checkValue(const QString& session, const QString& userId, const QString& userName,
                              quint32 time, int loginType);

    QSharedPointer<SecretStore> m_secretStore;
};
