#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>

#include "TestXServer.h"

struct xcb_connection_t;

// A small desktop of the test's own: an X server with one screen of the given size and
// a window manager: openbox, which frames, places and focuses windows as a user's does,
// or the tests' own (tests/helpers/frame_answer_wm.cpp), which answers the question of
// the frame it draws as the test says and tells each question it gets.
// The X helpers of the test support (xdotool, AppProcess) reach it once `enter()` has
// pointed DISPLAY at it; `leave()` (and the destructor) point it back.
class TestDesktop
{
public:
    // Whether openbox is installed; tests that need it skip without it.
    static bool windowManagerInstalled();

    struct WindowManager
    {
        static WindowManager openbox();
        // The tests' own, with its arguments (--frame, --answer, --late-ms, --unlisted).
        static WindowManager frameAnswering(const QStringList& arguments);
        QString program;
        QStringList arguments;
        bool tells = false;
    };

    explicit TestDesktop(const QSize& screen, const WindowManager& manager = WindowManager::openbox());
    ~TestDesktop();

    // Waits until the window manager runs and manages the screen.
    bool start();
    QString errorText() const { return m_error; }
    QString display() const { return m_server.display(); }
    QSize screenSize() const { return m_size; }

    void enter();
    void leave();

    // The work area the window manager gives to windows (_NET_WORKAREA), else the screen.
    QRect workArea() const;
    // The window with its frame (_NET_FRAME_EXTENTS) in root coordinates; the window
    // alone when it has no frame. (Asked on the display the desktop was entered on.)
    QRect frameGeometry(const QString& windowId) const;
    // What the screen shows.
    QImage grab() const;

    // Asks the window manager to maximise the window, as the title bar's button does,
    // and waits until it has.
    bool maximise(const QString& windowId);
    // A dock along the bottom of the screen, `height` high, that keeps windows off its
    // strip as a panel does (_NET_WM_STRUT_PARTIAL); waits until the work area leaves it
    // out. 0 takes the dock away and waits until the work area is the screen again.
    bool setBottomDock(int height);
    // Says the work area is `area`, as a desktop may for a moment (the window manager
    // keeps it until the docks change).
    bool setWorkArea(const QRect& area);
    // The least size the window asks of the window manager (WM_NORMAL_HINTS); empty
    // when it asks for none.
    QSize minimumSize(const QString& windowId) const;
    // Whether the window manager holds the window minimised (WM_STATE iconic).
    bool isMinimised(const QString& windowId) const;
    // The windows the window manager was asked about so far, one entry per question of
    // the frame it will draw (_NET_REQUEST_FRAME_EXTENTS), in order. Only the tests'
    // own window manager tells; with openbox the list stays empty.
    QStringList frameQuestions();

private:
    QSize m_size;
    TestXServer m_server;
    WindowManager m_manager;
    QProcess m_windowManager;
    QStringList m_questions;
    QByteArray m_oldDisplay;
    bool m_entered = false;
    // The dock's own connection: the dock lives as long as it.
    xcb_connection_t* m_dock = nullptr;
    QString m_error;
};
