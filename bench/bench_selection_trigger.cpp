// Selection to trigger in the real executable: the time from the mouse button's
// release at the end of a drag over text in another X client to the trigger window
// being mapped. The listener waits 80 ms before it copies; the goal is under 40 ms on
// top of that. Prints figures; asserts nothing. Run under an X server (xvfb-run).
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
#include <X11/extensions/XTest.h>

namespace {

constexpr int kRuns = 20;
constexpr int kDebounceMs = 80;

// The first 32 by 32 window mapped after the release, in ms, or -1.
double waitForTriggerMap(Display* display, const QElapsedTimer& clock, qint64 releasedNs)
{
    while (clock.nsecsElapsed() - releasedNs < 2000000000LL) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify)
                continue;
            const qint64 mappedNs = clock.nsecsElapsed();
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, event.xmap.window, &attributes) && attributes.width == 32
                && attributes.height == 32)
                return (mappedNs - releasedNs) / 1e6;
        }
        QTest::qWait(1);
    }
    return -1;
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
    qputenv("GLOSSAMER_API_BASE", service.baseUrl().toUtf8());
    qputenv("GLOSSAMER_MONITOR_BASE", service.baseUrl().toUtf8());
    qputenv("GLOSSAMER_WEB_BASE", service.baseUrl().toUtf8());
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
    std::vector<double> samples;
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
        const double ms = waitForTriggerMap(display, clock, releasedNs);
        if (ms < 0)
            ++missed;
        else
            samples.push_back(ms);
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

    if (samples.empty()) {
        std::printf("selection to trigger: no trigger in %d selections\n", kRuns);
        return 1;
    }
    std::sort(samples.begin(), samples.end());
    const double median = samples.size() % 2 ? samples[samples.size() / 2]
                                             : (samples[samples.size() / 2 - 1] + samples[samples.size() / 2]) / 2;
    std::printf("selection to trigger over %zu selections (%d missed): median %.1f ms, min %.1f ms, max %.1f ms\n",
                samples.size(), missed, median, samples.front(), samples.back());
    std::printf("  beyond the %d ms debounce: median %.1f ms (goal: under 40 ms, i.e. trigger within 120 ms)\n",
                kDebounceMs, median - kDebounceMs);
    return 0;
}
