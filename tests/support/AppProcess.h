#pragma once

#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>

// The real glossamer executable in a profile of its own (settings, data and the
// single-instance channel), for tests that drive the whole application.
class AppProcess
{
public:
    AppProcess();
    ~AppProcess();

    QString profileDir() const { return m_home.path(); }
    // The settings file the application reads and writes.
    QString settingsPath() const;
    QProcessEnvironment environment() const;
    // A variable for the next start, beside the profile's own.
    void setEnvironmentValue(const QString& name, const QString& value) { m_extra.insert(name, value); }

    // This build's executable unless another is named (a benchmark comparing builds).
    void start(const QStringList& arguments = {}, const QString& program = QString());
    // Another process of the same profile, as the desktop would start for a link.
    int runSecond(const QStringList& arguments, int timeoutMs = 15000);
    void stop();
    QProcess& process() { return m_process; }

    // X11 id of the first visible window of this process whose name matches the
    // pattern, or empty when none shows up in time or the process ends first. The
    // ceiling is generous: a start on a loaded machine takes its time.
    QString waitForWindow(const QString& namePattern, int timeoutMs = 60000);
    static QRect windowGeometry(const QString& windowId);
    // Asks the window to close, as a window manager's close button does.
    static bool closeWindow(const QString& windowId);
    // Whether the window is mapped (shown).
    static bool isWindowShown(const QString& windowId);

private:
    QTemporaryDir m_home;
    QString m_instanceKey;
    QProcess m_process;
    QProcessEnvironment m_extra;
};
