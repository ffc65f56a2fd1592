#include "platform/SelectionListener.h"

#include "platform/GlobalMouseMonitor.h"
#include "platform/DesktopUtil.h"
#include "platform/Platform.h"
#include "util/Debounce.h"

SelectionListener::SelectionListener()
    : QObject(nullptr)
    , m_debounce(new Debounce(DebounceMs))
{
    // The selection shows 80 ms after the release, not somewhere up to 4 ms later.
    m_debounce->setPrecise(true);
    m_monitor = Platform::instance()->createGlobalMouseMonitor();
    if (m_monitor) {
        connect(m_monitor.get(), &GlobalMouseMonitor::mouseEvent, this,
                &SelectionListener::onMouseEvent);
    }
}

SelectionListener::~SelectionListener()
{
    m_monitor.reset();
    m_debounce->clear();
    delete m_debounce;
}

void SelectionListener::postCopyKeystroke()
{
    DesktopUtil::postKeyEvent(DesktopUtil::KeyCodeC, true, DesktopUtil::CommandFlag);
    DesktopUtil::postKeyEvent(DesktopUtil::KeyCodeC, false, DesktopUtil::CommandFlag);
}

void SelectionListener::onMouseEvent(const GlobalMouseEvent& event)
{
    switch (event.type) {
    case GlobalMouseEvent::LeftDown:
        onLeftDown(event);
        break;
    case GlobalMouseEvent::LeftDragged:
        onLeftDragged(event);
        break;
    case GlobalMouseEvent::LeftUp:
        onLeftUp(event);
        break;
    case GlobalMouseEvent::ScrollWheel:
        emit mouseWheel();
        break;
    }
}

void SelectionListener::onLeftDown(const GlobalMouseEvent& event)
{
    m_debounce->clear();
    // The gesture begins with its first press: a double click's word is selected at
    // its second one.
    if (event.clickCount <= 1)
        Platform::instance()->beginSelectionGesture(event.time);
    m_dragged = false;
    m_leftDown = true;
    m_windowNumber = event.windowNumber;
    m_sumDeltaX = 0.0;
    m_sumDeltaY = 0.0;
    emit mouseDown();
}

void SelectionListener::onLeftDragged(const GlobalMouseEvent& event)
{
    if (event.windowNumber != m_windowNumber || m_dragged)
        return;
    m_sumDeltaX += event.deltaX;
    m_sumDeltaY += event.deltaY;
    // Per axis and signed: moving away and back again is no drag.
    if (m_sumDeltaX >= DragThreshold || m_sumDeltaX <= -DragThreshold
        || m_sumDeltaY >= DragThreshold || m_sumDeltaY <= -DragThreshold) {
        m_dragged = true;
        emit mouseDrag();
    }
}

void SelectionListener::onLeftUp(const GlobalMouseEvent& event)
{
    // A triple click's release is ignored and leaves the gesture open.
    if (event.windowNumber != m_windowNumber || event.clickCount > 2 || !m_leftDown)
        return;
    m_leftDown = false;
    if (!m_dragged && event.clickCount != 2)
        return;
    m_debounce->call([this] { copyStep(); });
    emit mouseUp();
}

void SelectionListener::copyStep()
{
    emit startCopy();
    // Only what this gesture selected: a drag that selected nothing (a window moved, an
    // icon dragged) must not bring back an older selection.
    Platform::instance()->captureSelection(Platform::Selection::Fresh);
}
