#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// An X server of the test's own (Xvfb on a free display), for what the shared
// display cannot show: a server built without some extension, for example.
class TestXServer
{
public:
    // Extra Xvfb arguments, such as {"-extension", "RECORD"}. Waits until the
    // server accepts clients.
    explicit TestXServer(const QStringList& arguments = {});
    ~TestXServer();

    bool isRunning() const;
    // ":N", empty when the server did not start.
    QString display() const { return m_display; }
    // Why it did not start.
    QString errorText() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_display;
};
