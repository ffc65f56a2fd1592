#include "app/CaretBlinkTimeout.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

CaretBlinkTimeout* CaretBlinkTimeout::instance()
{
    static CaretBlinkTimeout* s_instance = new CaretBlinkTimeout();
    return s_instance;
}

CaretBlinkTimeout::CaretBlinkTimeout()
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CaretBlinkTimeout::check);
    m_sinceInput.start();
    m_timer.start(m_timeoutMs);
    qApp->installEventFilter(this);
}

void CaretBlinkTimeout::setTimeoutMs(int ms)
{
    m_timeoutMs = ms;
    m_sinceInput.restart();
    if (blinking())
        m_timer.start(m_timeoutMs);
}

bool CaretBlinkTimeout::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        // Seen once at the window, then again at each item it is delivered to.
        if (watched->isWindowType())
            noteInput();
        break;
    case QEvent::InputMethod:
        // An input method writes to the focused item directly.
        noteInput();
        break;
    default:
        break;
    }
    return false;
}

void CaretBlinkTimeout::noteInput()
{
    m_sinceInput.restart();
    if (!blinking()) {
        QGuiApplication::styleHints()->setCursorFlashTime(m_savedFlashTime);
        m_savedFlashTime = 0;
    }
    // A timer already running checks the time since the last input when it fires, so
    // typing does not restart it at every key.
    if (!m_timer.isActive())
        m_timer.start(m_timeoutMs);
}

void CaretBlinkTimeout::check()
{
    const qint64 left = m_timeoutMs - m_sinceInput.elapsed();
    if (left > 0) {
        m_timer.start(int(left));
        return;
    }
    QStyleHints* hints = QGuiApplication::styleHints();
    // A desktop that does not blink carets has nothing to stop.
    if (hints->cursorFlashTime() <= 0)
        return;
    m_savedFlashTime = hints->cursorFlashTime();
    hints->setCursorFlashTime(0);
}
