// A Qt generic plugin that a bench loads into the application it times, whatever its
// build: QT_QPA_GENERIC_PLUGINS=benchheartbeat:FILE, with the folder above this plugin's
// own on QT_PLUGIN_PATH. The application makes it on its interface thread as it starts;
// from then on a timer there beats every 4 ms, and each gap between two beats of 6 ms or
// more is added to FILE as a line "END GAP" (in ns, END on the monotonic clock), so that
// the bench sees when and how long the interface stood still. Nothing is written while
// the interface keeps up.
#include <QGenericPlugin>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class Heartbeat : public QObject
{
public:
    Heartbeat(std::FILE* file)
        : m_file(file)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &Heartbeat::beat);
        m_last = nowNs();
        m_timer.start(4);
    }
    ~Heartbeat() override { std::fclose(m_file); }

private:
    void beat()
    {
        const qint64 now = nowNs();
        const qint64 gap = now - m_last;
        m_last = now;
        if (gap < 6000000)
            return;
        std::fprintf(m_file, "%lld %lld\n", static_cast<long long>(now), static_cast<long long>(gap));
        std::fflush(m_file);
    }

    std::FILE* m_file;
    QTimer m_timer;
    qint64 m_last = 0;
};

} // namespace

class HeartbeatPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "heartbeat.json")

public:
    // Loaded as "benchheartbeat:<log file>": Qt hands over what follows the colon.
    QObject* create(const QString& key, const QString& logPath) override
    {
        if (key.compare(QLatin1String("benchheartbeat"), Qt::CaseInsensitive) != 0 || logPath.isEmpty())
            return nullptr;
        std::FILE* file = std::fopen(logPath.toLocal8Bit().constData(), "w");
        return file ? new Heartbeat(file) : nullptr;
    }
};

#include "HeartbeatPlugin.moc"
