#pragma once

#include <future>
#include <thread>

// Start-up work that would otherwise hold up the user-interface thread, begun at once on
// a thread of its own: fontconfig reads its configuration and font caches while the
// application object is built; once that exists the session bus is connected (the
// accessibility bridge asks for it while the first page is made, and waits) and the
// image format plugins are loaded (the first picture asks for them). All three are
// safe to use from any thread.
class StartupWarmUp
{
public:
    StartupWarmUp();
    // Joins the thread; what needs the application is skipped if it never came.
    ~StartupWarmUp();

    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

    // The application object exists from now until finish() returns.
    void applicationReady();
    // Waits for the thread; call before the application object goes.
    void finish();

private:
    std::promise<bool> m_application;
    bool m_applicationTold = false;
    std::thread m_thread;
};
