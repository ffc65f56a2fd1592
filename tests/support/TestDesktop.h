#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>

#include "TestXServer.h"

// A small desktop of the test's own: an X server with one screen of the given size and
// a window manager (openbox) that frames, places and focuses windows as a user's does.
// The X helpers of the test support (xdotool, AppProcess) reach it once `enter()` has
// pointed DISPLAY at it; `leave()` (and the destructor) point it back.
class TestDesktop
{
public:
    // Whether the window manager is installed; tests that need one skip without it.
    static bool windowManagerInstalled();

    explicit TestDesktop(const QSize& screen);
    ~TestDesktop();

    // Waits until the window manager runs and manages the screen.
    bool start();
    QString errorText() const { return m_error; }
    QString display() const { return m_server.display(); }

    void enter();
    void leave();

    // The work area the window manager gives to windows (_NET_WORKAREA), else the screen.
    QRect workArea() const;
    // The window with its frame (_NET_FRAME_EXTENTS) in root coordinates; the window
    // alone when it has no frame. (Asked on the display the desktop was entered on.)
    QRect frameGeometry(const QString& windowId) const;
    // What the screen shows.
    QImage grab() const;

private:
    QSize m_size;
    TestXServer m_server;
    QProcess m_windowManager;
    QByteArray m_oldDisplay;
    bool m_entered = false;
    QString m_error;
};
