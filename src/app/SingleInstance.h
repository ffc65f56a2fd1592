#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QLocalServer;
class QLocalSocket;

// Keeps one instance per user session: a later start hands its request to the running
// instance and exits. With a sign-in link (the desktop starts a new process for every
// opened link, and the sign-in that waits for it lives in the first one) the link goes
// over; without one, the running instance is asked to show itself.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // key separates independent instances (tests); empty for the user's session.
    // The channel lives in channelFolder(); without one there is no channel.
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
    // The channel's socket path, empty when no folder of ours alone could be found.
    QString serverName() const { return m_serverName; }
    // $XDG_RUNTIME_DIR, else a folder of our own under the temporary folder, created
    // with mode 0700; either is used only when it is a real folder of this user that
    // nobody else can enter. Empty, with the reason, otherwise.
    static QString channelFolder(QString* why);
    // Every link received reaches the receiver as a file-open event, the form in which
    // the desktop hands a link to the application that opens it.
    void deliverAsFileOpen(QObject* receiver);

signals:
    void linkReceived(const QUrl& url);
    void activationRequested();

private:
    bool send(const QByteArray& message, int timeoutMs) const;
    // Whether the connected socket's other end runs as this user.
    static bool peerIsThisUser(const QLocalSocket& socket, QString* why);
    void onNewConnection();

    QString m_serverName;
    QLocalServer* m_server = nullptr;
};
