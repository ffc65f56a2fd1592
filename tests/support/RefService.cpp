/*
 * Runs the reference service as a child process with port 0, a database in its own temporary
 * folder and test controls, then waits for its ready line to learn the address it took; stop() and
 * the destructor end it.
 */
#include "RefService.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

RefService::RefService() = default;

RefService::~RefService()
{
    stop();
}

QString RefService::programPath()
{
#ifdef GLOSSAMER_REFSERVICE_PATH
    return QStringLiteral(GLOSSAMER_REFSERVICE_PATH);
#else
    return QString();
#endif
}

bool RefService::makeCertificate(const QTemporaryDir& dir, QString* cert, QString* key)
{
    *cert = dir.filePath(QStringLiteral("cert.pem"));
    *key = dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", *key, "-out",
                                              *cert, "-days", "1", "-subj", "/CN=127.0.0.1"});
    // Succeeds only if openssl ends within 30 seconds with exit status 0; the output paths are set
    // even when it fails.
    return openssl.waitForFinished(30000) && openssl.exitCode() == 0;
}

bool RefService::start(const QStringList& extraArguments)
{
    // Fails when no program path was built in or the temporary folder could not be made.
    if (programPath().isEmpty() || !m_dir.isValid())
        return false;
    QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                          m_dir.filePath(QStringLiteral("refservice.db")), QStringLiteral("--test-controls"),
                          QStringLiteral("--exit-with-stdin")};
    arguments += extraArguments;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(programPath(), arguments);
    if (!m_process.waitForStarted(10000))
        return false;

    // The service prints "refservice ready <url>" once it accepts connections.
    QByteArray output;
    const QDeadlineTimer deadline(15000);
    static const QRegularExpression ready(QStringLiteral("refservice ready (\\S+):(\\d+)"));
    // Output is gathered across reads because the ready line may arrive in pieces; the loop gives
    // up after 15 seconds or once the service exits, and stop() then cleans up.
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(100);
        output += m_process.readAllStandardOutput();
        const auto match = ready.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            m_port = match.captured(2).toInt();
            m_baseUrl = match.captured(1) + QLatin1Char(':') + match.captured(2);
            return true;
        }
    }
    stop();
    return false;
}

void RefService::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // Kills the process if it has not ended three seconds after terminate(); calling stop() on a
    // process already ended does nothing.
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool RefService::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

void RefService::pointClientHere() const
{
    const QByteArray base = m_baseUrl.toUtf8();
    // qputenv sets this process's environment, which programs it starts afterwards inherit.
    qputenv("GLOSSAMER_API_BASE", base);
    qputenv("GLOSSAMER_MONITOR_BASE", base);
    qputenv("GLOSSAMER_WEB_BASE", base);
}
