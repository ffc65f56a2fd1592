// How long reading PRIMARY holds up the interface thread: a 1 ms heartbeat on that
// thread measures its longest gap while another X client's selection is captured, for
// a few words (the baseline) and for a 3.9 MiB text, whole or in pieces. Prints
// figures; asserts nothing. Run under an X server (xvfb-run); start CPU burners beside
// it to see the figures under load.
#include "BenchFigures.h"
#include "platform/Platform.h"
#include "platform/x11/X11Platform.h"

#include "SelectionOwner.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Beats every ms on the interface thread and keeps the longest gap between two beats.
class Heartbeat
{
public:
    Heartbeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    // Waits for the next beat, so that a stall up to now counts, then stops.
    double stopMs()
    {
        QEventLoop loop;
        QObject::connect(&m_timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        loop.exec();
        m_timer.stop();
        return m_longest / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};


// Valid UTF-8 of this many bytes, with characters of two and three bytes.
QByteArray textOfSize(int size)
{
    const QByteArray unit = QString::fromUtf8("wörd 中文 ").toUtf8();
    QByteArray text;
    text.reserve(size);
    while (text.size() + unit.size() <= size)
        text.append(unit);
    return text.leftJustified(size, 'x');
}

struct Case
{
    const char* name;
    QByteArray text;
    SelectionOwner::Answer answer;
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 2 && qstrcmp(argv[1], SelectionOwner::Argument) == 0)
        return SelectionOwner::run(argc, argv);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    auto* platform = qobject_cast<X11Platform*>(Platform::instance());
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !platform) {
        std::fprintf(stderr, "bench_selection_read needs an X display\n");
        return 1;
    }
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 10;

    const QByteArray large = textOfSize(int(3.9 * 1024 * 1024));
    SelectionOwner::Answer whole;
    whole.transfer = SelectionOwner::Answer::Transfer::Whole;
    SelectionOwner::Answer pieces;
    pieces.transfer = SelectionOwner::Answer::Transfer::Pieces;
    pieces.pieceBytes = 256 * 1024;
    const Case cases[] = {
        { "a few words (baseline)", QByteArray("a few words"), whole },
        { "3.9 MiB in one property", large, whole },
        { "3.9 MiB in 256 KiB pieces", large, pieces },
    };

    std::printf("longest stall of the interface thread while PRIMARY is read, %d captures each\n", rounds);
    Heartbeat heartbeat;
    BenchFigures baseline;
    for (const Case& c : cases) {
        SelectionOwner owner;
        if (!owner.start() || !owner.ownPrimary(c.text, c.answer)) {
            std::fprintf(stderr, "the selection owner did not start\n");
            return 1;
        }
        std::vector<double> stalls;
        std::vector<double> reads;
        int wrong = 0;
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer clock;
            heartbeat.start();
            clock.start();
            // An event loop that only waits: QTest::qWaitFor sleeps between its rounds,
            // which the heartbeat would count as stalls.
            QEventLoop loop;
            QObject::connect(platform, &Platform::captureEnded, &loop, &QEventLoop::quit);
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            platform->captureSelection(Platform::Selection::Current);
            if (platform->isCapturePending())
                loop.exec();
            reads.push_back(clock.nsecsElapsed() / 1e6);
            stalls.push_back(heartbeat.stopMs());
            if (platform->capturedSelection().size() != QString::fromUtf8(c.text).size())
                ++wrong;
            platform->cancelCapture();
        }
        const BenchFigures stall = BenchFigures::of(stalls);
        const BenchFigures read = BenchFigures::of(reads);
        if (&c == &cases[0])
            baseline = stall;
        std::printf("  %-28s stall median %6.2f ms  max %6.2f ms   (baseline median %6.2f, max %6.2f)"
                    "   read median %7.2f ms%s\n",
                    c.name, stall.median, stall.max, baseline.median, baseline.max, read.median,
                    wrong ? "   SOME READS FAILED" : "");
    }

    // What decoding the whole value in one step costs, for comparison with the stalls.
    std::vector<double> decodes;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        const QString text = QString::fromUtf8(large);
        decodes.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::printf("  the whole 3.9 MiB decoded in one step: median %.2f ms\n", BenchFigures::of(decodes).median);
    return 0;
}
