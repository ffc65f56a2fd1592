/*
 * Logs startup marks with the process's age, CPU time and resident memory, all read afresh on each
 * mark, to a logging category that is off by default. An event filter on the application marks
 * each window title's first show and expose; watch adds a one-shot first-frame mark and one at two
 * seconds of process age.
 */
#include "app/StartupTrace.h"

#include <QFile>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QSet>
#include <QTimer>

#include <ctime>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcStartup, "glossamer.startup", QtWarningMsg)

// Milliseconds since the process was started (its start time in /proc is counted in
// clock ticks since boot).
double sinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    const double startTicks = fields.at(19).toDouble();
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    // Both clocks count from boot, so their difference is the process's age.
    return (now.tv_sec + now.tv_nsec / 1e9) * 1000.0 - startTicks * 1000.0 / sysconf(_SC_CLK_TCK);
}

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Marks the first show and the first expose of each window.
class WindowWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Expose) && watched->isWindowType()) {
            const QByteArray what = (event->type() == QEvent::Show ? "shown: " : "exposed: ")
                + static_cast<QWindow*>(watched)->title().toUtf8();
            // The key joins the kind of event and the title, so windows sharing a title are marked
            // once between them.
            if (!m_seen.contains(what)) {
                m_seen.insert(what);
                StartupTrace::mark(what.constData());
            }
        }
        return false;
    }

private:
    QSet<QByteArray> m_seen;
};

} // namespace

void StartupTrace::watchWindows(QObject* application)
{
    if (enabled())
        application->installEventFilter(new WindowWatcher(application));
}

bool StartupTrace::enabled()
{
    return lcStartup().isInfoEnabled();
}

void StartupTrace::mark(const char* step)
{
    if (!enabled())
        return;
    timespec cpu {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    qCInfo(lcStartup, "%7.1f ms (CPU %6.1f ms) %6.1f MiB  %s", sinceProcessStart(),
           cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6, residentMiB(), step);
}

void StartupTrace::watch(QWindow* window)
{
    if (!enabled())
        return;
    if (auto* quick = qobject_cast<QQuickWindow*>(window)) {
        // Shared so the lambda can disconnect its own connection after the first frameSwapped; the
        // direct connection runs it in whichever thread emits that signal.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(quick, &QQuickWindow::frameSwapped, quick, [connection] {
            QObject::disconnect(*connection);
            mark("first frame");
        }, Qt::DirectConnection);
    }
    // At 1200 ms of age the wait is 800 ms; from 2000 ms on it is 0.
    const int wait = qMax(0, 2000 - static_cast<int>(sinceProcessStart()));
    QTimer::singleShot(wait, [] { mark("two seconds after start"); });
}
