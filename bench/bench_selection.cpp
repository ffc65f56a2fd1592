// Latency of selection detection on X11: from the mouse-up another client sends to
// the listener's mouseUp, and to its startCopy (the 80 ms debounce later). Prints
// figures; asserts nothing. Run under an X server (xvfb-run).
//
// The gestures are sent through XTest from a connection of this program, as xdotool
// sends them, so that the moment of the release is known to the microsecond.
#include "BenchFigures.h"
#include "platform/SelectionListener.h"
#include "platform/Platform.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {


void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "bench_selection needs an X display\n");
        return 1;
    }
    Display* sender = XOpenDisplay(nullptr);
    if (!sender) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 40;

    SelectionListener listener;
    QElapsedTimer clock;
    double upAt = -1;
    double copyAt = -1;
    QObject::connect(&listener, &SelectionListener::mouseUp, [&] { upAt = clock.nsecsElapsed() / 1e6; });
    QObject::connect(&listener, &SelectionListener::startCopy, [&] { copyAt = clock.nsecsElapsed() / 1e6; });
    spin(200);

    std::vector<double> toUp;
    std::vector<double> toCopy;
    for (int i = 0; i < rounds; ++i) {
        const int x = 200 + (i % 10) * 100;
        const int y = 200 + (i % 5) * 100;
        XTestFakeMotionEvent(sender, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(sender, 1, True, CurrentTime);
        XFlush(sender);
        spin(30);
        XTestFakeMotionEvent(sender, -1, x + 40, y + 2, CurrentTime);
        XFlush(sender);
        spin(30);
        upAt = copyAt = -1;
        XTestFakeButtonEvent(sender, 1, False, CurrentTime);
        XFlush(sender);
        clock.start();
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&listener, &SelectionListener::startCopy, &loop, &QEventLoop::quit);
        timeout.start(1000);
        loop.exec();
        if (upAt >= 0)
            toUp.push_back(upAt);
        if (copyAt >= 0)
            toCopy.push_back(copyAt);
        // Apart from the next gesture, so that no double click is counted.
        spin(450);
    }
    XCloseDisplay(sender);

    const BenchFigures up = BenchFigures::of(toUp);
    const BenchFigures copy = BenchFigures::of(toCopy);
    std::printf("selection detection on X11, %d drags (%zu mouseUp, %zu startCopy seen)\n", rounds,
                toUp.size(), toCopy.size());
    std::printf("  release -> mouseUp:   median %6.2f ms  p90 %6.2f ms  max %6.2f ms   (budget: under 10 ms)\n",
                up.median, up.p90, up.max);
    std::printf("  release -> startCopy: median %6.2f ms  p90 %6.2f ms  max %6.2f ms   (baseline: 80 ms debounce, budget 80 + 10 ms)\n",
                copy.median, copy.p90, copy.max);
    return 0;
}
