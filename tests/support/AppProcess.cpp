#include "AppProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <QUuid>

AppProcess::AppProcess()
    : m_instanceKey(QUuid::createUuid().toString(QUuid::Id128).left(12))
{
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
}

AppProcess::~AppProcess()
{
    stop();
}

QString AppProcess::settingsPath() const
{
    return m_home.path() + "/config/Glossamer/UserDefaults.ini";
}

QProcessEnvironment AppProcess::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_home.path());
    env.insert("XDG_CONFIG_HOME", m_home.path() + "/config");
    env.insert("XDG_DATA_HOME", m_home.path() + "/data");
    env.insert("XDG_CACHE_HOME", m_home.path() + "/cache");
    env.insert("GLOSSAMER_INSTANCE_KEY", m_instanceKey);
    return env;
}

void AppProcess::start(const QStringList& arguments)
{
    m_process.setProcessEnvironment(environment());
    m_process.start(QStringLiteral(GLOSSAMER_APP_PATH), arguments);
    m_process.waitForStarted();
}

int AppProcess::runSecond(const QStringList& arguments, int timeoutMs)
{
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.setProcessEnvironment(environment());
    second.start(QStringLiteral(GLOSSAMER_APP_PATH), arguments);
    // Keep our own event loop turning: the test process may be the one receiving.
    QElapsedTimer timer;
    timer.start();
    while (second.state() != QProcess::NotRunning && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        second.waitForFinished(10);
    }
    if (second.state() != QProcess::NotRunning) {
        second.kill();
        second.waitForFinished();
        return -999;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -998;
}

void AppProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QString AppProcess::waitForWindow(const QString& namePattern, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        QProcess xdotool;
        xdotool.start("xdotool", {"search", "--all", "--onlyvisible", "--pid",
                                  QString::number(m_process.processId()), "--name", namePattern});
        xdotool.waitForFinished();
        const QString out = QString::fromLocal8Bit(xdotool.readAllStandardOutput()).trimmed();
        if (!out.isEmpty())
            return out.split('\n').first();
        QThread::msleep(100);
    }
    return QString();
}

QRect AppProcess::windowGeometry(const QString& windowId)
{
    QProcess xdotool;
    xdotool.start("xdotool", {"getwindowgeometry", "--shell", windowId});
    xdotool.waitForFinished();
    const QString out = QString::fromLocal8Bit(xdotool.readAllStandardOutput());
    auto field = [&out](const char* name) {
        const QRegularExpression re(QStringLiteral("^%1=(-?\\d+)$").arg(name),
                                    QRegularExpression::MultilineOption);
        return re.match(out).captured(1).toInt();
    };
    return QRect(field("X"), field("Y"), field("WIDTH"), field("HEIGHT"));
}
