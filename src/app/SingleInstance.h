#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QLocalServer;

// Keeps one instance per user session: a later start hands its request to the running
// instance and exits. With a sign-in link (the desktop starts a new process for every
// opened link, and the sign-in that waits for it lives in the first one) the link goes
// over; without one, the running instance is asked to show itself.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // key separates independent instances (tests); empty for the user's session.
    explicit SingleInstance(const QString& key = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // The first argument that is a link of the application's own scheme, or empty.
    static QString linkArgument(const QStringList& arguments);

    // True when a running instance accepted the link; the caller then exits.
    bool forward(const QString& link, int timeoutMs = 2000) const;
    // True when a running instance took the request to show itself; the caller exits.
    bool activate(int timeoutMs = 2000) const;
    // Starts accepting requests from later instances; only this user can connect. False
    // when another instance is listening: its channel is never taken over.
    bool listen();
    QString serverName() const { return m_serverName; }
    // Every link received reaches the receiver as a file-open event, the form in which
    // the desktop hands a link to the application that opens it.
    void deliverAsFileOpen(QObject* receiver);

signals:
    void linkReceived(const QUrl& url);
    void activationRequested();

private:
    bool send(const QByteArray& message, int timeoutMs) const;
    void onNewConnection();

    QString m_serverName;
    QLocalServer* m_server = nullptr;
};
