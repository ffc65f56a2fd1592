/*
 * Starts Xvfb in a child process through sh, learns the display number it chose, and stops it on
 * destruction. The constructor blocks until the number is known or the server exits. On any
 * failure display() stays empty, and isRunning() and errorText() build on that.
 */
#include "TestXServer.h"

#include <QFile>
#include <QTest>

TestXServer::TestXServer(const QStringList& arguments)
{
    if (!m_dir.isValid())
        return;
    // Xvfb picks a free display and writes its number once clients may connect.
    const QString numberFile = m_dir.filePath("display");
    // The shell opens descriptor 3 on the number file ($0) and execs Xvfb, so the QProcess is the
    // server itself; extra arguments arrive as "$@".
    QStringList shell { "-c", "exec Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x24 \"$@\" 3>\"$0\"",
                        numberFile };
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start("sh", shell + arguments);
    if (!m_process.waitForStarted(10000))
        return;
    QFile file(numberFile);
    // A server that never tells its number leaves the display empty, which callers check.
    (void)QTest::qWaitFor([&] {
        if (m_process.state() == QProcess::NotRunning)
            return true;
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray number = file.readAll().trimmed();
        file.close();
        if (!number.isEmpty())
            m_display = ":" + QString::fromLatin1(number);
        return !m_display.isEmpty();
    }, 30000);
    // Clears any display number read just before the server exited, so isRunning() and display()
    // report the failure.
    if (m_process.state() == QProcess::NotRunning)
        m_display.clear();
}

TestXServer::~TestXServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

bool TestXServer::isRunning() const
{
    return !m_display.isEmpty() && m_process.state() == QProcess::Running;
}

QString TestXServer::errorText() const
{
    if (m_process.error() == QProcess::FailedToStart)
        return QStringLiteral("Xvfb could not be started");
    return QStringLiteral("Xvfb did not report a display");
}
