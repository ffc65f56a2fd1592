#include "platform/FloatingPanel.h"

#include "util/CopyTransRules.h"
#include "platform/Platform.h"
#include "platform/TriggerPanel.h"
#include "state/State.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>

namespace {
const QColor TriggerColor(0, 82, 217);
const QColor TriggerHoverColor(98, 141, 230);
// The detail window's drag strip: its top 32 units, less the close button's 32.
constexpr int StripHeight = 32;
constexpr int StripSkip = 32;
}

FloatingPanel::FloatingPanel(QWindow* window, bool isTrigger, PressCounter pressCount)
    : QObject(nullptr)
    , m_isTrigger(isTrigger)
    , m_pressCount(std::move(pressCount))
{
    const QVariantMap data = State::instance()->copyTransData();
    const int x = data.value("x").toInt();
    const int y = data.value("y").toInt();
    const QString posi = data.value("posi").toString();
    // Read as the QML windows read them, so that both agree on every value.
    const int posiXoff = CopyTransRules::triggerOffset(data.value("posiXoff"));
    const int posiYoff = CopyTransRules::triggerOffset(data.value("posiYoff"));

    int xOff = posiXoff;
    int yOff = posiYoff;
    if (posi == QLatin1String("rightbottom")) {
        yOff = -posiYoff - m_height;
    } else if (posi == QLatin1String("leftop")) {
        xOff = -posiXoff - m_width;
    } else if (posi == QLatin1String("lefbottom")) {
        xOff = -posiXoff - m_width;
        yOff = -posiYoff - m_height;
    }
    const QPoint p(x + xOff, y - yOff);

    if (m_isTrigger)
        placeTrigger(window, p);
    else
        placeDetail(window, p);
    QGuiApplication::instance()->installEventFilter(this);
}

FloatingPanel::~FloatingPanel()
{
    if (QGuiApplication::instance())
        QGuiApplication::instance()->removeEventFilter(this);
    if (m_qtWindow && !m_isTrigger)
        m_qtWindow->close();
    delete m_panel;
    m_panel = nullptr;
}

void FloatingPanel::placeTrigger(QWindow* window, const QPoint& p)
{
    if (window) {
        m_width = window->width();
        m_height = window->height();
        // The QML window only fixes the position; it floats below the panel, corner on
        // corner, so that nothing of it shows beside the trigger.
        Platform::instance()->makeFloatingPanel(window);
        window->setPosition(p.x(), p.y() - m_height);
        m_qtWindow = window;
    }
    m_pos = p;
    m_panel = new TriggerPanel();
    m_panel->placeAt(QRect(p.x(), p.y() - m_height, m_width, m_height));
    m_panel->setBackground(TriggerColor);
    m_hoverMs = 0;
    m_panel->show();
    m_panel->raise();
}

void FloatingPanel::placeDetail(QWindow* window, const QPoint& p)
{
    if (!window)
        return;
    Platform::instance()->makeFloatingPanel(window);
    // Its top-left corner is where the trigger's is (or would be).
    window->setPosition(p.x(), p.y() - CopyTransRules::TriggerSize);
    m_qtWindow = window;
}

bool FloatingPanel::updateHover()
{
    if (!m_panel)
        return false;
    const QPoint c = Platform::instance()->cursorPos();
    const bool hovered = m_pos.x() <= c.x() && c.x() <= m_pos.x() + m_width
        && m_pos.y() - m_height <= c.y() && c.y() <= m_pos.y();
    paintTrigger(hovered);
    return hovered;
}

void FloatingPanel::paintTrigger(bool hovered)
{
    if (!m_panel)
        return;
    if (hovered) {
        m_panel->setBackground(TriggerHoverColor);
        return;
    }
    QColor color = TriggerColor;
    color.setAlphaF(qBound(0.0, State::instance()->copyTransTriggerAlpha() / 255.0, 1.0));
    m_panel->setBackground(color);
}

void FloatingPanel::hoverTick()
{
    if (!updateHover()) {
        m_hoverMs = 0;
        return;
    }
    m_hoverMs += HoverTickMs;
    State* state = State::instance();
    if (m_hoverMs >= HoverOpenMs && state->copyTransAutoDetail()) {
        m_hoverMs = 0;
        // Hiding the trigger may end this panel: nothing of it is touched afterwards.
        // A click elsewhere within those 20 ms has closed everything: it stays closed.
        const PressCounter count = m_pressCount;
        const quint64 presses = count ? count() : 0;
        QTimer::singleShot(20, state, [state, count, presses] {
            if (!count || count() == presses)
                state->setShowCopyTransDetail(true);
        });
        state->setShowCopyTransTrigger(false);
    }
}

void FloatingPanel::moveTo(int x, int y)
{
    if (m_isTrigger) {
        if (!m_panel)
            return;
        m_panel->setPosition(x, y);
        if (m_qtWindow)
            m_qtWindow->setPosition(x, y);
        m_pos = QPoint(x, y + m_height);
        return;
    }
    if (m_qtWindow)
        m_qtWindow->setPosition(x, y);
}

QRect FloatingPanel::frame() const
{
    if (m_isTrigger)
        return m_panel ? QRect(m_pos.x(), m_pos.y() - m_height, m_width, m_height) : QRect();
    return m_qtWindow ? m_qtWindow->geometry() : QRect();
}

bool FloatingPanel::isTrigger() const
{
    return m_isTrigger;
}

bool FloatingPanel::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Expose:
        // The QML trigger window is mapped after the panel: keep the panel above it.
        if (m_isTrigger && m_panel && watched == m_qtWindow && m_qtWindow->isExposed())
            m_panel->raise();
        break;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && qobject_cast<QWindow*>(watched))
            onPress(static_cast<QWindow*>(watched), mouse);
        break;
    }
    case QEvent::MouseMove:
        if (m_dragging && watched == m_qtWindow) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->buttons() & Qt::LeftButton)
                m_qtWindow->setPosition(mouse->globalPos() - m_dragOffset);
            else
                m_dragging = false;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == m_qtWindow)
            m_dragging = false;
        break;
    default:
        break;
    }
    // Every event goes on unchanged.
    return false;
}

void FloatingPanel::onPress(QWindow* window, QMouseEvent* event)
{
    if (m_isTrigger) {
        if (updateHover()) {
            State* state = State::instance();
            state->setShowCopyTransTrigger(false);
            state->setShowCopyTransDetail(true);
        }
        return;
    }
    if (window != m_qtWindow)
        return;
    const QPoint local = event->pos();
    if (local.x() < StripSkip || local.y() > StripHeight)
        return;
    // A window manager moves a window it manages; an unmanaged one, or one on a
    // desktop without a manager, follows the pointer.
    if (!(m_qtWindow->flags() & Qt::X11BypassWindowManagerHint) && m_qtWindow->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = event->globalPos() - m_qtWindow->position();
}
