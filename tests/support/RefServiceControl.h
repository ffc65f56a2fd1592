#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class QNetworkAccessManager;

// A blocking client for the reference service's test controls.
class RefServiceControl
{
public:
    explicit RefServiceControl(const QString& baseUrl);
    ~RefServiceControl();

    // Fault on the next `count` requests to `path`; see the service's fault fields.
    void fault(const QString& path, const QJsonObject& fault, int count = 1);
    // An envelope reply with the given status (the path answers it instead of its own).
    void envelopeStatus(const QString& path, int status, const QString& error, const QString& message,
                        int count = 1);
    // A reply whose "header"."ret_code" is the given code.
    void retCode(const QString& path, const QString& retCode, const QString& message, int count = 1);
    void reply(const QString& path, const QJsonObject& reply, int count = 1);
    void delay(const QString& path, int delayMs, int count = 1);
    void reset();

    QString addUser(const QString& name, const QString& email, const QString& password, bool enabled = true);
    QString loginCode(const QString& userName);
    QString verifyCode(const QString& email);
    void expireSession(const QString& session);
    bool sessionValid(const QString& session);

    // What the service received on a path (all paths when empty), oldest first: its
    // latest requests, with each secret (password, session, token, code) in the form
    // masked() gives.
    QJsonArray received(const QString& path = QString());
    QString masked(const QString& secret);
    QJsonArray telemetry();

    QJsonObject get(const QString& pathAndQuery);
    QJsonObject post(const QString& path, const QJsonObject& body);

private:
    QString m_baseUrl;
    QNetworkAccessManager* m_manager;
};
