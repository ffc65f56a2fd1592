// Selection to trigger in the real executable: the time from the mouse button's
// release at the end of a drag over text in another X client to the trigger window
// being mapped, and to the trigger's first frame being on the screen (its blue seen
// there). The listener waits 80 ms before it reads the selection; the goal is the
// trigger drawn within 100 ms of the release at the median, under 140 ms at most.
// Prints figures; asserts nothing. Run under an X server (xvfb-run).
#include "AppDriver.h"
#include "AppProcess.h"
#include "RefService.h"
#include "RefServiceControl.h"
#include "SelectionSource.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

// After the Qt headers: X11 macros clash with Qt names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

constexpr int kRuns = 40;
constexpr int kDebounceMs = 80;
constexpr double kGoalMedianMs = 100;
constexpr double kGoalMaxMs = 140;

struct Sample
{
    double mappedMs = -1;
    double drawnMs = -1;
};

// Whether the screen shows the trigger's blue at this point.
bool showsTrigger(Display* display, int x, int y)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return false;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    const int red = int((pixel >> 16) & 0xff);
    const int blue = int(pixel & 0xff);
    return blue > 150 && red < 60;
}

// The first 32 by 32 window mapped after the release, then the trigger's colour on
// the screen where it lies; times in ms after the release, -1 for none.
Sample waitForTrigger(Display* display, const QElapsedTimer& clock, qint64 releasedNs)
{
    Sample sample;
    QPoint at;
    while (clock.nsecsElapsed() - releasedNs < 2000000000LL) {
        while (sample.mappedMs < 0 && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify)
                continue;
            const qint64 mappedNs = clock.nsecsElapsed();
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, event.xmap.window, &attributes) && attributes.width == 32
                && attributes.height == 32) {
                sample.mappedMs = (mappedNs - releasedNs) / 1e6;
                // Clear of the glass drawn in the middle.
                at = QPoint(attributes.x + 3, attributes.y + 3);
            }
        }
        if (sample.mappedMs >= 0 && showsTrigger(display, at.x(), at.y())) {
            sample.drawnMs = (clock.nsecsElapsed() - releasedNs) / 1e6;
            return sample;
        }
        QTest::qWait(sample.mappedMs >= 0 ? 0 : 1);
    }
    return sample;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void moveTo(Display* display, int x, int y)
{
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XFlush(display);
}

void button(Display* display, bool down)
{
    XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
    XFlush(display);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], SelectionSource::Argument) == 0)
        return SelectionSource::run(argc, argv);
    QApplication app(argc, argv);

    RefService service;
    if (!service.start()) {
        std::fprintf(stderr, "the reference service did not start\n");
        return 1;
    }
    RefServiceControl control(service.baseUrl());
    const QString user = "bench" + QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000);
    const QString password = "Bench-select-9";
    control.addUser(user, user + "@example.invalid", password);
    QTemporaryDir scratch;
    const QString mapPath = scratch.filePath("items.json");
    service.pointClientHere();
    qputenv("GLOSSAMER_TEST_ITEM_MAP", mapPath.toUtf8());

    AppProcess glossamer;
    AppDriver driver(glossamer, mapPath);
    glossamer.start();
    const QString window = glossamer.waitForWindow("^Glossamer$");
    driver.setMainWindow(window);
    if (window.isEmpty() || !driver.fill({"subPageLoader", "nameInput"}, user)
        || !driver.fill({"subPageLoader", "passwdInput"}, password) || !driver.click({"loginButton"})
        || !driver.waitItem("mainWindow", {"textTransPage", "inputArea"}, 15000).found
        || !driver.click({"sidebar", "selectSwitch"})) {
        std::fprintf(stderr, "could not sign in and switch selection translation on\n");
        return 1;
    }
    QSettings settings(glossamer.settingsPath(), QSettings::IniFormat);
    driver.waitFor([&] {
        settings.sync();
        return settings.value("copy_trans").toString() == "1";
    }, 5000);

    SelectionSource source;
    const QString text = QStringLiteral("good morning everyone");
    if (!source.show(text)) {
        std::fprintf(stderr, "the other application did not come up\n");
        return 1;
    }

    Display* display = XOpenDisplay(nullptr);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    QElapsedTimer clock;
    clock.start();
    std::vector<double> mapped;
    std::vector<double> drawn;
    int missed = 0;
    for (int i = 0; i < kRuns; ++i) {
        const int y = source.y();
        moveTo(display, source.xAt(0), y);
        button(display, true);
        moveTo(display, (source.xAt(0) + source.xAt(text.size())) / 2, y);
        moveTo(display, source.xAt(text.size()), y);
        QTest::qWait(30);
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
        }
        const qint64 releasedNs = clock.nsecsElapsed();
        button(display, false);
        const Sample sample = waitForTrigger(display, clock, releasedNs);
        if (sample.drawnMs < 0) {
            ++missed;
        } else {
            mapped.push_back(sample.mappedMs);
            drawn.push_back(sample.drawnMs);
        }
        // A click elsewhere on the line closes the trigger; then a pause longer than
        // a double click.
        QTest::qWait(200);
        moveTo(display, source.xAt(2), y);
        button(display, true);
        button(display, false);
        QTest::qWait(600);
    }
    XCloseDisplay(display);
    source.close();
    glossamer.stop();

    if (drawn.empty()) {
        std::printf("selection to trigger: no trigger in %d selections\n", kRuns);
        return 1;
    }
    std::printf("selection to trigger over %zu selections (%d missed), the listener's debounce %d ms:\n",
                drawn.size(), missed, kDebounceMs);
    std::printf("  mapped: median %.1f ms, min %.1f ms, max %.1f ms\n", median(mapped),
                *std::min_element(mapped.begin(), mapped.end()), *std::max_element(mapped.begin(), mapped.end()));
    std::printf("  drawn:  median %.1f ms, min %.1f ms, max %.1f ms (goal: median under %.0f ms, max under %.0f ms)\n",
                median(drawn), *std::min_element(drawn.begin(), drawn.end()),
                *std::max_element(drawn.begin(), drawn.end()), kGoalMedianMs, kGoalMaxMs);
    std::printf("  beyond the debounce: drawn at the median %.1f ms later\n", median(drawn) - kDebounceMs);
    return 0;
}
