#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs the local reference service for one test: a free loopback port, a database in
// a temporary folder, test controls on. Stops it on destruction.
class RefService
{
public:
    RefService();
    ~RefService();

    // Extra arguments go after the standard ones (for example --cert/--key).
    bool start(const QStringList& extraArguments = {});
    void stop();

    bool isRunning() const;
    int port() const { return m_port; }
    qint64 processId() const { return m_process.processId(); }
    // "http://127.0.0.1:PORT" (or https), no trailing slash.
    QString baseUrl() const { return m_baseUrl; }
    QString dataDir() const { return m_dir.path(); }
    // Points the client's service, monitoring and web addresses (this process and the
    // programs it starts) at this service.
    void pointClientHere() const;

    static QString programPath();
    // A throw-away self-signed certificate for 127.0.0.1 and its key, in `dir`, for
    // starting the service with --cert and --key.
    static bool makeCertificate(const QTemporaryDir& dir, QString* cert, QString* key);

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_baseUrl;
};
