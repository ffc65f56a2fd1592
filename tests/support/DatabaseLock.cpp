/*
 * Holds a SQLite lock from a separate helper program. The constructor starts the helper with the
 * file path and "exclusive" or "read". isHeld waits until the helper prints "locked", and release
 * closes the helper's input so it lets go and exits. Destruction also releases.
 */
#include "DatabaseLock.h"

#include <QElapsedTimer>

DatabaseLock::DatabaseLock(const QString& path, Kind kind)
{
    // Only the error channel is forwarded, so the helper's standard output stays readable here.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(GLOSSAMER_DB_LOCK_HOLDER_PATH),
                    {path, kind == Kind::Exclusive ? QStringLiteral("exclusive") : QStringLiteral("read")});
}

DatabaseLock::~DatabaseLock()
{
    release();
}

bool DatabaseLock::isHeld()
{
    QElapsedTimer waited;
    waited.start();
    QByteArray said;
    // Waits up to 60 s and stops early if the helper exits. Output is gathered across reads so
    // that a word split between two reads still matches. Once the lock is held, the answer is
    // remembered.
    while (!m_held && m_process.state() != QProcess::NotRunning && waited.elapsed() < 60000) {
        m_process.waitForReadyRead(100);
        said += m_process.readAll();
        m_held = said.contains("locked");
    }
    return m_held;
}

void DatabaseLock::release()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Its input closing is its sign to let go.
    m_process.closeWriteChannel();
    // The helper gets 30 s to exit before it is killed.
    if (!m_process.waitForFinished(30000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
    m_held = false;
}
