#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QLocalServer;

// Hands a sign-in link given on the command line to the instance that is already
// running: the desktop starts a new process for every opened link, and the sign-in
// that waits for it lives in the first one.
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
    // Starts accepting links from later instances; only this user can connect.
    bool listen();
    QString serverName() const { return m_serverName; }
    // Every link received reaches the receiver as a file-open event, the form in which
    // the desktop hands a link to the application that opens it.
    void deliverAsFileOpen(QObject* receiver);

signals:
    void linkReceived(const QUrl& url);

private:
    void onNewConnection();

    QString m_serverName;
    QLocalServer* m_server = nullptr;
};
