/*
 * Implements Platform without a desktop: answers come from fields the caller scripts with the set
 * methods, and the desktop services append their name to a call log that calls, callCount and
 * clearCalls read. Screens are a list of rectangles searched in order, the first counting as
 * primary.
 */
#include "platform/FakePlatform.h"

#include <QClipboard>
#include <QGuiApplication>

FakePlatform::FakePlatform(QObject* parent)
    : Platform(parent)
    , m_screens { QRect(0, 0, 1600, 900) }
{
}

FakePlatform::~FakePlatform() = default;

QString FakePlatform::name() const
{
    return QStringLiteral("fake");
}

void FakePlatform::styleWindow(WId window)
{
    m_calls << QStringLiteral("styleWindow");
    m_styledWindows << window;
}

void FakePlatform::copySelectionToClipboard()
{
    m_calls << QStringLiteral("copySelectionToClipboard");
    // The call is logged even when nothing is copied.
    if (m_selectionText.isEmpty())
        return;
    // Under a plain QCoreApplication there is no clipboard, so nothing is set.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->setText(m_selectionText, QClipboard::Clipboard);
}

bool FakePlatform::isAccessibilityTrusted()
{
    m_calls << QStringLiteral("isAccessibilityTrusted");
    return m_trusted;
}

void FakePlatform::openAccessibilitySettings()
{
    m_calls << QStringLiteral("openAccessibilitySettings");
}

QPoint FakePlatform::cursorPos() const
{
    return m_cursorPos;
}

QRect FakePlatform::screenGeometryAt(const QPoint& point) const
{
    for (const QRect& screen : m_screens) {
        if (screen.contains(point))
            return screen;
    }
    // A point on no screen gets the primary screen, or an empty rect when there are no screens.
    return primaryScreenGeometry();
}

QRect FakePlatform::primaryScreenGeometry() const
{
    return m_screens.isEmpty() ? QRect() : m_screens.first();
}

void FakePlatform::setTrusted(bool trusted)
{
    m_trusted = trusted;
}

void FakePlatform::setSelectionText(const QString& text)
{
    m_selectionText = text;
}

void FakePlatform::setCursorPos(const QPoint& pos)
{
    m_cursorPos = pos;
}

void FakePlatform::setScreens(const QList<QRect>& screens)
{
    m_screens = screens;
}

QStringList FakePlatform::calls() const
{
    return m_calls;
}

int FakePlatform::callCount(const QString& name) const
{
    return m_calls.count(name);
}

void FakePlatform::clearCalls()
{
    m_calls.clear();
    // Styled windows are cleared too, so both records start over.
    m_styledWindows.clear();
}

QList<WId> FakePlatform::styledWindows() const
{
    return m_styledWindows;
}

QRect FakePlatform::availableGeometryAt(const QPoint& point) const
{
    return screenGeometryAt(point);
}
