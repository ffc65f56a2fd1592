/*
 * Places the named main window once, as its native surface is created, using that surface's frame
 * margins to keep the start frame inside the screen's work area.
 */
#include "app/MainWindowPlacement.h"

#include <QPlatformSurfaceEvent>
#include <QWindow>

#include "ctrl/GlobalCtrl.h"
#include "util/WindowPlacement.h"

MainWindowPlacement::MainWindowPlacement(const QString& title, QScreen* screen, const QRect& startFrame)
    : m_title(title)
    , m_screen(screen)
    , m_startFrame(startFrame)
{
}

bool MainWindowPlacement::eventFilter(QObject* watched, QEvent* event)
{
    // With m_placed set, any later surface creation passes through untouched.
    if (m_placed || event->type() != QEvent::PlatformSurface
        || static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() != QPlatformSurfaceEvent::SurfaceCreated)
        return false;
    QWindow* window = qobject_cast<QWindow*>(watched);
    if (!window || window->title() != m_title || !m_screen)
        return false;
    m_placed = true;
    const QMargins frame = GlobalCtrl::instance()->frameMargins(window, m_screen->size());
    window->setPosition(WindowPlacement::keptInside(m_screen->geometry(), m_screen->availableGeometry(),
                                                    m_startFrame.topLeft(), m_startFrame.size(), frame));
    // The event still goes on to the window; the filter only moves it.
    return false;
}
